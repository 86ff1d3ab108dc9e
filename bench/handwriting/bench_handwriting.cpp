// Handwriting recognition: quality on synthetic handwriting and the wait
// from pen-up to candidates. Prints a table with the targets; not a test.
//
// usage: plumblossom-bench-handwriting [--characters FILE] [--variants N]
//   FILE: {"字": [[[x,y],...],...], ...}, strokes in a 1000-unit box, y down
//   (default: the hand-drawn fixture of tests/fixtures/handwriting).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <random>

#include "handwriting.h"
#include "recognizer.h"
#include "strokes.h"

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

struct Sample
{
    QString character;
    Strokes strokes;
};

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
        Stroke points{stroke.front()};
        for (size_t i = 1; i < stroke.size(); ++i) {
            const QPoint from = stroke[i - 1];
            const QPoint to = stroke[i];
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
    std::uniform_real_distribution<double> scale(0.8, 1.1);
    std::uniform_real_distribution<double> shift(-40, 40);
    std::normal_distribution<double> strokeShift(0, 15);
    std::normal_distribution<double> tremble(0, 8);
    const double sx = scale(random);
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
            const double x = 500 + (p.x() - 500) * sx + dx + ox + tremble(random);
            const double y = 500 + (p.y() - 500) * sy + dy + oy + tremble(random);
            points.push_back(QPoint(clamp(x), clamp(y)));
        }
        result.push_back(points);
    }
    return result;
}

struct Score
{
    int top1 = 0;
    int top10 = 0;
    int total = 0;
    void add(const QList<Candidate> &candidates, const QString &expected)
    {
        ++total;
        for (int i = 0; i < candidates.size(); ++i) {
            if (candidates.at(i).character == expected) {
                top1 += i == 0;
                top10 += 1;
                break;
            }
        }
    }
    static double percent(int n, int of) { return of ? 100.0 * n / of : 0; }
};

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size())));
}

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
QList<double> roundTrips(const QList<Sample> &samples)
{
    Handwriting handwriting;
    QSignalSpy ready(&handwriting, &Handwriting::candidatesChanged);
    handwriting.prepare();
    QList<double> times;
    for (const Sample &sample : samples) {
        QVariantList strokes;
        for (const Stroke &stroke : asFromAPad(sample.strokes)) {
            QVariantList points;
            for (const QPoint &p : stroke)
                points.append(QVariant(QVariantList{p.x(), p.y()}));
            strokes.append(QVariant(points));
        }
        handwriting.clear();
        ready.clear();
        QElapsedTimer timer;
        timer.start();
        handwriting.recognize(strokes);
        if (!ready.wait(5000))
            continue;
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString path = QStringLiteral(PB_HANDWRITING_FIXTURE);
    int variants = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--characters")) path = args.at(++i);
        else if (args.at(i) == QLatin1String("--variants")) variants = std::max(1, args.at(++i).toInt());
    }

    out() << "== Handwriting ==\n";
    Recognizer recognizer;
    QElapsedTimer loadTimer;
    loadTimer.start();
    if (!recognizer.load()) {
        out() << "handwriting unavailable: " << recognizer.error() << '\n';
        return 0;
    }
    const double loadMs = loadTimer.nsecsElapsed() / 1e6;
    const QList<Sample> samples = readSamples(path);
    out() << samples.size() << " characters from " << path << "; " << variants
          << " jittered variants each\n";

    Score clean;
    Score shaky;
    QList<double> classifyMs;
    std::mt19937 random(20261216);
    for (const Sample &sample : samples) {
        clean.add(recognizer.classify(sample.strokes, 10), sample.character);
        for (int v = 0; v < variants; ++v) {
            const Strokes strokes = jittered(sample.strokes, random);
            QElapsedTimer timer;
            timer.start();
            const QList<Candidate> candidates = recognizer.classify(strokes, 10);
            classifyMs.append(timer.nsecsElapsed() / 1e6);
            shaky.add(candidates, sample.character);
        }
    }
    const QList<double> trips = roundTrips(samples);

    row(QStringLiteral("clean top-1"), Score::percent(clean.top1, clean.total), QStringLiteral(" %"),
        QStringLiteral(">= 90 %"), Score::percent(clean.top1, clean.total) >= 90);
    row(QStringLiteral("clean top-10"), Score::percent(clean.top10, clean.total), QStringLiteral(" %"),
        QString(), true);
    row(QStringLiteral("jittered top-1"), Score::percent(shaky.top1, shaky.total), QStringLiteral(" %"),
        QString(), true);
    row(QStringLiteral("jittered top-10"), Score::percent(shaky.top10, shaky.total), QStringLiteral(" %"),
        QStringLiteral(">= 85 %"), Score::percent(shaky.top10, shaky.total) >= 85);
    row(QStringLiteral("model load (once, on the worker)"), loadMs, QStringLiteral(" ms"), QString(), true);
    row(QStringLiteral("classify, median (pad-like points)"), percentile(classifyMs, 0.5),
        QStringLiteral(" ms"), QString(), true);
    row(QStringLiteral("classify, 95th percentile"), percentile(classifyMs, 0.95), QStringLiteral(" ms"),
        QString(), true);
    const double p95 = percentile(trips, 0.95);
    row(QStringLiteral("pen-up to candidates, median"), percentile(trips, 0.5), QStringLiteral(" ms"),
        QString(), true);
    row(QStringLiteral("pen-up to candidates, 95th percentile"), p95, QStringLiteral(" ms"),
        QStringLiteral("<= 50 ms"), p95 <= 50);
    out() << "ratio: 95th-percentile wait / 50 ms target = " << QString::number(p95 / 50, 'f', 2) << '\n';
    out().flush();
    return 0;
}
