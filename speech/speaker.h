#ifndef SPEAKER_H
#define SPEAKER_H

#include <QObject>
#include <QString>

class QSoundEffect;
class SpeechSynthesizer;

// The scene's speaker buttons: say(pinyin) makes (or finds cached) the
// pronunciation with espeak-ng in its own process and plays it with Qt
// Multimedia. Nothing here waits on the GUI thread. When espeak-ng or an
// audio output is missing, `available` is false and `unavailableReason`
// says why, for the buttons' tooltips.
class Speaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availabilityChanged)
    Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY availabilityChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // `cacheDirectory` empty: the user's cache directory.
    explicit Speaker(const QString &cacheDirectory = QString(), QObject *parent = nullptr);
    ~Speaker() override;

    bool available() const { return m_reason.isEmpty(); }
    QString unavailableReason() const { return m_reason; }
    // True from a request until its sound starts (or fails).
    bool busy() const { return !m_pending.isEmpty(); }

    // Pinyin in any notation ("nǐ hǎo", "ni3 hao3", "lu:4"). A newer request
    // replaces one still being made.
    Q_INVOKABLE void say(const QString &pinyin);

    // Looks for an audio output now rather than on the first idle moment.
    void checkAudioOutput();

signals:
    void availabilityChanged();
    void busyChanged();
    // The sound of `text` (tone-number pinyin) has a file and is starting.
    void playing(const QString &text, const QString &wavPath);
    void failed(const QString &text, const QString &reason);

private:
    void setReason(const QString &reason);
    void setPending(const QString &text);
    void play(const QString &text, const QString &wavPath);

    SpeechSynthesizer *m_synthesizer;
    QSoundEffect *m_sound = nullptr; // made on first use: opening audio takes time
    QString m_reason;
    QString m_pending;
    bool m_audioChecked = false;
};

#endif // SPEAKER_H
