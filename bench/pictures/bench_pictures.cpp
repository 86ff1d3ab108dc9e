// Text recognition in pictures: character accuracy per kind of picture, on
// sentences of the word database rendered as learners meet them, and the
// time from picture to words on a phone screenshot.
//   plumblossom-bench-pictures [--sentences N] [--slice K] [--kind WORD]
// --kind measures only the kinds whose name holds WORD (and skips the
// screenshot unless WORD is "screenshot").
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "lexicon.h"
#include "picturereading.h"
#include "picturerender.h"
#include "textrecognizer.h"

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Every k-th sentence of moderate length, so the sample spreads over the set.
// Which slice of the sentences (id % 97); another slice checks that a
// figure holds beyond the sentences it was measured on.
int g_slice = 13;
// Only the kinds whose name holds this; empty: every kind.
QString g_kind;

QStringList sampleSentences(int count, int shortest = 8, int longest = 22)
{
    QStringList sentences;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(PB_REAL_DB, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return sentences;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT chinese FROM sentences WHERE length(chinese) BETWEEN ?1 AND ?2 "
                           "AND id % 97 = ?3 ORDER BY id", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, shortest);
    sqlite3_bind_int(stmt, 2, longest);
    sqlite3_bind_int(stmt, 3, g_slice);
    while (sqlite3_step(stmt) == SQLITE_ROW && sentences.size() < count)
        sentences << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return sentences;
}

struct Kind
{
    const char *name;
    std::function<PictureRecipe(const QString &text, int i)> recipe;
    TextLayout layout = TextLayout::Auto;
};

const QStringList kFamilies = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                               QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UMing CN"),
                               QStringLiteral("LXGW WenKai")};

PictureRecipe plain(const QString &text, int i, int size)
{
    PictureRecipe recipe;
    recipe.text = text;
    recipe.family = kFamilies.at(i % kFamilies.size());
    recipe.pixelSize = size;
    return recipe;
}

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> list = {
        {"horizontal 20-48 px", [](const QString &t, int i) { return plain(t, i, 20 + (i * 7) % 29); }},
        {"horizontal 14-18 px", [](const QString &t, int i) { return plain(t, i, 14 + i % 5); }},
        {"blur + JPEG 24 px", [](const QString &t, int i) {
             PictureRecipe s = plain(t, i, 24); s.blur = 1; s.jpegQuality = 35; return s; }},
        {"tilted ±3° 28 px", [](const QString &t, int i) {
             PictureRecipe s = plain(t, i, 28); s.rotation = (i % 2 ? 3.0 : -3.0) * ((i % 3) + 1) / 3.0; return s; }},
        {"subtitle over photo 32 px", [](const QString &t, int i) {
             PictureRecipe s = plain(t, i, 32); s.subtitle = true; s.seed = quint32(i + 1); s.family = kFamilies.at(i % 2); return s; }},
        {"vertical columns 28 px", [](const QString &t, int i) {
             PictureRecipe s = plain(t, i, 28); s.vertical = true;
             s.text = t.left(t.size() / 2) + QLatin1Char('\n') + t.mid(t.size() / 2); return s; }},
    };
    return list;
}

QString expectedText(const PictureRecipe &recipe)
{
    return QString(recipe.text).remove(QLatin1Char('\n'));
}

void accuracy(TextRecognizer &recognizer, const QStringList &sentences, const WordCost &cost)
{
    out() << "kind\tpictures\tcharacter accuracy\tmedian ms\n";
    for (const Kind &kind : kinds()) {
        if (!QString::fromUtf8(kind.name).contains(g_kind))
            continue;
        double sum = 0;
        std::vector<qint64> times;
        for (int i = 0; i < sentences.size(); ++i) {
            const PictureRecipe recipe = kind.recipe(sentences.at(i), i);
            const QImage picture = renderPicture(recipe);
            QElapsedTimer timer;
            timer.start();
            RecognitionOptions options;
            options.layout = kind.layout;
            options.wordCost = cost;
            const RecognizedPage page = recognizer.recognize(picture, options);
            times.push_back(timer.elapsed());
            const double a = characterAccuracy(expectedText(recipe), page.text());
            sum += a;
            // PB_MISS_DIR keeps each missed picture, to look at.
            if (a < 0.8 && qEnvironmentVariableIsSet("PB_MISS_DIR"))
                picture.save(QStringLiteral("%1/%2-%3.png").arg(qEnvironmentVariable("PB_MISS_DIR")).arg(kind.name[0]).arg(i));
            if (a < 0.8 && qEnvironmentVariableIsSet("PB_SHOW_MISSES"))
                out() << "  miss " << a << " " << recipe.family << " " << recipe.pixelSize << ": " << expectedText(recipe) << " -> " << page.text().replace('\n', ' ') << '\n';
        }
        std::sort(times.begin(), times.end());
        out() << kind.name << '\t' << sentences.size() << '\t'
              << QString::number(100 * sum / std::max<qsizetype>(1, sentences.size()), 'f', 1) << " %\t"
              << (times.empty() ? 0 : times[times.size() / 2]) << '\n';
        out().flush();
    }
}

