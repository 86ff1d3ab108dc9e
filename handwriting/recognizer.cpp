#include "recognizer.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <functional>
#include <future>
#include <system_error>
#include <cmath>

#include <sqlite3.h>

#include "sqlitetext.h"

namespace {

// A drawn character is compared in full only with the models nearest in
// stroke count and rough shape; the rest cannot win. A joined stroke makes
// the drawing shorter by one, a stroke split in two longer by one.
constexpr int kFewerStrokes = 3;
constexpr int kMoreStrokes = 2;
constexpr int kShortlist = 600;
constexpr int kFinalists = 150; // compared in full
constexpr float kPerStrokeOfDifference = 0.05f;
// Among shapes alike, the common character first, and the one of the
// reader's script.
constexpr float kCommonnessBonus = 0.04f;
constexpr float kOtherScript = 0.03f;
// A reading with strokes joined where the pen was lifted at a turn, each.
constexpr float kPerLiftAtATurn = 0.03f;

using strokematch::Point;

// job(0) .. job(count - 1), the second half on a thread of its own: the
// user waits for the answer, and the comparisons share nothing but what
// they read. Halves the wait on two cores.
void inParallel(size_t count, const std::function<void(size_t)> &job)
{
    const size_t half = count / 2;
    std::future<void> second;
    try {
        second = std::async(std::launch::async, [&job, half, count] {
            for (size_t i = half; i < count; ++i)
                job(i);
        });
    } catch (const std::system_error &) {
        // No thread to be had: all of it here, only slower.
        for (size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    for (size_t i = 0; i < half; ++i)
        job(i);
    second.wait();
}

// A number at `at`, which moves past it; false when there is none.
bool readNumber(const char *&at, const char *end, float *value)
{
    const std::from_chars_result read = std::from_chars(at, end, *value);
    if (read.ec != std::errc() || read.ptr == at)
        return false;
    at = read.ptr;
    return true;
}

// "x,y x,y;x,y ..." in the source's box (1024 units, y up from -124 to 900).
// Read from the bytes as they are (no locale, no copies): this runs over
// every character of the stroke data when the pad first opens.
std::vector<std::vector<Point>> decodeMedians(const char *text, int size)
{
    std::vector<std::vector<Point>> strokes(1);
    const char *at = text;
    const char *const end = text + std::max(0, size);
    while (at < end) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        if (*at == ';') {
            if (strokes.back().empty())
                return {};
            strokes.emplace_back();
            ++at;
            continue;
        }
        float x = 0;
        float y = 0;
        if (!readNumber(at, end, &x) || at == end || *at++ != ',' || !readNumber(at, end, &y))
            return {};
        strokes.back().push_back(Point{x, 900 - y});
    }
    if (strokes.back().empty())
        return {};
    return strokes;
}

} // namespace

Recognizer::Recognizer(const QString &wordsDatabasePath) : m_path(wordsDatabasePath) { }

QString Recognizer::quickCheck() const
{
    const QFileInfo file(m_path);
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("Handwriting needs the word database, which is missing at %1.").arg(m_path);
    return QString();
}

bool Recognizer::load()
{
    if (isLoaded())
        return true;
    if (!m_error.isEmpty())
        return false; // failed once; the file will not mend itself mid-session
    m_error = quickCheck();
    if (!m_error.isEmpty())
        return false;
    if (!readModels())
        return false;
    readUsage();
    return true;
}

bool Recognizer::readModels()
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK
        || sqlite3_prepare_v2(db, "SELECT character, medians FROM strokes", -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = QStringLiteral("The word database %1 has no stroke data for handwriting: %2")
                      .arg(m_path, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return false;
    }
    std::vector<Model> models;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        Model model;
        model.character = columnText(stmt, 0);
        const char *medians = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
        if (medians)
            model.shape = strokematch::shapeOf(decodeMedians(medians, sqlite3_column_bytes(stmt, 1)));
        if (model.character.isEmpty() || model.shape.strokes.empty())
            continue; // a malformed row costs one character, not the pad
        model.grid = strokematch::gridOf(model.shape);
        models.push_back(std::move(model));
    }
    if (step != SQLITE_DONE || models.empty()) {
        m_error = QStringLiteral("The stroke data of %1 cannot be read: %2")
                      .arg(m_path, step != SQLITE_DONE ? QString::fromUtf8(sqlite3_errmsg(db))
                                                       : QStringLiteral("no characters"));
        models.clear();
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    m_models = std::move(models);
    return isLoaded();
}

// How common each character is (its best word rank as a one-character
// word) and in which script it is written. Without the dictionary table
// every character counts the same.
void Recognizer::readUsage()
{
    struct Usage
    {
        qint64 rank = 0;
        bool simplified = false;
        bool traditional = false;
    };
    QHash<QString, Usage> usage;
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT simplified, traditional, word_rank FROM words "
                                  "WHERE length(simplified) = 1", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString simplified = columnText(stmt, 0);
            const QString traditional = columnText(stmt, 1);
            const qint64 rank = sqlite3_column_int64(stmt, 2);
            for (const QString &character : {simplified, traditional}) {
                Usage &entry = usage[character];
                if (rank > 0 && (entry.rank == 0 || rank < entry.rank))
                    entry.rank = rank;
            }
            usage[simplified].simplified = true;
            usage[traditional].traditional = true;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (usage.isEmpty())
        return;
    for (Model &model : m_models) {
        const auto found = usage.constFind(model.character);
        if (found == usage.cend())
            continue;
        if (found->rank > 0)
            model.commonness = float(std::max(0.0, 1.0 - std::log10(double(found->rank)) / 4.5));
        model.simplified = found->simplified;
        model.traditional = found->traditional;
    }
}

std::vector<Recognizer::Near> Recognizer::nearest(const strokematch::Shape &drawn, bool traditional) const
{
    const int n = int(drawn.strokes.size());
    const strokematch::Grid grid = strokematch::gridOf(drawn);
    std::vector<Near> near;
    for (const Model &model : m_models) {
        const int m = int(model.shape.strokes.size());
        if (m < n - kMoreStrokes || m > n + kFewerStrokes)
            continue;
        near.push_back({strokematch::gridDistance(grid, model.grid) + kPerStrokeOfDifference * float(std::abs(m - n)),
                        &model});
    }
    const auto byCost = [](const Near &a, const Near &b) { return a.cost < b.cost; };
    const size_t shortlist = std::min(near.size(), size_t(kShortlist));
    std::partial_sort(near.begin(), near.begin() + long(shortlist), near.end(), byCost);
    near.resize(shortlist);

    inParallel(near.size(), [&](size_t i) { near[i].cost = strokematch::quickCost(drawn, near[i].model->shape); });
    const size_t finalists = std::min(near.size(), size_t(kFinalists));
    std::partial_sort(near.begin(), near.begin() + long(finalists), near.end(), byCost);
    near.resize(finalists);

    inParallel(near.size(), [&](size_t i) {
        const Model &model = *near[i].model;
        const bool otherScript = traditional ? !model.traditional : !model.simplified;
        near[i].cost = strokematch::matchCost(drawn, model.shape) - kCommonnessBonus * model.commonness
                       + (otherScript ? kOtherScript : 0.0f);
    });
    std::sort(near.begin(), near.end(), byCost);
    return near;
}

QList<Candidate> Recognizer::classify(const Strokes &strokes, int count, bool traditional)
{
    QList<Candidate> candidates;
    if (strokes.empty() || count <= 0 || !load())
        return candidates;
    const std::vector<std::vector<Point>> points = strokematch::pointsOf(strokes);
    const strokematch::Shape drawn = strokematch::shapeOf(points);
    if (drawn.strokes.empty())
        return candidates;
    std::vector<Near> near = nearest(drawn, traditional);
    // Read a second time with strokes that go on where the last one ended
    // taken as one; the better reading of each character counts.
    const strokematch::Shape chained = strokematch::shapeOf(strokematch::chainedAtTurns(points));
    if (chained.strokes.size() < drawn.strokes.size()) {
        const float lifted = kPerLiftAtATurn * float(drawn.strokes.size() - chained.strokes.size());
        for (Near entry : nearest(chained, traditional)) {
            entry.cost += lifted;
            near.push_back(entry);
        }
        std::stable_sort(near.begin(), near.end(), [](const Near &a, const Near &b) { return a.cost < b.cost; });
    }
    QSet<const Model *> seen;
    for (const Near &entry : near) {
        if (candidates.size() == count)
            break;
        if (seen.contains(entry.model))
            continue;
        seen.insert(entry.model);
        candidates.append(Candidate{entry.model->character, 1.0f / (1.0f + std::max(0.0f, entry.cost))});
    }
    return candidates;
}
