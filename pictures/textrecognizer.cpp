#include "textrecognizer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "columnrows.h"
#include "engineresult.h"
#include "readingchoice.h"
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
// A reading that mostly falls into words is Chinese read right.
constexpr double kSenseEnough = 0.7;
// A line the engine reads only part of is read again at these sizes.
constexpr double kStripRetryScales[] = {1.5, 0.7};
// ... and leaves no column or line of ink unread.
constexpr double kInkReadEnough = 0.85;
// The weight of a reading of rows when the picture's ink stands in columns.
constexpr double kAcrossColumnsWeight = 0.9;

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

struct Attempt
{
    const PreparedPicture *prepared;
    bool vertical;
    int segmentation;
    const QList<TextStrip> *strips = nullptr; // each line of the picture read alone
    bool columnsAsRows = false; // the strips are columns, each read as a row
};

// A column read as a row: its characters with boxes on the column's ink.
RecognizedLine columnLine(const RecognizedPage &read, const ColumnAsRow &row, const QTransform &toSource)
{
    RecognizedLine column;
    double confidence = 0;
    int characters = 0;
    for (const RecognizedBlock &block : read.blocks) {
        for (const RecognizedLine &line : block.lines) {
            column.text += line.text;
            for (const QRect &box : line.boxes) {
                const QRect onColumn = box.isNull() ? QRect()
                                                    : toSource.mapRect(row.characters.at(row.slotAt(box.center().x())));
                column.boxes.append(onColumn);
                column.box |= onColumn;
            }
            confidence += double(line.confidence) * line.text.size();
            characters += int(line.text.size());
        }
    }
    column.confidence = characters > 0 ? float(confidence / characters) : 0.f;
    return column;
}

// Whether most strips are clearly taller than wide, as columns of text are.
bool standTall(const QList<TextStrip> &strips)
{
    int tall = 0;
    for (const TextStrip &strip : strips)
        tall += strip.rect.height() * 2 >= strip.rect.width() * 3 ? 1 : 0;
    return tall * 2 > strips.size();
}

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
            if (!paragraph.isEmpty() && !isChineseText(paragraph.back()) && !isChineseText(text.front()))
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
            && (isChineseText(line->text.at(i - 1)) || isChineseText(line->text.at(i + 1)))) {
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
        if (mark >= 0 && isChineseText(line->text.at(i - 1)))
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
    tess().singleThreaded();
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
    page = readEngineResult(iterator, grey, toSource, engine->vertical);
    dropLinesReadTwice(&page);
    page.vertical = engine->vertical;
    if (!page.vertical)
        orderBlocksTopToBottom(&page);
    if (iterator)
        tess().iteratorDelete(iterator);
    return page;
}