// The app's way: the file opened from the GUI thread, decoded and read on
// the pictures thread, the words handed back. A timer on the GUI thread ticks
// every millisecond; the longest gap between ticks is the longest stall.
void guiStall(const QString &file)
{
    PictureReading reading(QStringLiteral(PB_REAL_DB));
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    QEventLoop loop;
    QObject::connect(&reading, &PictureReading::stateChanged, &loop, [&] {
        if (!reading.busy())
            loop.quit();
    });
    clock.start();
    tick.start();
    reading.openFile(file);
    loop.exec();
    out() << "longest GUI-thread stall while the screenshot is opened and read: " << worst
          << " ms (target 16 ms, ratio " << QString::number(worst / 16.0, 'f', 2) << "), "
          << reading.words().size() << " words boxed in " << clock.elapsed() << " ms\n";
}

// A chat screenshot of a phone: 1080×2400, about 300 characters in bubbles.
void screenshot(TextRecognizer &recognizer, const QStringList &sentences, const WordCost &cost)
{
    QImage phone(1080, 2400, QImage::Format_RGB32);
    phone.fill(QColor(237, 237, 237));
    QPainter painter(&phone);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // 38 px: a phone's 13 sp message text at three pixels per point.
    font.setPixelSize(38);
    painter.setFont(font);
    int y = 160, characters = 0;
    QString expected;
    for (int i = 0; i < sentences.size() && characters < 300; ++i) {
        const QString s = sentences.at(i);
        const bool mine = i % 2;
        const int width = std::min(900, 60 + 40 * int(s.size()));
        const int lines = (40 * int(s.size())) / 840 + 1;
        const QRect bubble(mine ? 1040 - width : 40, y, width, 36 + 52 * lines);
        if (bubble.bottom() > 2350)
            break;
        painter.setPen(Qt::NoPen);
        painter.setBrush(mine ? QColor(149, 236, 105) : Qt::white);
        painter.drawRoundedRect(bubble, 16, 16);
        painter.setPen(Qt::black);
        painter.drawText(bubble.adjusted(30, 20, -30, -20), Qt::TextWordWrap, s);
        y = bubble.bottom() + 28;
        characters += int(s.size());
        expected += s;
    }
    painter.end();
    if (qEnvironmentVariableIsSet("PB_SAVE_SCREENSHOT"))
        phone.save(qEnvironmentVariable("PB_SAVE_SCREENSHOT"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("phone.png"));
    phone.save(file);
    std::vector<qint64> times;
    double a = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        RecognitionOptions options;
        options.wordCost = cost;
        const RecognizedPage page = recognizer.recognize(phone, options);
        times.push_back(timer.elapsed());
        a = characterAccuracy(expected, page.text());
    }
    std::sort(times.begin(), times.end());
    out() << "phone screenshot 1080x2400, " << characters << " characters: median "
          << times[1] << " ms (target 2000 ms, ratio " << QString::number(times[1] / 2000.0, 'f', 2)
          << "), accuracy " << QString::number(100 * a, 'f', 1) << " %\n";
    guiStall(file);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int count = 40;
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--sentences"));
    if (at >= 0 && at + 1 < args.size())
        count = args.at(at + 1).toInt();
    const int slice = args.indexOf(QStringLiteral("--slice"));
    if (slice >= 0 && slice + 1 < args.size())
        g_slice = args.at(slice + 1).toInt() % 97;
    const int kind = args.indexOf(QStringLiteral("--kind"));
    if (kind >= 0 && kind + 1 < args.size())
        g_kind = args.at(kind + 1);
    QString reason;
    if (!TextRecognizer::available(&reason)) {
        out() << "pictures: skipped: " << reason << '\n';
        return 0;
    }
    const QStringList sentences = sampleSentences(count);
    TextRecognizer recognizer;
    // As the app reads pictures: the engine's readings weighed by the
    // dictionary's word frequencies.
    const Lexicon lexicon(QStringLiteral(PB_REAL_DB));
    const WordCost cost = [&lexicon](QStringView word) { return lexicon.cost(word); };
    accuracy(recognizer, sentences, cost);
    // A chat's messages run longer than the single sentences above.
    if (g_kind.isEmpty() || g_kind == QLatin1String("screenshot"))
        screenshot(recognizer, sampleSentences(count, 14, 40), cost);
    return 0;
}
