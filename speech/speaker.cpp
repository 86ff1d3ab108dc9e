/*
 * Turns pinyin into sound in two steps: say() converts the text and asks the synthesizer for a
 * file, and play() receives the path through the ready signal. m_pending holds the text still
 * awaited; answers for other texts are not played. An empty m_reason means speech is available.
 */
#include "speaker.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "speechtext.h"
#include "synthesizer.h"

Speaker::Speaker(const QString &cacheDirectory, QObject *parent)
    : QObject(parent), m_synthesizer(new SpeechSynthesizer(cacheDirectory, this))
{
    connect(m_synthesizer, &SpeechSynthesizer::ready, this, &Speaker::play);
    connect(m_synthesizer, &SpeechSynthesizer::failed, this,
            [this](const QString &text, const QString &reason) {
                // A failure of a replaced request is still passed on, but must not end the busy
                // state of the newer one.
                if (text == m_pending)
                    setPending(QString());
                emit failed(text, reason);
            });
    if (SpeechSynthesizer::executable().isEmpty()) {
        // This reason lasts the whole session: checkAudioOutput() returns early while it is set,
        // so finding an audio device cannot clear it.
        m_reason = tr("Speech needs espeak-ng, which is not installed");
        return;
    }
    // Asking the sound system for its devices can take a while: not before
    // the first frame.
    QTimer::singleShot(0, this, &Speaker::checkAudioOutput);
}

Speaker::~Speaker() = default;

void Speaker::checkAudioOutput()
{
    if (m_audioChecked || !m_reason.isEmpty())
        return;
    m_audioChecked = true;
    auto *devices = new QMediaDevices(this);
    auto update = [this, devices] {
        const bool none = devices->audioOutputs().isEmpty();
        setReason(none ? tr("No audio output device") : QString());
    };
    connect(devices, &QMediaDevices::audioOutputsChanged, this, update);
    update();
}

void Speaker::setReason(const QString &reason)
{
    if (reason == m_reason)
        return;
    m_reason = reason;
    emit availabilityChanged();
}

void Speaker::setPending(const QString &text)
{
    const bool wasBusy = busy();
    m_pending = text;
    // Replacing "ni3" by "hao3" leaves busy() true throughout, so nothing is announced.
    if (wasBusy != busy())
        emit busyChanged();
}

void Speaker::say(const QString &pinyin)
{
    checkAudioOutput();
    const QString text = espeakPinyin(pinyin);
    if (!available() || text.isEmpty()) {
        emit failed(text, available() ? tr("Nothing to say") : m_reason);
        return;
    }
    // Must come before request(): for a cached file ready is emitted inside that call, and play()
    // would drop a text that is not yet pending.
    setPending(text);
    m_synthesizer->request(text);
}

void Speaker::play(const QString &text, const QString &wavPath)
{
    if (text != m_pending)
        return; // a newer request took its place
    setPending(QString());
    if (!m_sound)
        m_sound = new QSoundEffect(this);
    const QUrl source = QUrl::fromLocalFile(wavPath);
    m_sound->stop();
    if (m_sound->source() == source && m_sound->status() == QSoundEffect::Ready) {
        m_sound->play();
    } else {
        if (m_sound->source() == source && m_sound->status() == QSoundEffect::Error)
            m_sound->setSource(QUrl()); // setting the same source again would not reload it
        // QSoundEffect loads the file before it can play; play once it has.
        disconnect(m_sound, &QSoundEffect::statusChanged, this, nullptr);
        // Connected before setSource() so that no status change is missed, and dropped at the
        // first Ready so that a later change cannot start the sound again.
        connect(m_sound, &QSoundEffect::statusChanged, this, [this] {
            if (m_sound->status() == QSoundEffect::Ready) {
                disconnect(m_sound, &QSoundEffect::statusChanged, this, nullptr);
                m_sound->play();
            }
        });
        m_sound->setSource(source);
    }
    emit playing(text, wavPath);
}
