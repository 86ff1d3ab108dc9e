#ifndef SYNTHESIZER_H
#define SYNTHESIZER_H

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// Makes WAV files of pinyin with espeak-ng's Mandarin pinyin voice, each in
// its own process so the caller never waits. Files are kept in a cache
// directory, one per text, and written under a temporary name first, so a
// cached file is always whole.
class SpeechSynthesizer : public QObject
{
    Q_OBJECT

public:
    // `cacheDirectory` empty: the user's cache (QStandardPaths::CacheLocation)/speech.
    explicit SpeechSynthesizer(const QString &cacheDirectory = QString(), QObject *parent = nullptr);
    ~SpeechSynthesizer() override;

    // The espeak-ng program on PATH, or empty when it is not installed.
    static QString executable();
    // The command line that writes `text` (tone-number pinyin) to `wavPath`.
    static QStringList arguments(const QString &text, const QString &wavPath);
    // Runs espeak-ng and waits (for tools, not the GUI thread). Writes
    // `wavPath` whole or not at all; the reason goes to `error`.
    static bool synthesizeNow(const QString &text, const QString &wavPath, QString *error,
                              int timeoutMs = 30000);

    QString cacheDirectory() const { return m_cacheDirectory; }
    QString cachedPath(const QString &text) const;

    // Answers with ready() or failed(), at once when the file is cached.
    // `text` is tone-number pinyin as espeakPinyin() gives it.
    void request(const QString &text);

signals:
    void ready(const QString &text, const QString &wavPath);
    void failed(const QString &text, const QString &reason);

private:
    void finish(QProcess *process, const QString &text, bool ok, const QString &reason);

    QString m_cacheDirectory;
    QHash<QString, QProcess *> m_running; // by text: one process per text at a time
};

#endif // SYNTHESIZER_H
