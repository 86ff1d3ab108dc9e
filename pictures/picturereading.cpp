/*
 * Reads the text in pictures on a thread of its own and gives the scene that text, its words with
 * boxes and dictionary entries, and the picture itself. PictureReading, on the GUI thread, queues
 * calls to PictureWorker, whose signals come back queued as well. Each request carries a number,
 * and an answer whose number is no longer m_lastRequest is dropped. While the thread runs, the
 * atomic cancel flag is the one part of the worker the GUI thread touches directly.
 */
#include "picturereading.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QVariantMap>

#include <sqlite3.h>

#include <cmath>

#include "picturefile.h"
#include "rankedsearch.h"
#include "wordboxes.h"

PictureWorker::PictureWorker(const QString &wordsDatabasePath) : m_wordsDatabasePath(wordsDatabasePath)
{
}

PictureWorker::~PictureWorker()
{
    // m_search was built on m_db, and sqlite3_close() refuses to close while a statement is open,
    // so both go before the connection.
    m_search.reset();
    sqlite3_finalize(m_entry);
    if (m_db)
        sqlite3_close(m_db);
}

bool PictureWorker::openDictionary()
{
    // Opened on first use, so on the pictures thread. SQLite normally leaves a handle even when
    // opening fails; m_db then stays set with m_search null, and later calls answer false without
    // trying again.
    if (m_db)
        return m_search && m_search->available();
    const QByteArray path = m_wordsDatabasePath.toUtf8();
    if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    m_search = std::make_unique<RankedSearch>(m_db);
    // Databases made without the HSK list show no level.
    static const char *const statements[] = {
        "SELECT traditional, simplified, pinyin, tone_nums, english, "
        "coalesce((SELECT level FROM hsk_entries WHERE word_rowid = words.rowid), 0) FROM words WHERE rowid = ?1",
        "SELECT traditional, simplified, pinyin, tone_nums, english, 0 FROM words WHERE rowid = ?1",
    };
    // The first statement that prepares is kept: without an hsk_entries table the first fails, and
    // the second gives level 0 in the same column. If neither prepares, m_entry stays null and
    // entryOf() gives bare entries.
    for (const char *sql : statements) {
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_entry, nullptr) == SQLITE_OK)
            break;
    }
    return m_search->available();
}

double PictureWorker::wordCost(QStringView word)
{
    if (!openDictionary())
        return word.size() == 1 ? 1.0 : -1.0;
    // As the search splits a sentence: frequency falls about as 1/rank.
    const int rank = m_search->headwordRank(word.toString());
    // The negative log of a 1/rank frequency, plus a fixed 3 for each word: rank 1 costs 3.0, rank
    // 1000 about 9.9. The fixed part makes two words dearer than one of similar rank.
    return rank > 0 ? 3.0 + std::log(double(rank)) : -1.0;
}

QVariantMap PictureWorker::entryOf(const QString &word)
{
    // wordsKey is replaced only when a row spelled exactly as the word is found, so the early
    // returns below still give a valid entry.
    QVariantMap entry{{QStringLiteral("text"), word}, {QStringLiteral("wordsKey"), -1}};
    if (!openDictionary() || !m_entry)
        return entry;
    const std::optional<SearchHit> hit = m_search->bestMatch(word, SearchMode::Chinese);
    if (!hit)
        return entry;
    sqlite3_bind_int(m_entry, 1, hit->wordsKey);
    if (sqlite3_step(m_entry) == SQLITE_ROW) {
        const auto text = [this](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_entry, column)));
        };
        // Only the word itself: a longer entry that merely starts so is no meaning of it.
        if (text(0) == word || text(1) == word) {
            entry.insert(QStringLiteral("wordsKey"), hit->wordsKey);
            entry.insert(QStringLiteral("traditional"), text(0));
            entry.insert(QStringLiteral("simplified"), text(1));
            entry.insert(QStringLiteral("pinyin"), text(2));
            entry.insert(QStringLiteral("toneNums"), text(3));
            entry.insert(QStringLiteral("english"), text(4));
            entry.insert(QStringLiteral("hsk"), sqlite3_column_int(m_entry, 5));
        }
    }
    // The statement serves the next word too; left on its row, it would refuse the next bind.
    sqlite3_reset(m_entry);
    return entry;
}

