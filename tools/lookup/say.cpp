/*
 * Synthesizes the entry's pinyin into the WAV file first and prints the entry only on success, so
 * a failure leaves stdout empty and returns 1.
 */
#include "say.h"

#include "searchresult.h"
#include "speechtext.h"
#include "synthesizer.h"

int writePronunciation(QTextStream &out, const SearchResult &entry, const QString &wavPath)
{
    QString error;
    if (!SpeechSynthesizer::synthesizeNow(espeakPinyin(entry.pinyin()), wavPath, &error)) {
        QTextStream(stderr) << "cannot say " << entry.simplified() << ": " << error << '\n';
        return 1;
    }
    out << entry.simplified() << '\t' << entry.pinyin() << '\n';
    out.flush();
    return 0;
}
