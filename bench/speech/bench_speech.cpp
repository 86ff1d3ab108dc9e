// Time from a speaker tap to the sound: uncached (espeak-ng makes the WAV in
// its own process) and cached (the file exists). Printed with the targets.
// Without an audio output the sound itself cannot start; the table then
// shows the time to a playable file (the WAV on disk, loaded and decoded by
// Qt Multimedia), which is everything but the device's own start.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

#include "speaker.h"
#include "speechtext.h"
#include "synthesizer.h"

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

const char *const words[] = {"nǐ hǎo", "xiè xie", "zài jiàn", "péng you", "Zhōng guó",
                              "lǜ sè", "diàn nǎo", "xué xí", "kā fēi", "yīn yuè"};

struct Figures
{
    QList<double> ms;
    double median() const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? -1 : sorted.at(sorted.size() / 2);
    }
    double max() const { return ms.isEmpty() ? -1 : *std::max_element(ms.begin(), ms.end()); }
};

bool waitFor(QSignalSpy &spy, int timeoutMs = 20000)
{
    return !spy.isEmpty() || spy.wait(timeoutMs);
}

// The WAV made (or found) and loaded by QSoundEffect until it is ready to
// play. `requestMs` gets the tap's own wait: the request until it returns
// (starting espeak-ng's process happens there, on the GUI thread);
// `playingMs` the tap until the player reports playing (-1: never).
double toPlayableMs(SpeechSynthesizer &synthesizer, QSoundEffect &sound, const QString &text, double *requestMs,
                    double *playingMs)
{
    QElapsedTimer timer;
    timer.start();
    QSignalSpy ready(&synthesizer, &SpeechSynthesizer::ready);
    synthesizer.request(text);
    *requestMs = timer.nsecsElapsed() / 1e6;
    if (!waitFor(ready))
        return -1;
    sound.setSource(QUrl());
    QSignalSpy status(&sound, &QSoundEffect::statusChanged);
    sound.setSource(QUrl::fromLocalFile(ready.at(0).at(1).toString()));
    while (sound.status() != QSoundEffect::Ready && sound.status() != QSoundEffect::Error) {
        if (!status.wait(5000))
            break;
    }
    if (sound.status() != QSoundEffect::Ready)
        return -1;
    const double playableMs = timer.nsecsElapsed() / 1e6;
    // Then played, as the speaker does: until the player says it plays.
    QSignalSpy started(&sound, &QSoundEffect::playingChanged);
    sound.play();
    while (!sound.isPlaying()) {
        if (!started.wait(2000))
            break;
    }
    *playingMs = sound.isPlaying() ? timer.nsecsElapsed() / 1e6 : -1;
    sound.stop();
    return playableMs;
}

// Tap to the audio output playing, through the application's own speaker.
double toSoundMs(Speaker &speaker, QSoundEffect **sound, const QString &pinyin)
{
    QElapsedTimer timer;
    timer.start();
    QSignalSpy playing(&speaker, &Speaker::playing);
    speaker.say(pinyin);
    if (!waitFor(playing))
        return -1;
    if (!*sound)
        *sound = speaker.findChild<QSoundEffect *>();
    if (!*sound)
        return -1;
    QSignalSpy started(*sound, &QSoundEffect::playingChanged);
    while (!(*sound)->isPlaying()) {
        if (!started.wait(5000))
            return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

void row(const char *what, const Figures &f, double target)
{
    const bool measured = f.median() >= 0 && !f.ms.contains(-1);
    out() << qSetFieldWidth(44) << Qt::left << what << qSetFieldWidth(0);
    if (!measured) {
        out() << "failed\n";
        return;
    }
    out() << QString::asprintf("median %7.1f ms  max %7.1f ms  target %4.0f ms  max/target %.2f  %s\n",
                               f.median(), f.max(), target, f.max() / target,
                               f.max() <= target ? "pass" : "SHORT");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    out() << "\n== Speech: tap to sound (targets: 300 ms uncached, 50 ms cached) ==\n";
    if (SpeechSynthesizer::executable().isEmpty()) {
        out() << "espeak-ng is not installed: nothing to measure\n";
        return 0;
    }
    QTemporaryDir cache;
    const bool audio = !QMediaDevices::audioOutputs().isEmpty();

    Figures uncached, cached;
    if (audio) {
        Speaker speaker(cache.path());
        speaker.checkAudioOutput();
        QSoundEffect *sound = nullptr;
        for (const char *w : words)
            uncached.ms << toSoundMs(speaker, &sound, QString::fromUtf8(w));
        for (const char *w : words)
            cached.ms << toSoundMs(speaker, &sound, QString::fromUtf8(w));
        row("first sound, not cached", uncached, 300);
        row("first sound, cached", cached, 50);
        return 0;
    }

    out() << "no audio output here: measuring tap to a playable sound (file made, loaded, decoded)\n";
    SpeechSynthesizer synthesizer(cache.path());
    QSoundEffect sound;
    Figures uncachedTap, cachedTap, uncachedPlaying, cachedPlaying;
    for (Figures *playable : {&uncached, &cached}) {
        const bool first = playable == &uncached;
        for (const char *w : words) {
            double tap = -1, playing = -1;
            playable->ms << toPlayableMs(synthesizer, sound, espeakPinyin(QString::fromUtf8(w)), &tap, &playing);
            (first ? uncachedTap : cachedTap).ms << tap;
            (first ? uncachedPlaying : cachedPlaying).ms << playing;
        }
    }
    row("playable, not cached (espeak-ng + load)", uncached, 300);
    row("playable, cached (load)", cached, 50);
    // Without a device the player still reaches its playing state, though
    // nothing is heard: the device's own start is the one step not measured.
    row("player playing, not cached (no sound)", uncachedPlaying, 300);
    row("player playing, cached (no sound)", cachedPlaying, 50);
    // The GUI thread's own wait within those, as a frame's budget.
    row("  the tap's own wait, not cached", uncachedTap, 16);
    row("  the tap's own wait, cached", cachedTap, 16);
    out() << "not measured: the first sound from a device (there is none here)\n";
    return 0;
}
