#ifndef TEXTRECOGNIZER_H
#define TEXTRECOGNIZER_H

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>

#include "segmenter.h"
#include "textstrips.h"

struct TessApi;

// What was read off a picture, in reading order: blocks of text (a speech
// bubble, a paragraph, a column run), each of lines. Boxes are in the
// picture's own pixels, whatever preparation the engine saw.
struct RecognizedLine
{
    QString text;
    // One box per UTF-16 unit of `text` (a surrogate pair's two share one;
    // a space between Latin words has an empty box).
    QList<QRect> boxes;
    QRect box;
    float confidence = 0; // 0-100, the engine's
};

struct RecognizedBlock
{
    QList<RecognizedLine> lines;
    QRect box;
};

struct RecognizedPage
{
    QList<RecognizedBlock> blocks;
    bool vertical = false;
    // Set when the work did not finish: cancelled, or the engine failed (with `error`).
    bool cancelled = false;
    QString error;

    // Lines in reading order, a blank line between blocks.
    QString text() const;
    // One paragraph a line, one per block: a block's lines joined as the
    // text runs on (a space only between Latin words), for reading.
    QString paragraphs() const;
    bool isEmpty() const;
};

enum class TextLayout { Auto, Horizontal, Vertical };
enum class TextScript { Simplified, Traditional };

struct RecognitionOptions
{
    TextLayout layout = TextLayout::Auto;
    TextScript script = TextScript::Simplified;
    // Set from another thread to stop early; the page then says cancelled.
    const std::atomic<bool> *cancel = nullptr;
    // 0-100, called on the recognising thread.
    std::function<void(int)> progress;
    // How common a word is (as the segmenter takes it): with it, of the
    // engine's readings the one that makes most sense as Chinese wins.
    WordCost wordCost;
};

// Reads Chinese (and the Latin letters and digits among it) off pictures
// with Tesseract. One instance per thread; the models load on first use of
// a script and layout and stay loaded.
class TextRecognizer
{
public:
    TextRecognizer();
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer &) = delete;
    TextRecognizer &operator=(const TextRecognizer &) = delete;

    // False when Tesseract or its Chinese models are missing; reason() says which.
    static bool available(QString *reason = nullptr);

    RecognizedPage recognize(const QImage &picture, const RecognitionOptions &options = {});

private:
    struct Engine;
    Engine *engineFor(TextScript script, bool vertical, int segmentation, QString *error);
    // Each strip (see textStrips()) read alone; a new block at each
    // paragraph's start.
    RecognizedPage recognizeStrips(Engine *engine, const QImage &grey, const QTransform &toSource,
                                   const QList<TextStrip> &strips, const RecognitionOptions &options);
    // Each column strip laid out as a row (see columnAsRow()) and read by
    // `engine`, a horizontal one; boxes go back onto the columns.
    RecognizedPage recognizeColumnsAsRows(Engine *engine, const QImage &grey, const QTransform &toSource,
                                          const QList<TextStrip> &strips, const RecognitionOptions &options);
    RecognizedPage recognizePrepared(Engine *engine, const QImage &grey, const QTransform &toSource,
                                     const RecognitionOptions &options);
    QList<Engine *> m_engines;
};

// Removes the spaces the engine puts between Chinese characters, keeping
// those between Latin words, and gives Chinese text its full-width commas,
// exclamation and question marks, colons and semicolons. Boxes follow their
// characters.
void joinChineseCharacters(RecognizedLine *line);

#endif // TEXTRECOGNIZER_H