void PictureWorker::recognize(quint64 request, const QImage &picture, int layout)
{
    // beginRequest() raised the flag to stop the reading before this one; left up, it would stop
    // this one too.
    cancel = false;
    RecognitionOptions options;
    options.layout = TextLayout(layout);
    options.cancel = &cancel;
    options.progress = [this, request](int percent) { emit progressed(request, percent); };
    options.wordCost = [this](QStringView word) { return wordCost(word); };
    const RecognizedPage page = m_recognizer.recognize(picture, options);
    QVariantList words;
    // A failed or cancelled reading goes out with no words, but the signal is still sent.
    if (page.error.isEmpty() && !page.cancelled) {
        const QList<WordBox> boxes = wordBoxes(page, [this](QStringView word) { return wordCost(word); });
        QHash<QString, QVariantMap> entries; // a word met again is looked up once
        for (const WordBox &box : boxes) {
            if (!entries.contains(box.word))
                entries.insert(box.word, entryOf(box.word));
            words.append(QVariantMap{{QStringLiteral("word"), box.word},
                                     {QStringLiteral("x"), box.box.x()},
                                     {QStringLiteral("y"), box.box.y()},
                                     {QStringLiteral("width"), box.box.width()},
                                     {QStringLiteral("height"), box.box.height()},
                                     {QStringLiteral("entry"), entries.value(box.word)}});
        }
    }
    emit recognized(request, page.text(), page.paragraphs(), words, page.vertical, page.error, page.cancelled);
}

void PictureWorker::recognizeFile(quint64 request, const QString &path, int layout)
{
    const LoadedPicture loaded = loadPicture(path);
    // Sent before the reading starts, so the picture can show while its text is still being read.
    // On a load error this is the request's only signal.
    emit pictureLoaded(request, loaded.image, loaded.error);
    if (loaded.error.isEmpty())
        recognize(request, loaded.image, layout);
}

PictureImageProvider::PictureImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void PictureImageProvider::setImage(const QImage &image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_image = image;
}

QImage PictureImageProvider::requestImage(const QString &, QSize *size, const QSize &requestedSize)
{
    QImage image;
    {
        // Only the copy is made under the lock: QImage shares its pixels, so that is cheap, and
        // the slower scaling below holds up no setImage().
        std::lock_guard<std::mutex> lock(m_mutex);
        image = m_image;
    }
    if (size)
        *size = image.size();
    // The scene may ask for a width or a height alone (the other 0); only
    // ever smaller, never enlarged.
    if (image.isNull())
        return image;
    // The width alone limits here: a 4000x3000 picture asked for as 800x0 becomes 800x600. Asked
    // for as 0x600, it falls to the next case, is fitted into 4000x600 and comes out the same.
    if (requestedSize.width() > 0 && requestedSize.width() < image.width()
        && (requestedSize.height() <= 0 || requestedSize.height() >= image.height()))
        return image.scaledToWidth(requestedSize.width(), Qt::SmoothTransformation);
    if (requestedSize.height() > 0 && requestedSize.height() < image.height())
        return image.scaled(requestedSize.width() > 0 ? requestedSize.width() : image.width(),
                            requestedSize.height(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

PictureReading::PictureReading(const QString &wordsDatabasePath)
    : m_provider(new PictureImageProvider), m_worker(new PictureWorker(wordsDatabasePath))
{
    TextRecognizer::available(&m_unavailableReason);
    m_worker->moveToThread(&m_thread);
    // The worker has no parent, as moveToThread() requires, and belongs to the pictures thread, so
    // the end of that thread deletes it, not the destructor.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &PictureWorker::pictureLoaded, this, &PictureReading::onPictureLoaded, Qt::QueuedConnection);
    connect(m_worker, &PictureWorker::progressed, this, &PictureReading::onProgressed, Qt::QueuedConnection);
    connect(m_worker, &PictureWorker::recognized, this, &PictureReading::onRecognized, Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("pictures"));
    m_thread.start();
}

PictureReading::~PictureReading()
{
    // The flag comes first so that a running reading can end early and let the thread quit. wait()
    // must return before m_thread is destroyed, as Qt aborts when a running QThread is.
    m_worker->cancel = true;
    m_thread.quit();
    m_thread.wait();
    if (!m_providerTaken)
        delete m_provider;
}

PictureImageProvider *PictureReading::takeImageProvider()
{
    // From here the destructor leaves the provider alone, but showPicture() goes on using the
    // pointer, so the new owner must keep it alive as long as pictures are shown.
    m_providerTaken = true;
    return m_provider;
}

void PictureReading::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    emit verticalChanged();
    if (!m_image.isNull())
        start();
}

void PictureReading::openFile(const QString &pathOrUrl)
{
    const QUrl url(pathOrUrl);
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
    if (!available()) {
        fail(m_unavailableReason);
        return;
    }
    const quint64 request = beginRequest();
    const int layout = int(m_vertical ? TextLayout::Vertical : TextLayout::Auto);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, request, path, layout] {
        worker->recognizeFile(request, path, layout);
    }, Qt::QueuedConnection);
}