RecognizedPage TextRecognizer::recognizeStrips(Engine *engine, const QImage &grey, const QTransform &toSource,
                                               const QList<TextStrip> &strips, const RecognitionOptions &options)
{
    RecognizedPage page;
    page.vertical = engine->vertical;
    const auto worth = [&](const RecognizedPage &reading, const QImage &image, const QTransform &to) {
        return worthOf(reading, image, to, options.wordCost);
    };
    for (const TextStrip &strip : strips) {
        const QImage part = grey.copy(strip.rect);
        const QTransform stripToSource = QTransform::fromTranslate(strip.rect.x(), strip.rect.y()) * toSource;
        RecognizedPage line = recognizePrepared(engine, part, stripToSource, options);
        // At some sizes the engine finds nothing, or only part, in a clean
        // line; at another it reads it all.
        ReadingWorth best = worth(line, part, stripToSource);
        for (double scale : kStripRetryScales) {
            if (line.cancelled || !line.error.isEmpty() || best.inkRead >= kInkReadEnough)
                break;
            const QImage resized = part.scaled(part.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QTransform resizedToSource = QTransform::fromScale(1 / scale, 1 / scale) * stripToSource;
            RecognizedPage again = recognizePrepared(engine, resized, resizedToSource, options);
            const ReadingWorth w = worth(again, resized, resizedToSource);
            if (again.cancelled || !again.error.isEmpty() || w.score() > best.score()) {
                line = again;
                best = w;
            }
        }
        if (line.cancelled || !line.error.isEmpty())
            return line;
        if (page.blocks.isEmpty() || strip.paragraphStart)
            page.blocks.append(RecognizedBlock());
        RecognizedBlock &block = page.blocks.last();
        for (const RecognizedBlock &part : std::as_const(line.blocks)) {
            block.lines += part.lines;
            block.box |= part.box;
        }
    }
    page.blocks.removeIf([](const RecognizedBlock &block) { return block.lines.isEmpty(); });
    return page;
}

RecognizedPage TextRecognizer::recognizeColumnsAsRows(Engine *engine, const QImage &grey,
                                                      const QTransform &toSource, const QList<TextStrip> &strips,
                                                      const RecognitionOptions &options)
{
    RecognizedPage page;
    page.vertical = true;
    const int threshold = otsuThreshold(grey);
    for (const TextStrip &strip : strips) {
        const ColumnAsRow row = columnAsRow(grey, threshold, strip.rect);
        if (row.image.isNull())
            continue;
        const RecognizedPage read = recognizePrepared(engine, row.image, QTransform(), options);
        if (read.cancelled || !read.error.isEmpty())
            return read;
        const RecognizedLine column = columnLine(read, row, toSource);
        if (column.text.isEmpty())
            continue;
        if (page.blocks.isEmpty() || strip.paragraphStart)
            page.blocks.append(RecognizedBlock());
        page.blocks.last().lines.append(column);
        page.blocks.last().box |= column.box;
    }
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
    std::vector<Attempt> attempts;
    // Line by line: columns with the vertical model; rows as single lines.
    const QList<TextStrip> strips =
        textStrips(prepared.image, otsuThreshold(prepared.image), vertical ? Qt::Vertical : Qt::Horizontal);
    // Columns are best read as rows, by the surer horizontal model. Strips
    // no taller than wide are a row's characters taken for columns.
    const bool columnStrips = !strips.isEmpty() && vertical && standTall(strips);
    if (columnStrips)
        attempts.push_back({&prepared, false, TesseractLibrary::SingleLine, &strips, true});
    attempts.push_back({&prepared, vertical, segmentationFor(vertical)});
    if (columnStrips)
        attempts.push_back({&prepared, true, segmentationFor(true), &strips});
    // Light letters on a dark ground are most often captions over a picture,
    // whose lightest layer alone is the letters: that reading comes next,
    // before the single block, of which the engine is sure even when it
    // reads the ground. The layer's few clean lines are one block: the page
    // analysis, left alone with them, often finds no text at all.
    PreparedPicture layer;
    const bool layerFirst = prepared.inverted && !prepared.textLayer;
    const int layerSegmentation = TesseractLibrary::SingleBlock; // set again when the layer is made
    if (layerFirst)
        attempts.push_back({&layer, vertical, layerSegmentation});
    if (options.layout != TextLayout::Vertical)
        attempts.push_back({&prepared, false, TesseractLibrary::SingleBlock});
    if (options.layout == TextLayout::Auto)
        attempts.push_back({&prepared, !vertical, segmentationFor(!vertical)});
    if (!strips.isEmpty() && !vertical)
        attempts.push_back({&prepared, false, TesseractLibrary::SingleLine, &strips});
    if (!prepared.textLayer && !layerFirst)
        attempts.push_back({&layer, vertical, layerSegmentation});

    double bestScore = -1;
    bool layerTried = false;
    for (size_t i = 0; i < attempts.size(); ++i) {
        Attempt &attempt = attempts[i];
        if (attempt.prepared == &layer) {
            layer = prepareLightestLayer(picture);
            layerTried = true;
            if (layer.image.isNull())
                continue;
            // The ground misled the picture's own look at rows and columns.
            attempt.vertical = options.layout == TextLayout::Vertical
                               || (options.layout == TextLayout::Auto && layer.columns);
            attempt.segmentation = attempt.vertical ? segmentationFor(true) : TesseractLibrary::SingleBlock;
        }
        Engine *engine = engineFor(options.script, attempt.vertical, attempt.segmentation,
                                   i == 0 ? &page.error : &reason);
        if (!engine)
            continue;
        RecognizedPage reading =
            attempt.columnsAsRows
                ? recognizeColumnsAsRows(engine, attempt.prepared->image, attempt.prepared->toSource, *attempt.strips, options)
            : attempt.strips
                ? recognizeStrips(engine, attempt.prepared->image, attempt.prepared->toSource, *attempt.strips, options)
                : recognizePrepared(engine, attempt.prepared->image, attempt.prepared->toSource, options);
        if (reading.cancelled)
            return reading;
        const ReadingWorth worth =
            worthOf(reading, attempt.prepared->image, attempt.prepared->toSource, options.wordCost);
        // Where the picture plainly stands in columns, a reading of rows
        // across them reads the same characters in the wrong order, and
        // makes almost as much sense: it wins only when clearly better.
        const double score = worth.score() * (columnStrips && !reading.vertical ? kAcrossColumnsWeight : 1.0);
        if (reading.error.isEmpty() && score > bestScore) {
            bestScore = score;
            page = reading;
        }
        // A sure reading of a few characters ends the search; one or two
        // sure characters are as often a stray mark read well. Over a dark
        // busy ground the engine is sure of what it reads in the ground too,
        // so the lightest layer is always read.
        const bool layerToCome = layerFirst && !layerTried;
        if (worth.characters >= kFewCharacters && worth.confidence >= kConfidentEnough
            && worth.sense >= kSenseEnough && worth.inkRead >= kInkReadEnough && !layerToCome)
            break;
    }
    return page;
}
