// Handwriting recognition: quality on characters written by hand and on
// the stroke data, and the wait from pen-up to candidates. Prints tables
// with the targets; not a test.
//
// usage: plumblossom-bench-handwriting [--words-db PATH] [--count N]
//                                      [--characters FILE] [--variants N]
//                                      [--learners FILE]...
//   The hand-written sets (tests/fixtures/handwriting/learners.txt,
//   second-hand.txt and beginners.txt, or each --learners FILE): top-1 and
//   top-10 for each way of writing.
//   Then the stroke medians (hanzi-writer-data, in words.db) of the N (500)
//   most frequent characters: single-character entries by word rank, as
//   they are and jittered, with their stroke order shuffled, and with two
//   strokes joined. These are the models themselves, so only the shuffled,
//   joined and jittered rows say much; the "unsteady hand" rows distort
//   them as a learner's hand does (slant, tilt, proportions). --count 0: the hand-written sets only.
//   --characters FILE: {"字": [[[x,y],...],...], ...} instead, strokes in a
//   1000-unit box, y down (e.g. the hand-drawn tests/fixtures/handwriting).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <random>

#include <sqlite3.h>

#include "handwriting.h"
#include "recognizer.h"
#include "sqlitetext.h"
#include "strokereader.h"
#include "strokes.h"
#include "writings.h"

namespace {

// The stream is built on first use and shared by the whole program. It buffers, so lines can reach
// stdout later than the code that wrote them, and main flushes it at its end.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The stroke data's box is 1024 units, y up from a baseline at -124 to 900.
Strokes fromMedians(const QList<QList<QPoint>> &medians)
{
    // Scales one coordinate from the data's 1024 units to the pad's box, rounds it and holds it
    // inside. With y flipped by 900 - y, the top at 900 becomes 0, and the bottom at -124 becomes
    // 1024 and so kStrokeBox.
    auto box = [](double v) { return int(std::lround(std::clamp(v * kStrokeBox / 1024.0, 0.0, double(kStrokeBox)))); };
    Strokes strokes;
    for (const QList<QPoint> &median : medians) {
        Stroke stroke;
        for (const QPoint &p : median)
            stroke.push_back(QPoint(box(p.x()), box(900 - p.y())));
        // Empty strokes must not get through: asFromAPad() takes the front of each stroke, and
        // unsteady() divides by a stroke's point count.
        if (!stroke.empty())
            strokes.push_back(stroke);
    }
    return strokes;
}

// Single characters, most frequent first (the entries' word rank), each once.
QStringList frequentCharacters(const QString &wordsDb, int count)
{
    QStringList characters;
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    // The second call runs only if the database opened. If either fails, stmt stays null, the loop
    // is skipped and the caller gets an empty list. SQLite's length() counts characters of a text,
    // not bytes, so a character of several bytes passes the test.
    if (sqlite3_open_v2(wordsDb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT simplified FROM words WHERE length(simplified) = 1 "
                                  "ORDER BY word_rank ASC", -1, &stmt, nullptr) == SQLITE_OK) {
        while (characters.size() < count && sqlite3_step(stmt) == SQLITE_ROW) {
            const QString character = columnText(stmt, 0);
            // Several entries can share one simplified character. The rows come in rank order, so
            // the one kept stands at its best rank.
            if (!characters.contains(character))
                characters.append(character);
        }
    }
    // Runs after a failure too: finalizing a null statement does nothing, and a handle from a
    // failed open still has to be closed.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return characters;
}

// One test case: the character the recognizer should name, and the strokes it is shown, in the
// box's units with y down.
struct Sample
{
    QString character;
    Strokes strokes;
};

// Pairs each frequent character with its medians, in order of frequency. Returns fewer than count
// when the characters run out, and an empty list, with a message, when the database has no stroke
// data.
QList<Sample> readStrokeData(const QString &wordsDb, int count)
{
    const StrokeReader reader(wordsDb);
    QList<Sample> samples;
    if (!reader.hasData()) {
        out() << "no stroke data in " << wordsDb << '\n';
        return samples;
    }
    // Asks for twice as many characters as needed, since those without stroke data are passed
    // over. For 500 samples up to 1000 characters are tried, and the loop ends as soon as 500 have
    // strokes.
    for (const QString &character : frequentCharacters(wordsDb, count * 2)) {
        const StrokeData data = reader.read(character);
        if (!data.isEmpty())
            samples.append({character, fromMedians(data.medians)});
        if (samples.size() == count)
            break;
    }
    return samples;
}

// Reads the --characters file. A file that cannot be opened is reported. One that is not a JSON
// object gives an empty object, and so no samples and no message.
QList<Sample> readSamples(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out() << "cannot read " << path << '\n';
        return {};
    }
    const QJsonObject characters = QJsonDocument::fromJson(file.readAll()).object();
    QList<Sample> samples;
    for (auto it = characters.begin(); it != characters.end(); ++it) {
        // An entry that readStrokes() refuses is left out without a message, so the count main
        // prints can be lower than the number of entries in the file.
        const StrokesOrError read = readStrokes(it.value().toArray());
        if (read.ok())
            samples.append({it.key(), read.strokes});
    }
    return samples;
}

