// How long the reader takes to split and annotate a text of 100,000
// characters (the judged sample repeated), and to load the headwords it
// splits with. Prints each time and its ratio to the target.
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include "annotation.h"
#include "lexicon.h"

int main()
{
    QTextStream out(stdout);
    if (!QFile::exists(QStringLiteral(PB_REAL_DB))) {
        out << "no word database at " PB_REAL_DB "\n";
        return 77;
    }
    QElapsedTimer timer;
    timer.start();
    const Lexicon lexicon(QStringLiteral(PB_REAL_DB));
    const qint64 loadMs = timer.elapsed();

    QFile sample(QStringLiteral(PB_READER_SAMPLE));
    if (!sample.open(QIODevice::ReadOnly))
        return 1;
    QString paragraph;
    for (const QString &line : QString::fromUtf8(sample.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#')))
            paragraph += QString(line).remove(QLatin1Char(' '));
    }
    QString text;
    while (text.size() < 100000)
        text += paragraph + QLatin1Char('\n');
    text.truncate(100000);

    double best = 1e9;
    int words = 0;
    for (int run = 0; run < 5; ++run) {
        timer.restart();
        const AnnotatedText annotated = annotateText(text, lexicon);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        words = int(annotated.tokens.size());
    }
    out << "headwords loaded: " << loadMs << " ms\n";
    out << "100,000 characters split and annotated: " << QString::number(best, 'f', 1) << " ms (" << words
        << " tokens), " << QString::number(best / 1000.0, 'f', 2) << " of the 1 s target\n";
    return 0;
}
