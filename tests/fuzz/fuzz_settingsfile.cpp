// The settings file over any bytes: the settings object and the study
// store open it without crashing, and the colours are never empty; a file
// the settings refuse (not a database, unreadable, foreign or misshapen
// tables) is refused by the study store too and left byte for byte as it
// was, and the session says why its changes are not kept.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "fuzzinput.h"
#include "settings.h"
#include "studystore.h"

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settingsfile";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size == 0)
        return 0; // an empty file is a new one: made, not refused

    QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    bool refused = false;
    {
        Settings settings(path);
        refused = !settings.usesFile();
        if (refused)
            FUZZ_CHECK(!settings.unsavedReason().isEmpty());
        // Whatever the file held, the session has its colours to show.
        FUZZ_CHECK(!settings.tone1Color().isEmpty());
        settings.setToneColorsEnabled(true);
        StudyStore store(path);
        if (refused)
            FUZZ_CHECK(!store.isUsable());
        if (store.isUsable())
            FUZZ_CHECK(store.counts(0).total >= 0);
    }
    if (refused)
        FUZZ_CHECK(contents(path) == bytes);
    return 0;
}