void PictureReading::onPictureLoaded(quint64 request, const QImage &image, const QString &error)
{
    if (request != m_lastRequest)
        return;
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    // No start() here: recognizeFile() goes on to read the picture itself, under the same request.
    showPicture(image);
}

bool PictureReading::openClipboard()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) {
        fail(tr("The clipboard holds no picture."));
        return false;
    }
    openImage(image);
    return true;
}

void PictureReading::openImage(const QImage &image)
{
    const LoadedPicture checked = checkedPicture(image);
    if (!checked.error.isEmpty()) {
        fail(checked.error);
        return;
    }
    showPicture(checked.image);
    start();
}

void PictureReading::cancel()
{
    if (!m_busy)
        return;
    m_worker->cancel = true;
    ++m_lastRequest; // whatever comes back now is not shown
    m_busy = false;
    m_message = tr("Cancelled.");
    emit stateChanged();
}

quint64 PictureReading::beginRequest()
{
    m_text.clear();
    m_paragraphs.clear();
    m_words.clear();
    // The number, not the flag, keeps stale results out: the flag reaches a reading already under
    // way, while recognize() clears it on entry.
    m_worker->cancel = true; // an earlier picture still being read stops
    const quint64 request = ++m_lastRequest;
    m_busy = true;
    m_progress = 0;
    m_message.clear();
    emit progressChanged();
    emit stateChanged();
    return request;
}

void PictureReading::start()
{
    if (!available()) {
        m_text.clear();
        m_paragraphs.clear();
        m_words.clear();
        fail(m_unavailableReason);
        return;
    }
    const quint64 request = beginRequest();
    const int layout = int(m_vertical ? TextLayout::Vertical : TextLayout::Auto);
    // The lambda holds its own QImage, so m_image may be replaced while this one waits or is being
    // read.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, request, image = m_image, layout] {
        worker->recognize(request, image, layout);
    }, Qt::QueuedConnection);
}

void PictureReading::showPicture(const QImage &image)
{
    m_image = image;
    // The provider gets the image before the signal goes out, as the scene may ask for it at once;
    // requestImage() ignores the number in the name.
    m_provider->setImage(image);
    // A new name each time, so the scene's Image does not keep the last picture.
    m_imageSource = QUrl(QStringLiteral("image://picture/%1").arg(++m_pictureNumber));
    emit pictureChanged();
}

void PictureReading::fail(const QString &message)
{
    m_busy = false;
    m_message = message;
    emit stateChanged();
}

void PictureReading::onProgressed(quint64 request, int percent)
{
    if (request != m_lastRequest || percent == m_progress)
        return;
    m_progress = percent;
    emit progressChanged();
}

void PictureReading::onRecognized(quint64 request, const QString &text, const QString &paragraphs,
                                  const QVariantList &words, bool vertical, const QString &error, bool cancelled)
{
    // A cancelled reading changes nothing here: cancel() or beginRequest() has already set the
    // state.
    if (request != m_lastRequest || cancelled)
        return;
    m_busy = false;
    m_text = text;
    m_paragraphs = paragraphs;
    m_words = words;
    m_readVertically = vertical;
    m_message = !error.isEmpty() ? error : text.isEmpty() ? tr("No text found in this picture.") : QString();
    emit stateChanged();
}
