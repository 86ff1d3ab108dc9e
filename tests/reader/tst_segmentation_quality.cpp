// The splitter's quality: word-boundary F1 against two samples judged by
// hand (one used while the splitter was made, one held out), on the real
// word database.
#include <QFile>
#include <QSet>
#include <QtTest>

#include "annotation.h"
#include "lexicon.h"

class TestSegmentationQuality : public QObject
{
    Q_OBJECT

private slots:
    void segmentationQuality_data();
    void segmentationQuality();
};

namespace {

struct BoundaryScore
{
    int characters = 0;
    int truePositive = 0;
    int found = 0;
    int judged = 0;
    QStringList misses;

    double f1() const
    {
        const double precision = double(truePositive) / found, recall = double(truePositive) / judged;
        return 2 * precision * recall / (precision + recall);
    }
};

// Word ends (offsets inside each line) found against those judged.
BoundaryScore scoreSample(const QString &path, const Lexicon &lexicon)
{
    BoundaryScore score;
    QFile sample(path);
    if (!sample.open(QIODevice::ReadOnly))
        return score;
    for (const QString &line : QString::fromUtf8(sample.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QSet<int> expected, got;
        QString plain;
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            plain += word;
            expected.insert(int(plain.size()));
        }
        score.characters += int(plain.size());
        const AnnotatedText text = annotateText(plain, lexicon);
        QStringList split;
        for (const Token &token : text.tokens) {
            got.insert(token.start + token.length);
            split << text.tokenText(token).toString();
        }
        score.found += int(got.size());
        score.judged += int(expected.size());
        score.truePositive += int((got & expected).size());
        if (got != expected)
            score.misses << split.join(QLatin1Char(' '));
    }
    return score;
}

} // namespace

// Word-boundary F1 of the splitter against the judged samples, on the real
// word database. Printed, with every line split otherwise. The floor is the
// quality the reader is held to: 95 % of the boundaries of careful
// segmentation, on each sample.
void TestSegmentationQuality::segmentationQuality_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("development") << QStringLiteral(PB_READER_SAMPLES "/segmentation_sample.txt");
    QTest::newRow("held out") << QStringLiteral(PB_READER_SAMPLES "/segmentation_heldout.txt");
}

void TestSegmentationQuality::segmentationQuality()
{
    QFETCH(QString, path);
    if (!QFile::exists(QStringLiteral(PB_REAL_DB)))
        QSKIP("no real word database built");
    static const Lexicon lexicon(QStringLiteral(PB_REAL_DB));
    const BoundaryScore score = scoreSample(path, lexicon);
    QVERIFY(score.characters > 0);
    qInfo("segmentation: %d characters, %d of %d judged boundaries found, %d found in all, F1 %.3f",
          score.characters, score.truePositive, score.judged, score.found, score.f1());
    for (const QString &miss : score.misses)
        qInfo("  split as: %s", qPrintable(miss));
    QVERIFY2(score.f1() >= 0.95, qPrintable(QString::number(score.f1())));
}

QTEST_GUILESS_MAIN(TestSegmentationQuality)
#include "tst_segmentation_quality.moc"
