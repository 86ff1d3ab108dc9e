// Query reading and sentence splitting, then the whole ranked search on the
// fixture database: nothing the user types may crash it, reach the
// full-text syntax, or split a sentence into pieces that do not add up.
#include <sqlite3.h>

#include "fuzzinput.h"
#include "queryplan.h"
#include "rankedsearch.h"
#include "searchtext.h"
#include "segmenter.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // A statement that fails is a finding: the search must never feed it bad text.
    if (message.startsWith(QLatin1String("search error"))) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

RankedSearch &search()
{
    static sqlite3 *db = [] {
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(PB_FIXTURE_DB, &handle, SQLITE_OPEN_READONLY, nullptr);
        return handle;
    }();
    static RankedSearch ranked(db);
    return ranked;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    const QString text = fuzzText(data, size);

    for (SearchMode mode : {SearchMode::Auto, SearchMode::English, SearchMode::Chinese}) {
        const QueryPlan plan = planQuery(text, mode);
        FUZZ_CHECK(!plan.tonelessPinyin.contains(QLatin1Char(' ')));
        FUZZ_CHECK(plan.characters.isEmpty() || plan.english.isEmpty());
        if (mode == SearchMode::English)
            FUZZ_CHECK(plan.tonelessPinyin.isEmpty());
        if (mode == SearchMode::Chinese)
            FUZZ_CHECK(plan.english.isEmpty());
        const QList<SearchHit> hits = search().search(text, mode, 20);
        FUZZ_CHECK(hits.size() <= 20);
    }

    const PinyinReading reading = readPinyin(text);
    if (reading.valid)
        FUZZ_CHECK(!reading.syllables.isEmpty());

    // The pieces cover the text exactly, in order.
    const QList<Segment> pieces = segmentText(text, [](QStringView word) {
        return word.size() == 2 ? 1.0 : -1.0;
    });
    int covered = 0;
    for (const Segment &piece : pieces) {
        FUZZ_CHECK(piece.start == covered && piece.length > 0);
        covered += piece.length;
    }
    FUZZ_CHECK(covered == text.size());
    return 0;
}