// A pad reports a point every few pixels: about every 10 units of the box.
Strokes asFromAPad(const Strokes &strokes)
{
    Strokes dense;
    for (const Stroke &stroke : strokes) {
        // Needs a stroke of at least one point. A stroke of a single point comes out unchanged,
        // because the loop below starts at the second.
        Stroke points{stroke.front()};
        for (size_t i = 1; i < stroke.size(); ++i) {
            const QPoint from = stroke[i - 1];
            const QPoint to = stroke[i];
            // Counts the steps by the sum of the x and y distances: from (0,0) to (30,40) that is
            // 70, so 7 steps. At least one step is taken, so close or repeated points are kept and
            // nothing is divided by zero. The last step, s == steps, lands exactly on the original
            // point.
            const int steps = std::max(1, (to - from).manhattanLength() / 10);
            for (int s = 1; s <= steps; ++s)
                points.push_back(from + (to - from) * s / steps);
        }
        dense.push_back(points);
    }
    return dense;
}

// An unsteady hand: the whole character scaled (80-110 %) and moved, each
// stroke shifted a little, each point trembling.
Strokes jittered(const Strokes &strokes, std::mt19937 &random)
{
    // The draws come in a fixed order: scale and shift once per character, strokeShift twice per
    // stroke, tremble twice per point. Adding or moving a draw changes every later result that
    // uses the same generator.
    std::uniform_real_distribution<double> scale(0.8, 1.1);
    std::uniform_real_distribution<double> shift(-40, 40);
    std::normal_distribution<double> strokeShift(0, 15);
    std::normal_distribution<double> tremble(0, 8);
    const double sx = scale(random);
    // The height follows the width's scale to within a tenth, so the proportions change only a
    // little: with sx 0.8, sy lies between 0.72 and 0.88.
    const double sy = sx * std::uniform_real_distribution<double>(0.9, 1.1)(random);
    const double dx = shift(random);
    const double dy = shift(random);
    auto clamp = [](double v) { return int(std::lround(std::clamp(v, 0.0, double(kStrokeBox)))); };
    Strokes result;
    for (const Stroke &stroke : asFromAPad(strokes)) {
        const double ox = strokeShift(random);
        const double oy = strokeShift(random);
        Stroke points;
        for (const QPoint &p : stroke) {
            // Scaling is about 500, the middle of the box, so the character stays centred before
            // it is moved. For x = 900, sx = 0.8 and dx = 10 this gives 500 + 320 + 10 = 830,
            // before the stroke's shift and the tremble.
            const double x = 500 + (p.x() - 500) * sx + dx + ox + tremble(random);
            const double y = 500 + (p.y() - 500) * sy + dy + oy + tremble(random);
            // A point pushed past the border is held at the border and not dropped, so a stroke
            // keeps its number of points.
            points.push_back(QPoint(clamp(x), clamp(y)));
        }
        result.push_back(points);
    }
    return result;
}

