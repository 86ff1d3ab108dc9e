#include "recognizer.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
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

using strokematch::Point;

// "x,y x,y;x,y ..." in the source's box (1024 units, y up from -124 to 900).
std::vector<std::vector<Point>> decodeMedians(const QString &text)
{
    std::vector<std::vector<Point>> strokes;
    for (const QStringView stroke : QStringView(text).split(u';')) {
        std::vector<Point> points;
        for (const QStringView pair : stroke.split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype comma = pair.indexOf(u',');
            bool okX = false;
            bool okY = false;
            const float x = pair.left(comma).toFloat(&okX);
            const float y = pair.mid(comma + 1).toFloat(&okY);
            if (comma < 0 || !okX || !okY)
                return {};
            points.push_back(Point{x, 900 - y});
        }
        if (points.empty())
            return {};
        strokes.push_back(std::move(points));
    }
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
        model.shape = strokematch::shapeOf(decodeMedians(columnText(stmt, 1)));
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

QList<Candidate> Recognizer::classify(const Strokes &strokes, int count, bool traditional)
{
    QList<Candidate> candidates;
    if (strokes.empty() || count <= 0 || !load())
        return candidates;
    const strokematch::Shape drawn = strokematch::shapeOf(strokematch::pointsOf(strokes));
    if (drawn.strokes.empty())
        return candidates;
    const int n = int(drawn.strokes.size());
    const strokematch::Grid grid = strokematch::gridOf(drawn);

    struct Near
    {
        float cost;
        const Model *model;
    };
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

    for (Near &entry : near)
        entry.cost = strokematch::quickCost(drawn, entry.model->shape);
    const size_t finalists = std::min(near.size(), size_t(kFinalists));
    std::partial_sort(near.begin(), near.begin() + long(finalists), near.end(), byCost);
    near.resize(finalists);

    for (Near &entry : near) {
        const Model &model = *entry.model;
        const bool otherScript = traditional ? !model.traditional : !model.simplified;
        entry.cost = strokematch::matchCost(drawn, model.shape) - kCommonnessBonus * model.commonness
                     + (otherScript ? kOtherScript : 0.0f);
    }
    std::sort(near.begin(), near.end(), byCost);
    for (const Near &entry : near) {
        if (candidates.size() == count)
            break;
        candidates.append(Candidate{entry.model->character, 1.0f / (1.0f + std::max(0.0f, entry.cost))});
    }
    return candidates;
}
