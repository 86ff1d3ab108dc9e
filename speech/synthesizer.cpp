/*
 * Turns tone-number pinyin into WAV files with espeak-ng, either waiting for the program or
 * leaving it to run in the background. Both ways have it write a partial file beside the target,
 * which publish() checks and renames. A background request is answered from the cache, left to a
 * process already making the same text, or given a new process whose end leads to finish(). A
 * process may answer only while the map of running processes holds it.
 */
#include "synthesizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "speechtext.h"

namespace {

// Cache file names come from the text alone, so after a change of voice the files already cached
// would still be handed out.
const char *const voice = "cmn-latn-pinyin";

// Beside the final file, so the rename is atomic.
QString partialPath(const QString &wavPath)
{
    return wavPath + QStringLiteral(".partial.wav");
}

// A WAV header and at least a few milliseconds of sound.
bool looksLikeSound(const QString &path)
{
    // 244 bytes or fewer is refused, so neither a bare header nor the empty file left by
    // targetProblem() passes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() > 44 + 200
           && file.read(4) == "RIFF";
}

bool publish(const QString &partial, const QString &wavPath, QString *error)
{
    if (!looksLikeSound(partial)) {
        QFile::remove(partial);
        *error = QStringLiteral("espeak-ng wrote no sound");
        return false;
    }
    // QFile::rename() does not overwrite, so an older file has to go first; by then the new one
    // has passed its check.
    QFile::remove(wavPath);
    if (!QFile::rename(partial, wavPath)) {
        QFile::remove(partial);
        *error = QStringLiteral("cannot write %1").arg(wavPath);
        return false;
    }
    return true;
}

// Why `wavPath` cannot take the sound, or empty when it can: a device or a
// folder in its place is never replaced, and a folder that cannot be
// written is said so now rather than as "no sound" afterwards.
QString targetProblem(const QString &wavPath)
{
    const QFileInfo target(wavPath);
    if (target.exists() && !target.isFile())
        return QStringLiteral("cannot write %1: not a regular file").arg(wavPath);
    // Opening for writing creates or empties the partial file, which tests the folder itself;
    // espeak-ng then writes over it.
    QFile probe(partialPath(wavPath));
    if (!probe.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(wavPath, probe.errorString());
    probe.close();
    return QString();
}

QString processFailure(QProcess &process)
{
    // Asked first, because exitStatus() still reads NormalExit for a program that did not start.
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("espeak-ng could not be started");
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("espeak-ng stopped unexpectedly");
    const QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return message.isEmpty() ? QStringLiteral("espeak-ng failed (status %1)").arg(process.exitCode())
                             : QStringLiteral("espeak-ng: %1").arg(message);
}

} // namespace

SpeechSynthesizer::SpeechSynthesizer(const QString &cacheDirectory, QObject *parent)
    : QObject(parent),
      m_cacheDirectory(cacheDirectory.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                 + QStringLiteral("/speech")
                           : cacheDirectory)
{
}

SpeechSynthesizer::~SpeechSynthesizer()
{
    // A process still running is stopped and its partial file removed.
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        QProcess *process = it.value();
        // Without this, the finished signal raised by the kill would reach finish(), which removes
        // entries from the map this loop is walking.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
        QFile::remove(partialPath(cachedPath(it.key())));
        delete process;
    }
}

QString SpeechSynthesizer::executable()
{
    return QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
}

QStringList SpeechSynthesizer::arguments(const QString &text, const QString &wavPath)
{
    // No shell is involved, so the spaces in the text need no quoting. The text must not begin
    // with a dash; what espeakPinyin() returns begins with a letter.
    return {QStringLiteral("-v"), QLatin1String(voice), QStringLiteral("-w"), wavPath, text};
}

bool SpeechSynthesizer::synthesizeNow(const QString &text, const QString &wavPath, QString *error,
                                      int timeoutMs)
{
    const QString program = executable();
    if (program.isEmpty()) {
        *error = QStringLiteral("espeak-ng is not installed");
        return false;
    }
    if (text.isEmpty()) {
        *error = QStringLiteral("nothing to say");
        return false;
    }
    if (const QString problem = targetProblem(wavPath); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    QProcess process;
    process.start(program, arguments(text, partialPath(wavPath)));
    // waitForFinished() is also false when the program did not start, so the state decides the
    // reason: only a process still running has used up its time.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = process.state() == QProcess::Running ? QStringLiteral("espeak-ng took too long")
                                                      : processFailure(process);
        process.kill();
        process.waitForFinished(1000);
        QFile::remove(partialPath(wavPath));
        return false;
    }
    return publish(partialPath(wavPath), wavPath, error);
}

QString SpeechSynthesizer::cachedPath(const QString &text) const
{
    return m_cacheDirectory + QLatin1Char('/') + speechCacheFileName(text);
}

void SpeechSynthesizer::request(const QString &text)
{
    if (text.isEmpty()) {
        emit failed(text, QStringLiteral("nothing to say"));
        return;
    }
    const QString wavPath = cachedPath(text);
    if (QFileInfo::exists(wavPath)) {
        emit ready(text, wavPath);
        return;
    }
    if (m_running.contains(text))
        return; // its answer comes when that process ends
    const QString program = executable();
    if (program.isEmpty() || !QDir().mkpath(m_cacheDirectory)) {
        emit failed(text, program.isEmpty() ? QStringLiteral("espeak-ng is not installed")
                                            : QStringLiteral("cannot write to %1").arg(m_cacheDirectory));
        return;
    }
    auto *process = new QProcess;
    // Registered before start(), which may report a failure at once, and finish() ignores a
    // process that is not in the map. It has no parent: finish() or the destructor deletes it.
    m_running.insert(text, process);
    connect(process, &QProcess::finished, this, [this, process, text] {
        const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        finish(process, text, ok, ok ? QString() : processFailure(*process));
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, text](QProcess::ProcessError e) {
        // A program that did not start sends no finished signal; a crash sends both and is left to
        // the handler above.
        if (e == QProcess::FailedToStart)
            finish(process, text, false, processFailure(*process));
    });
    process->start(program, arguments(text, partialPath(wavPath)));
}

void SpeechSynthesizer::finish(QProcess *process, const QString &text, bool ok, const QString &reason)
{
    if (m_running.value(text) != process)
        return;
    // Removed before any signal goes out, so a slot that requests the same text again can start a
    // new process.
    m_running.remove(text);
    // This runs inside a signal of the process itself, so it cannot be deleted on the spot.
    process->deleteLater();
    const QString wavPath = cachedPath(text);
    QString error = reason;
    if (ok && publish(partialPath(wavPath), wavPath, &error))
        emit ready(text, wavPath);
    else {
        // Done before the signal, as a retry from a slot of failed() would write to this same
        // path.
        QFile::remove(partialPath(wavPath));
        emit failed(text, error);
    }
}