// A learner's unsteady hand, harder than jittered(): the character slanted
// (shear up to 0.15) and turned (up to 6 degrees), its aspect changed
// (0.8-1.25), each stroke too long or short (80-120 % about its middle),
// tilted (up to 8 degrees) and out of place, each point trembling.
Strokes unsteady(const Strokes &strokes, std::mt19937 &random)
{
    // Each call draws from the caller's generator, so the order of the calls below is part of what
    // makes a run repeatable.
    auto uniform = [&random](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
    std::normal_distribution<double> strokeShift(0, 30);
    std::normal_distribution<double> tremble(0, 10);
    const double degree = 3.14159265358979 / 180;
    const double shear = uniform(-0.15, 0.15);
    const double turn = uniform(-6, 6) * degree;
    const double aspect = uniform(0.8, 1.25);
    auto clamp = [](double v) { return int(std::lround(std::clamp(v, 0.0, double(kStrokeBox)))); };
    Strokes result;
    for (const Stroke &stroke : asFromAPad(strokes)) {
        // The stroke's middle is the mean of its points. They were spaced about evenly by
        // asFromAPad() first, so a part with many close points in the source does not pull the
        // middle towards itself.
        double cx = 0, cy = 0;
        for (const QPoint &p : stroke) {
            cx += p.x();
            cy += p.y();
        }
        cx /= double(stroke.size());
        cy /= double(stroke.size());
        const double length = uniform(0.8, 1.2);
        const double tilt = uniform(-8, 8) * degree;
        const double ox = strokeShift(random);
        const double oy = strokeShift(random);
        Stroke points;
        for (const QPoint &p : stroke) {
            // The stroke about its middle, then the whole about the box's.
            double x = (p.x() - cx) * length, y = (p.y() - cy) * length;
            // Tilts the stroke about its own middle, puts it back in its place with its shift,
            // then takes off 500 so that the steps after this one work about the middle of the
            // box.
            double tx = x * std::cos(tilt) - y * std::sin(tilt) + cx + ox - 500;
            double ty = x * std::sin(tilt) + y * std::cos(tilt) + cy + oy - 500;
            // The slant moves x in proportion to the height, and the aspect then stretches x
            // alone. For tx = 100, ty = 200, shear 0.1 and aspect 1.2 the result is (100 + 20) *
            // 1.2 = 144. The turn has to follow, or the stretch would act along a turned axis.
            tx = (tx + shear * ty) * aspect;
            const double rx = tx * std::cos(turn) - ty * std::sin(turn);
            const double ry = tx * std::sin(turn) + ty * std::cos(turn);
            points.push_back(QPoint(clamp(500 + rx + tremble(random)), clamp(500 + ry + tremble(random))));
        }
        result.push_back(points);
    }
    return result;
}

// Counts how often the expected character came first and how often it was in the list at all.
// top10 means the first ten only because the callers ask classify() for 10 candidates.
struct Score
{
    int top1 = 0;
    int top10 = 0;
    int total = 0;
    void add(const QList<Candidate> &candidates, const QString &expected)
    {
        // Counted before the search, so an empty list of candidates is a miss and lowers the
        // percentage.
        ++total;
        for (int i = 0; i < candidates.size(); ++i) {
            if (candidates.at(i).character == expected) {
                top1 += i == 0;
                top10 += 1;
                break;
            }
        }
    }
    // A group with no samples gives 0 instead of a division by zero.
    static double percent(int n, int of) { return of ? 100.0 * n / of : 0; }
};

// Takes the list by value, so sorting leaves the caller's order alone. The index is p times the
// size, rounded down: of 10 values, 0.95 picks index 9, the largest, and 0.5 picks index 5, the
// upper of the two middle ones. The min() keeps p = 1 inside the list.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size())));
}

// Prints one line of the table. Without a target there is no verdict, and pass is ignored. The
// arguments are filled in one after another, so the text in what must not hold a percent sign
// followed by a digit, which would be taken for a placeholder.
void row(const QString &what, double value, const QString &unit, const QString &target, bool pass)
{
    out() << QStringLiteral("%1 %2 %3  %4\n")
                 .arg(what, -44)
                 .arg(QString::number(value, 'f', 1) + unit, 10)
                 .arg(target, -12)
                 .arg(target.isEmpty() ? QString() : pass ? QStringLiteral("pass") : QStringLiteral("SHORT"));
}

