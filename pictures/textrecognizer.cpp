#include "textrecognizer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "characterboxes.h"
#include "pictureprep.h"
#include "tesseractlibrary.h"

struct TextRecognizer::Engine
{
    TessApi *api = nullptr;
    TextScript script = TextScript::Simplified;
    bool vertical = false;
    int segmentation = TesseractLibrary::AutoSegmentation;
};

namespace {

// Below this mean confidence the other layout is tried too.
constexpr float kConfidentEnough = 70.f;
constexpr int kFewCharacters = 4;

const TesseractLibrary &tess()
{
    return TesseractLibrary::instance();
}

QString modelName(TextScript script, bool vertical)
{
    QString name = script == TextScript::Traditional ? QStringLiteral("chi_tra") : QStringLiteral("chi_sim");
    if (vertical)
        name += QLatin1String("_vert");
    return name;
}

QString modelPackage(TextScript script, bool vertical)
{
    return QStringLiteral("tesseract-ocr-") + modelName(script, vertical).replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Where Tesseract itself looks when given no folder, on Debian.
QStringList modelFolders()
{
    const QByteArray chosen = tess().dataPath();
    if (!chosen.isEmpty())
        return {QString::fromLocal8Bit(chosen)};
    QStringList folders;
    const QByteArray prefix = qgetenv("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        folders << QString::fromLocal8Bit(prefix);
    folders << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
            << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata");
    return folders;
}

bool hasModel(const QString &name)
{
    for (const QString &folder : modelFolders()) {
        if (QFileInfo(QDir(folder).filePath(name + QLatin1String(".traineddata"))).isFile())
            return true;
    }
    return false;
}

bool isChinese(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x3400 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) || c.isSurrogate()
        || (u >= 0x3000 && u <= 0x303f) || (u >= 0xff00 && u <= 0xffef);
}

struct MonitorContext
{
    const RecognitionOptions *options = nullptr;
    const TesseractLibrary *library = nullptr;
};

bool cancelRequested(void *context, int)
{
    const auto *c = static_cast<MonitorContext *>(context);
    return c->options->cancel && c->options->cancel->load();
}

bool progressed(TessMonitor *monitor, int, int, int, int)
{
    const auto *c = static_cast<MonitorContext *>(tess().monitorGetCancelThis(monitor));
    if (c && c->options->progress)
        c->options->progress(tess().monitorGetProgress(monitor));
    return true;
}

float meanConfidence(const RecognizedPage &page, int *characters)
{
    double sum = 0;
    int n = 0;
    for (const RecognizedBlock &block : page.blocks) {
        for (const RecognizedLine &line : block.lines) {
            sum += double(line.confidence) * line.text.size();
            n += line.text.size();
        }
    }
    *characters = n;
    return n ? float(sum / n) : 0.f;
}

// Reads the engine's result symbol by symbol: blocks and lines as it found
// them, each character placed on the line's own ink, boxes mapped back onto
// the source picture.
class ResultReader
{
public:
    ResultReader(TessIter *iterator, const QImage &grey, const QTransform &toSource, bool vertical)
        : m_iterator(iterator), m_grey(grey), m_toSource(toSource), m_vertical(vertical) {}

    RecognizedPage read()
    {
        RecognizedPage page;
        if (!m_iterator)
            return page;
        do {
            const TessPageIter *position = tess().pageIterator(m_iterator);
            if (tess().isAtBeginningOf(position, TesseractLibrary::Block) || page.blocks.isEmpty())
                page.blocks.append(RecognizedBlock());
            RecognizedBlock &block = page.blocks.last();
            if (tess().isAtBeginningOf(position, TesseractLibrary::TextLine) || block.lines.isEmpty()) {
                block.lines.append(RecognizedLine());
                m_symbols.push_back(0);
            }
            const bool wordStart = tess().isAtBeginningOf(position, TesseractLibrary::Word);
            appendSymbol(&block.lines.last(), position, wordStart);
        } while (tess().next(m_iterator, TesseractLibrary::Symbol));
        finish(&page);
        return page;
    }

private:
    void appendSymbol(RecognizedLine *line, const TessPageIter *position, bool wordStart)
    {
        char *utf8 = tess().text(m_iterator, TesseractLibrary::Symbol);
        if (!utf8)
            return;
        const QString symbol = QString::fromUtf8(utf8).trimmed();
        tess().deleteText(utf8);
        if (symbol.isEmpty())
            return;
        int left = 0, top = 0, right = 0, bottom = 0;
        tess().boundingBox(position, TesseractLibrary::Symbol, &left, &top, &right, &bottom);
        const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
        // Latin words keep their space; Chinese is written without.
        if (wordStart && !line->text.isEmpty() && !isChinese(line->text.back())
            && !isChinese(symbol.front())) {
            line->text += QLatin1Char(' ');
            line->boxes.append(QRect());
        }
        line->text += symbol;
        for (int i = 0; i < symbol.size(); ++i)
            line->boxes.append(box);
        line->box |= box;
        // The sum for now; finish() makes it the mean.
        line->confidence += tess().confidence(m_iterator, TesseractLibrary::Symbol);
        ++m_symbols.back();
    }

    void finish(RecognizedPage *page)
    {
        const int threshold = otsuThreshold(m_grey);
        size_t n = 0;
        for (RecognizedBlock &block : page->blocks) {
            for (RecognizedLine &line : block.lines) {
                const int symbols = m_symbols[n++];
                line.confidence = symbols > 0 ? line.confidence / symbols : 0;
                joinChineseCharacters(&line);
                refineCharacterBoxes(m_grey, threshold, line.text, line.box, m_vertical, &line.boxes);
                for (QRect &box : line.boxes) {
                    if (!box.isNull())
                        box = m_toSource.mapRect(box);
                }
                line.box = m_toSource.mapRect(line.box);
                block.box |= line.box;
            }
            block.lines.removeIf([](const RecognizedLine &line) { return line.text.isEmpty(); });
        }
        page->blocks.removeIf([](const RecognizedBlock &block) { return block.lines.isEmpty(); });
    }

    TessIter *m_iterator;
    const QImage &m_grey;
    QTransform m_toSource;
    bool m_vertical;
    std::vector<int> m_symbols; // per line, in order
};

// Blocks of rows read top to bottom. The engine reads a page's blocks column
// by column, which is right for an article but not for a chat, whose bubbles
// sit left and right in turn: blocks whose heights overlap form a band (the
// columns of an article, side by side) and keep the engine's order; bands go
// top to bottom.
void orderBlocksTopToBottom(RecognizedPage *page)
{
    const int n = int(page->blocks.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return page->blocks.at(a).box.top() < page->blocks.at(b).box.top();
    });
    // Bands over the blocks sorted by top; each band's blocks in the engine's order.
    QList<RecognizedBlock> ordered;
    for (int i = 0; i < n;) {
        int bottom = page->blocks.at(order[i]).box.bottom();
        int j = i + 1;
        while (j < n && page->blocks.at(order[j]).box.top() < bottom) {
            bottom = std::max(bottom, page->blocks.at(order[j]).box.bottom());
            ++j;
        }
        std::vector<int> band(order.begin() + i, order.begin() + j);
        std::sort(band.begin(), band.end());
        for (int k : band)
            ordered.append(page->blocks.at(k));
        i = j;
    }
    page->blocks = ordered;
}

struct Attempt
{
    const QImage *image;
    bool vertical;
    int segmentation;
};

int segmentationFor(bool vertical)
{
    return vertical ? TesseractLibrary::VerticalBlock : TesseractLibrary::AutoSegmentation;
}

} // namespace

