#ifndef TESSERACTLIBRARY_H
#define TESSERACTLIBRARY_H

#include <QString>

// Tesseract's C interface, loaded when first asked for. The library and its
// Chinese models are optional parts of an installation: without them picture
// recognition is off, with the reason, and the program still starts. Only
// the C interface is used, whose ABI stays put across Tesseract 4 and 5.
//
// PLUMBLOSSOM_TESSERACT_LIBRARY names another library file to load ("none"
// loads nothing, as on a machine without Tesseract); PLUMBLOSSOM_TESSDATA the
// folder of the models (default: Tesseract's own).
struct TessApi; // opaque handles of the C interface
struct TessIter;
struct TessPageIter;
struct TessMonitor;

class TesseractLibrary
{
public:
    // Page segmentation modes and iterator levels, as the C interface numbers them.
    enum SegMode { AutoSegmentation = 3, VerticalBlock = 5, SingleBlock = 6, SingleLine = 7 };
    enum Level { Block = 0, Paragraph = 1, TextLine = 2, Word = 3, Symbol = 4 };

    using CancelFunc = bool (*)(void *context, int words);
    using ProgressFunc = bool (*)(TessMonitor *monitor, int left, int right, int top, int bottom);

    // The one instance; loading is tried once, thread-safely.
    static const TesseractLibrary &instance();

    bool loaded() const { return m_loaded; }
    // Why not, in words a user can act on.
    QString unavailableReason() const { return m_reason; }
    // The models folder to give Init (empty: Tesseract's default).
    QByteArray dataPath() const { return m_dataPath; }

    TessApi *(*create)() = nullptr;
    void (*destroy)(TessApi *) = nullptr;
    int (*init)(TessApi *, const char *datapath, const char *language) = nullptr;
    int (*setVariable)(TessApi *, const char *name, const char *value) = nullptr;
    void (*setPageSegMode)(TessApi *, int mode) = nullptr;
    void (*setImage)(TessApi *, const unsigned char *data, int width, int height,
                     int bytesPerPixel, int bytesPerLine) = nullptr;
    void (*setSourceResolution)(TessApi *, int ppi) = nullptr;
    int (*recognize)(TessApi *, TessMonitor *) = nullptr;
    TessIter *(*iterator)(TessApi *) = nullptr;
    void (*end)(TessApi *) = nullptr;
    void (*deleteText)(const char *) = nullptr;
    void (*iteratorDelete)(TessIter *) = nullptr;
    TessPageIter *(*pageIterator)(TessIter *) = nullptr;
    int (*next)(TessIter *, int level) = nullptr;
    char *(*text)(const TessIter *, int level) = nullptr;
    float (*confidence)(const TessIter *, int level) = nullptr;
    int (*isAtBeginningOf)(const TessPageIter *, int level) = nullptr;
    int (*boundingBox)(const TessPageIter *, int level, int *left, int *top, int *right,
                       int *bottom) = nullptr;
    TessMonitor *(*monitorCreate)() = nullptr;
    void (*monitorDelete)(TessMonitor *) = nullptr;
    void (*monitorSetCancelFunc)(TessMonitor *, CancelFunc) = nullptr;
    void (*monitorSetCancelThis)(TessMonitor *, void *) = nullptr;
    void *(*monitorGetCancelThis)(TessMonitor *) = nullptr;
    void (*monitorSetProgressFunc)(TessMonitor *, ProgressFunc) = nullptr;
    int (*monitorGetProgress)(TessMonitor *) = nullptr;

    // Keeps the engine's own threads (OpenMP, where its build uses it) off:
    // on few cores, or beside other busy threads, they spin and make a
    // picture several times slower. Called on the thread that recognises.
    void singleThreaded() const;

private:
    TesseractLibrary();
    bool resolveAll(void *handle);
    bool m_loaded = false;
    QString m_reason;
    void (*m_ompSetMaxActiveLevels)(int) = nullptr; // from the OpenMP runtime the library loads, if any
    QByteArray m_dataPath;
};

#endif // TESSERACTLIBRARY_H