// From "pen-up" (the request on the GUI thread) to the candidates back on
// the GUI thread, through the worker, as the pad sees it.
QList<double> roundTrips(const QString &wordsDb, const QList<Sample> &samples)
{
    Handwriting handwriting(wordsDb, wordsDb);
    QSignalSpy ready(&handwriting, &Handwriting::candidatesChanged);
    handwriting.prepare();
    QList<double> times;
    for (const Sample &sample : samples) {
        QVariantList strokes;
        for (const Stroke &stroke : asFromAPad(sample.strokes)) {
            QVariantList points;
            // The point is wrapped in a QVariant so that it is added as one nested list. Appending
            // the bare QVariantList would splice x and y into the outer list. The same holds for
            // the stroke below.
            for (const QPoint &p : stroke)
                points.append(QVariant(QVariantList{p.x(), p.y()}));
            strokes.append(QVariant(points));
        }
        handwriting.clear();
        // Emptied after clear(), so that no signal recorded up to here stays in the spy. Building
        // the stroke lists is also done by now and stays out of the measured time.
        ready.clear();
        QElapsedTimer timer;
        timer.start();
        handwriting.recognize(strokes);
        // Runs the event loop until the signal comes, which is what lets an answer from another
        // thread be delivered here. A sample with no answer within 5 seconds adds no time, so the
        // list can be shorter than the samples.
        if (!ready.wait(5000))
            continue;
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

// The resident memory of this process, in MB (Linux).
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Read in one go, because files under /proc report a size of zero and a loop until atEnd()
    // could stop at once. The value is in kB: "VmRSS: 102400 kB" gives 100.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// A learner's order: the strokes shuffled (the same way every run).
Strokes shuffled(Strokes strokes, std::mt19937 &random)
{
    // Works on its own copy. Only the order of the strokes changes, not their points or direction,
    // and a character of one stroke comes back as it was.
    std::shuffle(strokes.begin(), strokes.end(), random);
    return strokes;
}

// Two neighbouring strokes drawn without lifting the pen.
Strokes joinedOnce(Strokes strokes, std::mt19937 &random)
{
    // Besides having nothing to join, fewer than two strokes would make the unsigned size() - 2
    // below wrap round to a huge number.
    if (strokes.size() < 2)
        return strokes;
    // Both bounds are included: for 5 strokes this picks 0 to 3, so a stroke at + 1 always exists.
    const size_t at = std::uniform_int_distribution<size_t>(0, strokes.size() - 2)(random);
    // The second stroke's points follow the first's directly. When asFromAPad() later fills in
    // points, the jump between the two becomes a straight line, as a pen left on the pad would
    // draw it.
    strokes[at].insert(strokes[at].end(), strokes[at + 1].begin(), strokes[at + 1].end());
    strokes.erase(strokes.begin() + long(at) + 1);
    return strokes;
}

// A beginner lifting the pen at a stroke's sharpest turn (60 degrees or
// more) and going on from there; empty when no stroke turns so.
Strokes liftedAtATurn(const Strokes &strokes)
{
    size_t bestStroke = 0;
    size_t bestPoint = 0;
    // The cosine of 60 degrees. It falls as the turn gets sharper, 0 for a right angle and -1 for
    // a full reversal, so the search looks for the smallest.
    double bestCosine = 0.5;
    for (size_t s = 0; s < strokes.size(); ++s) {
        const Stroke &stroke = strokes[s];
        // Only inner points can be a turn. Writing i + 1 < size() also keeps strokes of fewer than
        // three points out without subtracting from an unsigned size.
        for (size_t i = 1; i + 1 < stroke.size(); ++i) {
            const QPointF a = stroke[i] - stroke[i - 1];
            const QPointF b = stroke[i + 1] - stroke[i];
            const double lengths = std::hypot(a.x(), a.y()) * std::hypot(b.x(), b.y());
            // A repeated point has no direction, and its zero length would be divided by below.
            if (lengths <= 0)
                continue;
            const double cosine = QPointF::dotProduct(a, b) / lengths;
            if (cosine < bestCosine) {
                bestCosine = cosine;
                bestStroke = s;
                bestPoint = i;
            }
        }
    }
    if (bestCosine >= 0.5)
        return {};
    Strokes result;
    for (size_t s = 0; s < strokes.size(); ++s) {
        if (s != bestStroke) {
            result.push_back(strokes[s]);
            continue;
        }
        const Stroke &stroke = strokes[s];
        // The turning point goes into both halves, as the pen is set down again where it was
        // lifted. Of 7 points with the turn at index 3, the halves are 0 to 3 and 3 to 6. A turn
        // is never an end point, so each half has at least two points.
        result.push_back(Stroke(stroke.begin(), stroke.begin() + long(bestPoint) + 1));
        result.push_back(Stroke(stroke.begin() + long(bestPoint), stroke.end()));
    }
    return result;
}

// The hand-written set: one row per way of writing, then all of them.
void learnerTable(Recognizer &recognizer, const QString &path)
{
    const QList<Writing> writings = readWritings(path);
    // The map keeps its keys sorted, so the rows come out in alphabetical order of the kinds,
    // whatever the order in the file.
    QMap<QString, Score> byKind;
    Score all;
    QStringList misses;
    for (const Writing &writing : writings) {
        // Points as often as a pad reports them.
        const QList<Candidate> candidates = recognizer.classify(asFromAPad(writing.strokes), 10);
        byKind[writing.kind].add(candidates, writing.character);
        all.add(candidates, writing.character);
        if (candidates.isEmpty() || candidates.first().character != writing.character) {
            // Ends equal to the number of candidates when the character is not among them, which
            // is printed as "#-". For an expected 字 of kind "taught", the entry 字/t:学#3 says that
            // 学 came first and 字 third.
            qsizetype rank = 0;
            while (rank < candidates.size() && candidates.at(rank).character != writing.character)
                ++rank;
            misses.append(writing.character + QLatin1Char('/') + writing.kind.left(1) + QLatin1Char(':')
                          + (candidates.isEmpty() ? QStringLiteral("-") : candidates.first().character)
                          + (rank < candidates.size() ? QStringLiteral("#%1").arg(rank + 1) : QStringLiteral("#-")));
        }
    }
    out() << writings.size() << " writings by hand from " << path << '\n';
    const QMap<QString, QString> targets{{QStringLiteral("taught"), QStringLiteral(">= 90 %")},
                                         {QStringLiteral("learner"), QStringLiteral(">= 80 %")},
                                         {QStringLiteral("joined"), QStringLiteral(">= 50 %")}};
    // The numbers behind the texts in targets: a change to one map needs the same change in the
    // other. A kind that is in neither gets an empty target and so no verdict.
    const QMap<QString, double> goals{{QStringLiteral("taught"), 90}, {QStringLiteral("learner"), 80},
                                      {QStringLiteral("joined"), 50}};
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        const double top1 = Score::percent(it->top1, it->total);
        row(QStringLiteral("by hand, %1 order, top-1 (%2)").arg(it.key()).arg(it->total), top1,
            QStringLiteral(" %"), targets.value(it.key()), top1 >= goals.value(it.key()));
        row(QStringLiteral("by hand, %1 order, top-10").arg(it.key()), Score::percent(it->top10, it->total),
            QStringLiteral(" %"), QString(), true);
    }
    const double top10 = Score::percent(all.top10, all.total);
    row(QStringLiteral("by hand, all writings, top-10"), top10, QStringLiteral(" %"), QStringLiteral(">= 97 %"),
        top10 >= 97);
    out() << "not first (character/kind:first candidate#its rank): " << misses.join(QLatin1Char(' ')) << '\n';
}

} // namespace

