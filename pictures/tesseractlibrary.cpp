/*
 * Binds Tesseract's C functions at run time, so the program links and starts without the library.
 * The first call of instance() runs the constructor, which reads the environment, opens a library
 * and fills the function pointers that the recogniser then calls through. A failure at any step
 * leaves loaded() false and a reason for the user, so callers check loaded() before using a
 * pointer. After construction the object is only read.
 */
#include "tesseractlibrary.h"

#include <QByteArray>

#include <dlfcn.h>

namespace {

// The soname of Debian 12's libtesseract5; Tesseract 4's names the same C interface.
const char *const kLibraryNames[] = {"libtesseract.so.5", "libtesseract.so.4"};

// F is deduced from the member passed in, so the cast follows the header's declaration. Nothing
// checks that against the library: a wrong signature there compiles and fails only when called.
template <typename F>
bool resolve(void *handle, const char *name, F *function)
{
    *function = reinterpret_cast<F>(dlsym(handle, name));
    return *function != nullptr;
}

} // namespace

const TesseractLibrary &TesseractLibrary::instance()
{
    static const TesseractLibrary library;
    return library;
}

TesseractLibrary::TesseractLibrary()
{
    m_dataPath = qgetenv("PLUMBLOSSOM_TESSDATA");
    // Unset and empty count alike: both lead to the default names.
    const QByteArray chosen = qgetenv("PLUMBLOSSOM_TESSERACT_LIBRARY");
    if (chosen == "none") {
        m_reason = QStringLiteral("Text recognition needs Tesseract (package libtesseract5), "
                                  "which is not installed.");
        return;
    }
    void *handle = nullptr;
    if (!chosen.isEmpty()) {
        // A named library is the only one tried, with no fall back to the defaults. RTLD_NOW makes
        // unresolved symbols fail here, not in the middle of a recognition.
        handle = dlopen(chosen.constData(), RTLD_NOW | RTLD_LOCAL);
    } else {
        for (const char *name : kLibraryNames) {
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
                break;
        }
    }
    if (!handle) {
        m_reason = QStringLiteral("Text recognition needs Tesseract (package libtesseract5), "
                                  "which is not installed.");
        return;
    }
    // Never closed: the library lives as long as the program.
    if (!resolveAll(handle)) {
        // dlerror() describes the latest failure and clears it, so no other dl call may come
        // between the failed lookup and this line.
        m_reason = QStringLiteral("The installed Tesseract library lacks functions text "
                                  "recognition needs (%1).").arg(QString::fromLocal8Bit(dlerror()));
        return;
    }
    // A lookup through the handle also searches the library's dependencies, which is where an
    // OpenMP runtime would be. Null is fine here: singleThreaded() then does nothing.
    m_ompSetMaxActiveLevels = reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_max_active_levels"));
    m_loaded = true;
}

void TesseractLibrary::singleThreaded() const
{
    // The runtime is loaded, and its environment read, before main (Qt
    // itself links it), and the engine asks for its threads by number; no
    // active level of parallelism leaves every such region one thread.
    if (m_ompSetMaxActiveLevels)
        m_ompSetMaxActiveLevels(0);
}

bool TesseractLibrary::resolveAll(void *handle)
{
    // The chain stops at the first missing name, the one the constructor reports. Pointers after
    // it stay null. A function added to the header needs its line here too.
    return resolve(handle, "TessBaseAPICreate", &create)
        && resolve(handle, "TessBaseAPIDelete", &destroy)
        && resolve(handle, "TessBaseAPIInit3", &init)
        && resolve(handle, "TessBaseAPISetVariable", &setVariable)
        && resolve(handle, "TessBaseAPISetPageSegMode", &setPageSegMode)
        && resolve(handle, "TessBaseAPISetImage", &setImage)
        && resolve(handle, "TessBaseAPISetSourceResolution", &setSourceResolution)
        && resolve(handle, "TessBaseAPIRecognize", &recognize)
        && resolve(handle, "TessBaseAPIGetIterator", &iterator)
        && resolve(handle, "TessBaseAPIEnd", &end)
        && resolve(handle, "TessDeleteText", &deleteText)
        && resolve(handle, "TessResultIteratorDelete", &iteratorDelete)
        && resolve(handle, "TessResultIteratorGetPageIterator", &pageIterator)
        && resolve(handle, "TessResultIteratorNext", &next)
        && resolve(handle, "TessResultIteratorGetUTF8Text", &text)
        && resolve(handle, "TessResultIteratorConfidence", &confidence)
        && resolve(handle, "TessPageIteratorIsAtBeginningOf", &isAtBeginningOf)
        && resolve(handle, "TessPageIteratorBoundingBox", &boundingBox)
        && resolve(handle, "TessMonitorCreate", &monitorCreate)
        && resolve(handle, "TessMonitorDelete", &monitorDelete)
        && resolve(handle, "TessMonitorSetCancelFunc", &monitorSetCancelFunc)
        && resolve(handle, "TessMonitorSetCancelThis", &monitorSetCancelThis)
        && resolve(handle, "TessMonitorGetCancelThis", &monitorGetCancelThis)
        && resolve(handle, "TessMonitorSetProgressFunc", &monitorSetProgressFunc)
        && resolve(handle, "TessMonitorGetProgress", &monitorGetProgress);
}
