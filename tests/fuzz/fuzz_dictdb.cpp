// Full-text terms through the engine's real statements: one engine on the
// fixture database, each input searched as English and as Chinese through
// queued calls, exactly as the scene sends them.
#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>

#include <atomic>

#include "dictdb.h"
#include "fuzzinput.h"
#include "searchresult.h"

namespace {

DictDb *engine = nullptr;
std::atomic<int> searchErrors{0};

void countSearchErrors(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("search error")))
        ++searchErrors;
}

// Returns once every request queued so far has run and what it emitted has
// been delivered here.
void drainEngine()
{
    QEventLoop loop;
    QMetaObject::invokeMethod(engine, [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    loop.exec();
}

int search(const char *slot, const QString &text)
{
    searchErrors = 0;
    QMetaObject::invokeMethod(engine, slot, Qt::QueuedConnection, Q_ARG(QString, text));
    drainEngine();
    FUZZ_CHECK(!engine->searchInProgress());
    QObjectListModel *results = engine->resultModel();
    for (int i = 0; i < results->count(); ++i)
        FUZZ_CHECK(qobject_cast<SearchResult *>(results->get(i)) != nullptr);
    return results->count();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_dictdb";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    qInstallMessageHandler(countSearchErrors);
    engine = new DictDb(QStringLiteral(PB_FIXTURE_DB));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Plain words, plain pinyin and plain characters are never a syntax
    // error: an empty list for them would be a silent wrong answer.
    static const QRegularExpression plainWords(QStringLiteral("^[a-z ]*$"));
    static const QRegularExpression plainPinyin(QStringLiteral("^[a-z1-5]*$"));
    static const QRegularExpression plainCharacters(QStringLiteral("^[\\x{4e00}-\\x{9fa5}]+$"));

    const QString text = fuzzText(data, size);

    const int english = search("onMatchEnglishAsync", text);
    if (text.size() <= 2)
        FUZZ_CHECK(english <= 50);
    if (text.contains(plainWords))
        FUZZ_CHECK(searchErrors == 0);

    search("onMatchChineseAsync", text);
    if (text.contains(plainPinyin) || text.contains(plainCharacters))
        FUZZ_CHECK(searchErrors == 0);
    return 0;
}