// Runs the hand-written sets, then the distorted samples, then the timings, and prints the table
// last. The exit code is 0 even when a target is missed or the models do not load; the result is
// only in the text.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString path;
    QStringList learners;
    QString wordsDb = QStringLiteral(PB_REAL_DB);
    int count = 500;
    int variants = 3;
    const QStringList args = app.arguments();
    // Every option takes a value, which ++i consumes. The bound leaves out the last argument, so
    // an option without its value is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--characters")) path = args.at(++i);
        else if (args.at(i) == QLatin1String("--learners")) learners.append(args.at(++i));
        else if (args.at(i) == QLatin1String("--words-db")) wordsDb = args.at(++i);
        else if (args.at(i) == QLatin1String("--count")) count = std::max(0, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--variants")) variants = std::max(1, args.at(++i).toInt());
    }

    out() << "== Handwriting ==\n";
    Recognizer recognizer(wordsDb);
    QElapsedTimer loadTimer;
    // Taken before load(), so that the difference afterwards is how much the process's resident
    // memory grew while loading.
    const double memoryBefore = residentMb();
    loadTimer.start();
    if (!recognizer.load()) {
        out() << "handwriting unavailable: " << recognizer.error() << '\n';
        return 0;
    }
    const double loadMs = loadTimer.nsecsElapsed() / 1e6;
    const double memoryAdded = residentMb() - memoryBefore;
    out() << recognizer.modelCount() << " characters in the models\n";
    // The built-in sets are a fallback: a single --learners option replaces all three.
    if (learners.isEmpty())
        learners = QStringList{QStringLiteral(PB_LEARNERS), QStringLiteral(PB_SECOND_HAND),
                               QStringLiteral(PB_BEGINNERS)};
    for (const QString &file : learners)
        learnerTable(recognizer, file);
    // A --characters file is still run with --count 0, since count applies only to the stroke
    // data.
    if (count == 0 && path.isEmpty())
        return 0;

    const QList<Sample> samples = path.isEmpty() ? readStrokeData(wordsDb, count) : readSamples(path);
    out() << samples.size() << " characters from "
          << (path.isEmpty() ? QStringLiteral("the stroke medians of the most frequent characters") : path)
          << "; " << variants << " jittered variants each\n";

    Score clean;
    Score shaky;
    Score reordered;
    Score joined;
    Score unsteadyTaught;
    Score unsteadyShuffled;
    Score unsteadyJoined;
    Score unsteadyLifted;
    QList<double> classifyMs;
    // Fixed seeds make runs comparable. The tests below share this generator, so a new test that
    // draws from it changes the numbers of those after it.
    std::mt19937 random(20261216);
    std::mt19937 liftRandom(20270102); // its own, so the rows before keep their draws
    for (const Sample &sample : samples) {
        clean.add(recognizer.classify(sample.strokes, 10), sample.character);
        reordered.add(recognizer.classify(jittered(shuffled(sample.strokes, random), random), 10),
                      sample.character);
        // Characters of one stroke have nothing to join and are not counted, so this score can
        // have a smaller total than the others.
        if (sample.strokes.size() >= 2)
            joined.add(recognizer.classify(jittered(joinedOnce(sample.strokes, random), random), 10),
                       sample.character);
        unsteadyTaught.add(recognizer.classify(unsteady(sample.strokes, random), 10), sample.character);
        unsteadyShuffled.add(recognizer.classify(unsteady(shuffled(sample.strokes, random), random), 10),
                             sample.character);
        if (sample.strokes.size() >= 2)
            unsteadyJoined.add(recognizer.classify(unsteady(joinedOnce(sample.strokes, random), random), 10),
                               sample.character);
        // The turn is looked for in the strokes before they are distorted, so the trembling cannot
        // create false corners. Characters without a sharp turn are left out, and the row shows
        // how many remained.
        const Strokes lifted = liftedAtATurn(sample.strokes);
        if (!lifted.empty())
            unsteadyLifted.add(recognizer.classify(unsteady(lifted, liftRandom), 10), sample.character);
        for (int v = 0; v < variants; ++v) {
            const Strokes strokes = jittered(sample.strokes, random);
            // Starts after the distortion, so only classify() is timed. Every variant adds one
            // time: 500 samples with 3 variants give 1500.
            QElapsedTimer timer;
            timer.start();
            const QList<Candidate> candidates = recognizer.classify(strokes, 10);
            classifyMs.append(timer.nsecsElapsed() / 1e6);
            shaky.add(candidates, sample.character);
        }
    }
    const QList<double> trips = roundTrips(wordsDb, samples);

    // The heaviest input the reader lets through: 8 strokes of 999 points.
    Strokes heavy;
    std::mt19937 wobble(7);
    // Eight nearly level strokes, one per 100 units of height, with x running from 100 to 899 and
    // up to 29 units of wobble in y. The lowest reaches at most 829, so nothing leaves the box.
    // The candidates are not looked at, only the time.
    for (int s = 0; s < 8; ++s) {
        Stroke stroke;
        for (int p = 0; p < 999; ++p)
            stroke.push_back(QPoint(100 + p * 800 / 999, 100 + s * 100 + int(wobble() % 30)));
        heavy.push_back(stroke);
    }
    QElapsedTimer heavyTimer;
    heavyTimer.start();
    recognizer.classify(heavy, 10);
    const double heavyMs = heavyTimer.nsecsElapsed() / 1e6;

    row(QStringLiteral("medians as they are, top-1"), Score::percent(clean.top1, clean.total), QStringLiteral(" %"),
        QString(), true);
    row(QStringLiteral("medians as they are, top-10"), Score::percent(clean.top10, clean.total),
        QStringLiteral(" %"), QString(), true);
    row(QStringLiteral("jittered top-1"), Score::percent(shaky.top1, shaky.total), QStringLiteral(" %"),
        QString(), true);
    row(QStringLiteral("jittered top-10"), Score::percent(shaky.top10, shaky.total), QStringLiteral(" %"),
        QStringLiteral(">= 85 %"), Score::percent(shaky.top10, shaky.total) >= 85);
    row(QStringLiteral("jittered, order shuffled, top-1"), Score::percent(reordered.top1, reordered.total),
        QStringLiteral(" %"), QString(), true);
    row(QStringLiteral("jittered, order shuffled, top-10"), Score::percent(reordered.top10, reordered.total),
        QStringLiteral(" %"), QString(), true);
    row(QStringLiteral("jittered, two strokes joined, top-1"), Score::percent(joined.top1, joined.total),
        QStringLiteral(" %"), QString(), true);
    row(QStringLiteral("jittered, two strokes joined, top-10"), Score::percent(joined.top10, joined.total),
        QStringLiteral(" %"), QString(), true);
    // Prints the two rows of a score that has no target, so neither line carries a verdict.
    const auto pair = [](const QString &what, const Score &score) {
        row(what + QStringLiteral(", top-1"), Score::percent(score.top1, score.total), QStringLiteral(" %"),
            QString(), true);
        row(what + QStringLiteral(", top-10"), Score::percent(score.top10, score.total), QStringLiteral(" %"),
            QString(), true);
    };
    pair(QStringLiteral("unsteady hand, taught order"), unsteadyTaught);
    pair(QStringLiteral("unsteady hand, order shuffled"), unsteadyShuffled);
    pair(QStringLiteral("unsteady hand, two strokes joined"), unsteadyJoined);
    pair(QStringLiteral("unsteady hand, lifted at a turn (%1)").arg(unsteadyLifted.total), unsteadyLifted);
    row(QStringLiteral("models load (once, on the worker)"), loadMs, QStringLiteral(" ms"), QString(), true);
    row(QStringLiteral("memory added by the models"), memoryAdded, QStringLiteral(" MB"), QStringLiteral("<= 60 MB"),
        memoryAdded <= 60);
    row(QStringLiteral("classify, median (pad-like points)"), percentile(classifyMs, 0.5),
        QStringLiteral(" ms"), QString(), true);
    row(QStringLiteral("classify, 95th percentile"), percentile(classifyMs, 0.95), QStringLiteral(" ms"),
        QString(), true);
    row(QStringLiteral("classify 8 strokes x 999 points"), heavyMs, QStringLiteral(" ms"), QStringLiteral("<= 50 ms"),
        heavyMs <= 50);
    const double p95 = percentile(trips, 0.95);
    row(QStringLiteral("pen-up to candidates, median"), percentile(trips, 0.5), QStringLiteral(" ms"),
        QString(), true);
    row(QStringLiteral("pen-up to candidates, 95th percentile"), p95, QStringLiteral(" ms"),
        QStringLiteral("<= 50 ms"), p95 <= 50);
    // Below 1 the wait is within the target: 25 ms gives 0.50.
    out() << "ratio: 95th-percentile wait / 50 ms target = " << QString::number(p95 / 50, 'f', 2) << '\n';
    out().flush();
    return 0;
}
