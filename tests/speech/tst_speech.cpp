/*
 * Checks the way from written pinyin to a WAV file: the spelling handed to the voice, the cache
 * name made from it, the synthesis, and the speaker when espeak-ng cannot be found. Synthesis
 * results arrive as ready or failed signals, so the test that requests a sound runs the event loop
 * until one of them comes, then measures the file with wavSeconds. That test is skipped where
 * espeak-ng is not installed.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "speaker.h"
#include "speechtext.h"
#include "synthesizer.h"

namespace {

// Seconds of sound in a PCM WAV file, from its "fmt " and "data" chunks;
// -1 when the file is not one.
double wavSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return -1;
    // Stays 0 until a "fmt " chunk has been read, so a data chunk that comes first gives -1
    // instead of a division by zero.
    quint32 byteRate = 0;
    qint64 pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        if (id == "fmt " && pos + 16 <= bytes.size())
            byteRate = qFromLittleEndian<quint32>(bytes.constData() + pos + 8 + 8);
        // espeak-ng writes the data size of a finished file; trust the bytes present.
        if (id == "data")
            return byteRate ? double(qMin<qint64>(size, bytes.size() - pos - 8)) / byteRate : -1;
        // Steps over the 8-byte chunk header, the body and the padding byte that RIFF adds to an
        // odd length: a body of 5 bytes moves the position by 14.
        pos += 8 + size + (size & 1);
    }
    return -1;
}

} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private slots:
    void pinyinForTheVoice_data();
    void pinyinForTheVoice();
    void cacheNamesAreSafeAndShort();
    void espeakMakesAPlausibleWav();
    void missingEspeakDisablesTheSpeaker();
};

// The expected form is lower-case syllables with one space between them, each ending in its tone
// digit, with v for ü and 5 where no tone is given.
void TestSpeech::pinyinForTheVoice_data()
{
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tone marks") << QStringLiteral("nǐ hǎo") << QStringLiteral("ni3 hao3");
    QTest::newRow("ü with mark") << QStringLiteral("lǜ sè") << QStringLiteral("lv4 se4");
    QTest::newRow("ü plain") << QStringLiteral("nü") << QStringLiteral("nv5");
    QTest::newRow("neutral") << QStringLiteral("ma") << QStringLiteral("ma5");
    QTest::newRow("capital") << QStringLiteral("Zhōng guó") << QStringLiteral("zhong1 guo2");
    QTest::newRow("tone numbers") << QStringLiteral("ni3 hao3") << QStringLiteral("ni3 hao3");
    QTest::newRow("u colon") << QStringLiteral("lu:4") << QStringLiteral("lv4");
    // A digit ends its syllable, so the missing space can be put back.
    QTest::newRow("spaceless numbers") << QStringLiteral("ni3hao3") << QStringLiteral("ni3 hao3");
    // The accent is a separate character after the a. It counts as tone 2, and the digit moves
    // behind the whole syllable.
    QTest::newRow("combining mark") << QStringLiteral("ha\u0301o") << QStringLiteral("hao2");
    QTest::newRow("punctuation") << QStringLiteral("nǐ hǎo, shì·jiè!") << QStringLiteral("ni3 hao3 shi4 jie4");
    // The dashes and slashes are dropped, so the result cannot start with a dash and be read as a
    // command-line option.
    QTest::newRow("option-like") << QStringLiteral("--help -w /tmp/x") << QStringLiteral("help5 w5 tmp5 x5");
    QTest::newRow("characters only") << QStringLiteral("你好") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestSpeech::pinyinForTheVoice()
{
    QFETCH(QString, pinyin);
    QFETCH(QString, expected);
    QCOMPARE(espeakPinyin(pinyin), expected);
}

void TestSpeech::cacheNamesAreSafeAndShort()
{
    QCOMPARE(speechCacheFileName(QStringLiteral("ni3 hao3")), QStringLiteral("ni3_hao3.wav"));
    // Sixty syllables, far longer than the 40 characters a cache name keeps before its ending.
    const QString sentence = espeakPinyin(QString(QStringLiteral("wo3 ai4 ni3 ")).repeated(20));
    const QString name = speechCacheFileName(sentence);
    QCOMPARE(name.size(), 40 + 4);
    // The texts differ only at the very end, so a name made by cutting off the first 40 characters
    // would be the same for both and play the wrong sound.
    QVERIFY(name != speechCacheFileName(sentence + QStringLiteral(" ma5")));
}

void TestSpeech::espeakMakesAPlausibleWav()
{
    if (SpeechSynthesizer::executable().isEmpty())
        QSKIP("espeak-ng is not installed (Debian package espeak-ng)");
    QTemporaryDir dir;
    SpeechSynthesizer synthesizer(dir.filePath(QStringLiteral("cache")));
    // Both spies are attached before the request, so a signal sent from within request() is
    // counted as well.
    QSignalSpy ready(&synthesizer, &SpeechSynthesizer::ready);
    QSignalSpy failed(&synthesizer, &SpeechSynthesizer::failed);
    synthesizer.request(QStringLiteral("ni3 hao3"));
    QTRY_VERIFY_WITH_TIMEOUT(ready.size() + failed.size() == 1, 30000);
    // value() gives an empty entry where at() would assert, because the message may be built even
    // when nothing failed.
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(1).toString()));
    const QString path = ready.at(0).at(1).toString();
    QCOMPARE(path, dir.filePath(QStringLiteral("cache/ni3_hao3.wav")));
    // Two syllables: well under a second or two, and not a click.
    const double seconds = wavSeconds(path);
    QVERIFY2(seconds > 0.3 && seconds < 2.5, qPrintable(QString::number(seconds)));
    QVERIFY(!QFile::exists(path + QStringLiteral(".partial.wav")));

    // Cached: answered at once, without a process.
    synthesizer.request(QStringLiteral("ni3 hao3"));
    // No event loop runs between the request and this check, so the second ready signal must come
    // from within request() itself.
    QCOMPARE(ready.size(), 2);

    // The tool's path: a named file, written whole.
    QString error;
    const QString named = dir.filePath(QStringLiteral("lv4.wav"));
    QVERIFY2(SpeechSynthesizer::synthesizeNow(QStringLiteral("lv4"), named, &error), qPrintable(error));
    QVERIFY(wavSeconds(named) > 0.1);
    // The parent folder does not exist, so the call has to return false and fill in the error.
    QVERIFY(!SpeechSynthesizer::synthesizeNow(QStringLiteral("ni3"), dir.filePath(QStringLiteral("no/such/dir.wav")),
                                              &error));
    QVERIFY(!error.isEmpty());
}

void TestSpeech::missingEspeakDisablesTheSpeaker()
{
    const QByteArray path = qgetenv("PATH");
    // With a search path that leads nowhere, espeak-ng is not found even on a machine that has it.
    // This must come before the speaker is made.
    qputenv("PATH", "/nonexistent");
    QTemporaryDir dir;
    Speaker speaker(dir.path());
    QSignalSpy failed(&speaker, &Speaker::failed);
    speaker.say(QStringLiteral("ni3 hao3"));
    // Restored before the checks, because a failing QVERIFY returns from the function at once and
    // would leave the changed PATH to whatever runs next.
    qputenv("PATH", path);
    QVERIFY(!speaker.available());
    QVERIFY(speaker.unavailableReason().contains(QStringLiteral("espeak-ng")));
    // Counted without running an event loop, so say() must report the failure before it returns,
    // and only once.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(1).toString(), speaker.unavailableReason());
}

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