QString RecognizedPage::text() const
{
    QStringList parts;
    for (const RecognizedBlock &block : blocks) {
        QStringList lines;
        for (const RecognizedLine &line : block.lines)
            lines << line.text;
        parts << lines.join(QLatin1Char('\n'));
    }
    return parts.join(QLatin1String("\n\n"));
}

QString RecognizedPage::paragraphs() const
{
    QStringList parts;
    for (const RecognizedBlock &block : blocks) {
        QString paragraph;
        for (const RecognizedLine &line : block.lines) {
            const QString text = line.text.trimmed();
            if (text.isEmpty())
                continue;
            if (!paragraph.isEmpty() && !isChinese(paragraph.back()) && !isChinese(text.front()))
                paragraph += QLatin1Char(' ');
            paragraph += text;
        }
        if (!paragraph.isEmpty())
            parts << paragraph;
    }
    return parts.join(QLatin1Char('\n'));
}

bool RecognizedPage::isEmpty() const
{
    return blocks.isEmpty();
}

void joinChineseCharacters(RecognizedLine *line)
{
    for (int i = line->text.size() - 2; i > 0; --i) {
        if (line->text.at(i).isSpace()
            && (isChinese(line->text.at(i - 1)) || isChinese(line->text.at(i + 1)))) {
            line->text.remove(i, 1);
            line->boxes.removeAt(i);
        }
    }
    // The engine often reads Chinese text's full-width marks as ASCII ones;
    // after a Chinese character they are the full-width ones ("你好!" is 你好！).
    static const QString ascii = QStringLiteral(",!?:;");
    static const QString wide = QStringLiteral("，！？：；");
    for (int i = 1; i < line->text.size(); ++i) {
        const int mark = ascii.indexOf(line->text.at(i));
        if (mark >= 0 && isChinese(line->text.at(i - 1)))
            line->text[i] = wide.at(mark);
    }
}

TextRecognizer::TextRecognizer() = default;

TextRecognizer::~TextRecognizer()
{
    for (Engine *engine : m_engines) {
        tess().end(engine->api);
        tess().destroy(engine->api);
        delete engine;
    }
}

