#ifndef PICTUREREADING_H
#define PICTUREREADING_H

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QSize>
#include <QThread>
#include <QUrl>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <mutex>

#include "textrecognizer.h"

struct sqlite3;
struct sqlite3_stmt;
class RankedSearch;

// Runs on the pictures thread: reads a picture's text and boxes its words.
// Words are split as the search splits a sentence, by how common they are.
class PictureWorker : public QObject
{
    Q_OBJECT

public:
    explicit PictureWorker(const QString &wordsDatabasePath);
    ~PictureWorker() override;

    std::atomic<bool> cancel{false};

public slots:
    void recognize(quint64 request, const QImage &picture, int layout);
    // Decodes the file here, off the GUI thread (a large photo takes tens of
    // milliseconds), says so with pictureLoaded(), then reads it.
    void recognizeFile(quint64 request, const QString &path, int layout);

signals:
    // The decoded picture, or why there is none.
    void pictureLoaded(quint64 request, const QImage &picture, const QString &error);
    void progressed(quint64 request, int percent);
    // `words`: maps of "word", "x", "y", "width", "height" in the picture's
    // pixels, and "entry" (see entryOf()). `paragraphs`: the text for
    // reading, one paragraph a line.
    void recognized(quint64 request, const QString &text, const QString &paragraphs,
                    const QVariantList &words, bool vertical, const QString &error, bool cancelled);

private:
    bool openDictionary();
    double wordCost(QStringView word);
    // The entry a tap on the word opens, as the word card shows it:
    // wordsKey, traditional, simplified, pinyin, toneNums, english, hsk;
    // wordsKey -1 when no entry is written so.
    QVariantMap entryOf(const QString &word);

    QString m_wordsDatabasePath;
    TextRecognizer m_recognizer;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_entry = nullptr;
    std::unique_ptr<RankedSearch> m_search;
};

// Hands the picture being read to the scene's Image ("image://picture/N").
class PictureImageProvider : public QQuickImageProvider
{
public:
    PictureImageProvider();
    void setImage(const QImage &image);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    std::mutex m_mutex;
    QImage m_image;
};

// Text in pictures as the scene sees it (published as "pictures"): opens a
// picture (file, clipboard, drop), reads it on the pictures thread with
// progress and cancel, and keeps the text and the boxed words. Lives on the
// GUI thread.
class PictureReading : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QString unavailableReason READ unavailableReason CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY pictureChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY pictureChanged)
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
    Q_PROPERTY(QString paragraphs READ paragraphs NOTIFY stateChanged)
    Q_PROPERTY(QVariantList words READ words NOTIFY stateChanged)
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY verticalChanged)
    Q_PROPERTY(bool readVertically READ readVertically NOTIFY stateChanged)

public:
    explicit PictureReading(const QString &wordsDatabasePath);
    ~PictureReading() override;

    // Register before the scene loads; the engine owns it.
    PictureImageProvider *takeImageProvider();

    bool available() const { return m_unavailableReason.isEmpty(); }
    QString unavailableReason() const { return m_unavailableReason; }
    bool busy() const { return m_busy; }
    int progress() const { return m_progress; }
    QString message() const { return m_message; }
    QUrl imageSource() const { return m_imageSource; }
    QSize imageSize() const { return m_image.size(); }
    // Lines in reading order, a blank line between blocks.
    QString text() const { return m_text; }
    // The same text for reading: one paragraph a line, one per block.
    QString paragraphs() const { return m_paragraphs; }
    QVariantList words() const { return m_words; }
    // Set: read the picture as columns, right to left; unset: decide from the picture.
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    // How the shown reading was read.
    bool readVertically() const { return m_readVertically; }

    // A file path or file: URL.
    Q_INVOKABLE void openFile(const QString &pathOrUrl);
    // The picture on the clipboard; false when it holds none.
    Q_INVOKABLE bool openClipboard();
    Q_INVOKABLE void openImage(const QImage &image);
    Q_INVOKABLE void cancel();

signals:
    void stateChanged();
    void progressChanged();
    void pictureChanged();
    void verticalChanged();

private:
    void start();
    // A new request: an earlier one still running stops, its result unshown.
    quint64 beginRequest();
    void showPicture(const QImage &image);
    void onPictureLoaded(quint64 request, const QImage &image, const QString &error);
    void fail(const QString &message);
    void onProgressed(quint64 request, int percent);
    void onRecognized(quint64 request, const QString &text, const QString &paragraphs,
                      const QVariantList &words, bool vertical, const QString &error, bool cancelled);

    QString m_unavailableReason;
    bool m_busy = false;
    int m_progress = 0;
    QString m_message;
    QImage m_image;
    QUrl m_imageSource;
    int m_pictureNumber = 0;
    QString m_text;
    QString m_paragraphs;
    QVariantList m_words;
    bool m_vertical = false;
    bool m_readVertically = false;
    quint64 m_lastRequest = 0;
    PictureImageProvider *m_provider = nullptr;
    bool m_providerTaken = false;
    PictureWorker *m_worker = nullptr;
    QThread m_thread;
};

#endif // PICTUREREADING_H
