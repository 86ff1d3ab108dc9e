// plumblossom-lookup --ocr through the real tool: text in reading order, the
// JSON lines, bad pictures and the feature switched off.
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "picturerender.h"

namespace {

// Runs the lookup tool as a separate process and judges its picture reading by exit code, standard
// output and standard error. The setup step draws a two-line Chinese page into a temporary folder,
// and the later tests hand that page to the tool by path or through standard input. Tests that
// need recognition skip themselves when the Chinese model is absent, while the refusals run from a
// table of arguments with the expected code and message.
struct Run
{
    int code;
    QString out;
    QString err;
};

Run lookup(const QStringList &args, const QByteArray &input = {}, const QByteArray &library = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a library name the tool inherits the environment unchanged. The "no Tesseract" row
    // passes "none" here, so its result does not depend on what is installed.
    if (!library.isEmpty())
        env.insert(QStringLiteral("PLUMBLOSSOM_TESSERACT_LIBRARY"), QString::fromLatin1(library));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PB_LOOKUP), args);
    process.write(input);
    // The tool sees the end of its input only after this; reading "-" to the end would otherwise
    // wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        process.kill();
    // An exit code means something after a normal exit only, so a crash becomes -1, which matches
    // none of the codes 0, 2 and 3 expected below.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Looks for one file at a fixed path, so a model kept elsewhere makes the tests skip instead of
// fail.
bool tesseractInstalled()
{
    return QFile::exists(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/chi_sim.traineddata"));
}

} // namespace

class TestLookupOcr : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PictureRecipe recipe;
        recipe.text = QStringLiteral("我想学习中文。\n今天天气很好。");
        recipe.pixelSize = 28;
        m_picture = m_dir.filePath(QStringLiteral("page.png"));
        QVERIFY(renderPicture(recipe).save(m_picture));
    }

    void readsLinesInOrder()
    {
        if (!tesseractInstalled())
            QSKIP("Tesseract's Chinese model is not installed");
        const Run run = lookup({QStringLiteral("--ocr"), m_picture});
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // Just the first four characters are compared, so a misread full stop at the end does not
        // fail the test.
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("我想学习")), qPrintable(run.out));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("今天天气")), qPrintable(run.out));
    }

    void jsonAndStandardInput()
    {
        if (!tesseractInstalled())
            QSKIP("Tesseract's Chinese model is not installed");
        QFile file(m_picture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Run run = lookup({QStringLiteral("--ocr"), QStringLiteral("-"), QStringLiteral("--json")}, file.readAll());
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // A single output line is parsed by itself as a whole JSON object; line numbers start at
        // 0.
        const QJsonObject first = QJsonDocument::fromJson(lines.at(0).toUtf8()).object();
        QCOMPARE(first.value(QStringLiteral("line")).toInt(), 0);
        QVERIFY(first.value(QStringLiteral("text")).toString().startsWith(QStringLiteral("我想")));
        QCOMPARE(first.value(QStringLiteral("box")).toArray().size(), 4);
    }

    // The picture's words as --read prints a text: word, pinyin, meaning.
    void readsWordsWithRead()
    {
        if (!tesseractInstalled())
            QSKIP("Tesseract's Chinese model is not installed");
        if (!QFile::exists(QStringLiteral(PB_REAL_DB)))
            QSKIP("the word database is not built");
        const Run run = lookup({QStringLiteral("--ocr"), m_picture, QStringLiteral("--read"),
                                QStringLiteral("--words-db"), QStringLiteral(PB_REAL_DB)});
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Finds the printed line whose first column is exactly the word: the tab after it keeps a
        // longer word with the same beginning from matching. Gives a null string when there is
        // none.
        const auto line = [&](const QString &word) {
            for (const QString &l : lines) {
                if (l.startsWith(word + QLatin1Char('\t')))
                    return l;
            }
            return QString();
        };
        // Column 2 is the meaning. value() gives an empty string when the line is missing or
        // short, so the check fails instead of reading past the list.
        QVERIFY2(line(QStringLiteral("学习")).split(QLatin1Char('\t')).value(2).contains(QStringLiteral("study")),
                 qPrintable(run.out));
        QVERIFY2(!line(QStringLiteral("天气")).isEmpty(), qPrintable(run.out));
        // In reading order: the first line's words before the second's.
        QVERIFY(lines.indexOf(line(QStringLiteral("学习"))) < lines.indexOf(line(QStringLiteral("天气"))));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture\n");
        file.close();
        QTest::newRow("not a picture") << QStringList{"--ocr", text} << QByteArray() << 2 << "not a picture";
        QTest::newRow("missing") << QStringList{"--ocr", m_dir.filePath("none.png")} << QByteArray() << 2
                                 << "does not exist";
        QTest::newRow("with a query") << QStringList{"--ocr", m_picture, "hello"} << QByteArray() << 2
                                      << "--ocr IMAGE takes only";
        QTest::newRow("read with a file") << QStringList{"--ocr", m_picture, "--read", text} << QByteArray() << 2
                                          << "takes no file";
        QTest::newRow("both layouts") << QStringList{"--ocr", m_picture, "--vertical", "--horizontal"}
                                      << QByteArray() << 2 << "exclude each other";
        QTest::newRow("no Tesseract") << QStringList{"--ocr", m_picture} << QByteArray("none") << 3
                                      << "package libtesseract5";
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, library);
        QFETCH(int, code);
        QFETCH(QString, err);
        // Rows that name their own library need no model, so they run on a machine without one
        // too.
        if (library.isEmpty() && !tesseractInstalled())
            QSKIP("Tesseract's Chinese model is not installed");
        const Run run = lookup(args, {}, library);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

private:
    QTemporaryDir m_dir;
    QString m_picture;
};

QTEST_MAIN(TestLookupOcr)
#include "tst_lookup_ocr.moc"