bool TextRecognizer::available(QString *reason)
{
    if (!tess().loaded()) {
        if (reason)
            *reason = tess().unavailableReason();
        return false;
    }
    if (!hasModel(modelName(TextScript::Simplified, false))) {
        if (reason)
            *reason = QStringLiteral("Text recognition needs Tesseract's Chinese models "
                                     "(package %1), which are not installed.")
                          .arg(modelPackage(TextScript::Simplified, false));
        return false;
    }
    return true;
}

TextRecognizer::Engine *TextRecognizer::engineFor(TextScript script, bool vertical, int segmentation,
                                                  QString *error)
{
    for (Engine *engine : m_engines) {
        if (engine->script == script && engine->vertical == vertical && engine->segmentation == segmentation)
            return engine;
    }
    const QString model = modelName(script, vertical);
    if (!hasModel(model)) {
        *error = QStringLiteral("Tesseract's model %1 is not installed (package %2).")
                     .arg(model, modelPackage(script, vertical));
        return nullptr;
    }
    TessApi *api = tess().create();
    const QByteArray folder = tess().dataPath();
    if (tess().init(api, folder.isEmpty() ? nullptr : folder.constData(), model.toLatin1().constData()) != 0) {
        tess().destroy(api);
        *error = QStringLiteral("Tesseract could not load its model %1.").arg(model);
        return nullptr;
    }
    // The picture's text size is set by the preparation; this only keeps the
    // engine from guessing a resolution (and saying so on stderr).
    tess().setVariable(api, "debug_file", "/dev/null");
    tess().setPageSegMode(api, segmentation);
    auto *engine = new Engine{api, script, vertical, segmentation};
    m_engines.append(engine);
    return engine;
}

RecognizedPage TextRecognizer::recognizePrepared(Engine *engine, const QImage &grey,
                                                 const QTransform &toSource,
                                                 const RecognitionOptions &options)
{
    tess().setImage(engine->api, grey.constBits(), grey.width(), grey.height(), 1,
                    int(grey.bytesPerLine()));
    tess().setSourceResolution(engine->api, 300);
    MonitorContext context{&options, &tess()};
    TessMonitor *monitor = tess().monitorCreate();
    tess().monitorSetCancelFunc(monitor, cancelRequested);
    tess().monitorSetCancelThis(monitor, &context);
    tess().monitorSetProgressFunc(monitor, progressed);
    const int status = tess().recognize(engine->api, monitor);
    tess().monitorDelete(monitor);

    RecognizedPage page;
    page.vertical = engine->vertical;
    if (options.cancel && options.cancel->load()) {
        page.cancelled = true;
        return page;
    }
    if (status != 0) {
        page.error = QStringLiteral("Tesseract could not read the picture.");
        return page;
    }
    TessIter *iterator = tess().iterator(engine->api);
    page = ResultReader(iterator, grey, toSource, engine->vertical).read();
    page.vertical = engine->vertical;
    if (!page.vertical)
        orderBlocksTopToBottom(&page);
    if (iterator)
        tess().iteratorDelete(iterator);
    return page;
}

RecognizedPage TextRecognizer::recognize(const QImage &picture, const RecognitionOptions &options)
{
    RecognizedPage page;
    QString reason;
    if (!available(&reason)) {
        page.error = reason;
        return page;
    }
    if (picture.isNull() || picture.width() < 4 || picture.height() < 4)
        return page;
    const PreparedPicture prepared = prepareForRecognition(picture);
    const bool vertical = options.layout == TextLayout::Vertical
                          || (options.layout == TextLayout::Auto && prepared.columns);
    // The usual reading first; when the engine is unsure of it, other ways of
    // reading the same picture, and the surest reading wins.
    std::vector<Attempt> attempts = {{&prepared.image, vertical, segmentationFor(vertical)}};
    QImage brightText;
    if (options.layout != TextLayout::Vertical)
        attempts.push_back({&prepared.image, false, TesseractLibrary::SingleBlock});
    if (options.layout == TextLayout::Auto)
        attempts.push_back({&prepared.image, !vertical, segmentationFor(!vertical)});
    if (!prepared.textLayer)
        attempts.push_back({&brightText, vertical, segmentationFor(vertical)});

    float bestScore = -1;
    for (size_t i = 0; i < attempts.size(); ++i) {
        const Attempt &attempt = attempts[i];
        if (attempt.image == &brightText && brightText.isNull()) {
            brightText = brightTextOnly(prepared.image);
            if (brightText.isNull())
                continue;
        }
        Engine *engine = engineFor(options.script, attempt.vertical, attempt.segmentation,
                                   i == 0 ? &page.error : &reason);
        if (!engine)
            continue;
        RecognizedPage reading = recognizePrepared(engine, *attempt.image, prepared.toSource, options);
        if (reading.cancelled)
            return reading;
        int characters = 0;
        const float confidence = meanConfidence(reading, &characters);
        const float score = confidence * characters;
        if (reading.error.isEmpty() && score > bestScore) {
            bestScore = score;
            page = reading;
        }
        // A sure reading of a few characters ends the search; one or two
        // sure characters are as often a stray mark read well.
        if (characters >= kFewCharacters && confidence >= kConfidentEnough)
            break;
    }
    return page;
}
