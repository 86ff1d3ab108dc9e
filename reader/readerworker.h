#ifndef READER_READERWORKER_H
#define READER_READERWORKER_H

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

#include "annotation.h"

class Lexicon;

// The reader's worker: loads the dictionary's headwords once, then decodes
// files, splits texts and converts scripts, one request at a time, on its
// own thread. Everything it sends back is plain data.
class ReaderWorker : public QObject
{
    Q_OBJECT

public:
    explicit ReaderWorker(const QString &wordsDbPath);
    ~ReaderWorker() override;

public slots:
    // Loads the headwords now, so the first text is split without waiting for them.
    void warmUp();
    void readFile(int request, const QString &path);
    void annotate(int request, const QString &text, const QVector<WordSpan> &spans, int script);

signals:
    void fileRead(int request, const QString &title, const QString &text, const QString &error);
    // `shown` is the text in the asked script (or empty: as written). With
    // a text, `error` says why some words came without their entries.
    void annotated(int request, std::shared_ptr<const AnnotatedText> text, const QString &shown,
                   const QString &error);

private:
    const Lexicon *lexicon(QString *error);

    const QString m_wordsDbPath;
    std::unique_ptr<Lexicon> m_lexicon;
};

Q_DECLARE_METATYPE(std::shared_ptr<const AnnotatedText>)

#endif // READER_READERWORKER_H
