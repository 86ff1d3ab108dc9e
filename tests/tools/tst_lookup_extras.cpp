// plumblossom-lookup --details: the hsk, frequency and sentence lines, on
// the fixture database (made with a small HSK list and Tatoeba lines).
#include <QProcess>
#include <QtTest>

// Qt Test finds the private slots through moc and pairs them by name: detailsLines() runs once for
// each row that detailsLines_data() adds.
class TestLookupExtras : public QObject
{
    Q_OBJECT

private slots:
    void detailsLines_data();
    void detailsLines();
};

void TestLookupExtras::detailsLines_data()
{
    // The column names and types must match the QFETCH calls in detailsLines().
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("on the list, with sentences") << QStringLiteral("你好")
        << QStringList{"hsk\t1", "frequency\ttop 1,000", "sentence\t你好。\tHello.",
                       "sentence\t你好，苹果是好的。\tHello, the apple is good."};
    QTest::newRow("level 3") << QStringLiteral("离开")
        << QStringList{"hsk\t3", "frequency\ttop 1,000", "sentence\t他离开中国了。\tHe left China."};
    // A word off the list still gets its "hsk" line, with nothing after the tab, whereas missing
    // sentences give no line at all.
    QTest::newRow("not on the list, no sentences") << QStringLiteral("zou3")
        << QStringList{"hsk\t", "frequency\ttop 1,000"};
    // At most five, shortest first.
    QTest::newRow("five of six") << QStringLiteral("hao3")
        << QStringList{"hsk\t1", "frequency\ttop 1,000", "sentence\t好。\tGood.",
                       "sentence\t很好。\tVery good.", "sentence\t苹果好。\tThe apple is good.",
                       "sentence\t好，好。\tGood, good.", "sentence\t人是好人。\tA person is good."};
}

void TestLookupExtras::detailsLines()
{
    QFETCH(QString, query);
    QFETCH(QStringList, lines);
    QProcess lookup;
    lookup.start(QStringLiteral(PB_LOOKUP),
                 {QStringLiteral("--words-db"), QStringLiteral(PB_FIXTURE_DB), QStringLiteral("--details"), query});
    QVERIFY(lookup.waitForFinished(60000));
    QCOMPARE(lookup.exitCode(), 0);
    // Keeps the three kinds of line under test in the order printed, so other output of --details
    // may change freely.
    QStringList extras;
    for (const QString &line : QString::fromUtf8(lookup.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("hsk\t")) || line.startsWith(QLatin1String("frequency\t"))
            || line.startsWith(QLatin1String("sentence\t")))
            extras << line;
    }
    // Compares the whole list, so a wrong order or a sixth sentence fails as surely as a missing
    // line.
    QCOMPARE(extras, lines);
}

// The test needs an event-capable application object but no display, so it can run on a machine
// without a screen.
QTEST_GUILESS_MAIN(TestLookupExtras)
#include "tst_lookup_extras.moc"
