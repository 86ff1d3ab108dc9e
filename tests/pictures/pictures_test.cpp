// Text recognition on pictures rendered here (tests/pictures/picturerender):
// the preparation's choices, reading order and boxes, and pictures that must
// be refused with a clear message.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "columnrows.h"
#include "picturefile.h"
#include "pictureprep.h"
#include "picturerender.h"
#include "segmenter.h"
#include "textrecognizer.h"
#include "wordboxes.h"

namespace {

#define SKIP_WITHOUT_TESSERACT()                                                   \
    do {                                                                           \
        QString reason;                                                            \
        if (!TextRecognizer::available(&reason))                                   \
            GTEST_SKIP() << qPrintable(reason);                                    \
    } while (0)

// Costs from a few words, enough to split the sentences below as a reader would.
double tinyCost(QStringView word)
{
    static const QStringList words = {QStringLiteral("我"), QStringLiteral("想"), QStringLiteral("学习"),
                                      QStringLiteral("中文"), QStringLiteral("今天"), QStringLiteral("天气"),
                                      QStringLiteral("很"), QStringLiteral("好")};
    return words.contains(word.toString()) ? 1.0 : -1.0;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `width`×`height` pixels, with hardly any data behind it.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    auto be = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const QByteArray ihdr = QByteArray("IHDR") + be(width) + be(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray idat = QByteArray("IDAT") + QByteArray(16, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(crc32(ihdr)) + be(16) + idat
        + be(crc32(idat));
}

} // namespace

TEST(PicturePreparation, FindsPolarityTiltAndSize)
{
    PictureRecipe page;
    page.text = QStringLiteral("今天天气很好，我想学习中文。\n我想学习中文，今天天气很好。");
    page.pixelSize = 16;

    const PreparedPicture plain = prepareForRecognition(renderPicture(page));
    EXPECT_FALSE(plain.inverted);
    EXPECT_FALSE(plain.columns);
    EXPECT_GT(plain.scale, 1.5) << "16 px text is enlarged";

    PictureRecipe tilted = page;
    tilted.pixelSize = 28;
    tilted.rotation = 3;
    const PreparedPicture levelled = prepareForRecognition(renderPicture(tilted));
    EXPECT_NEAR(levelled.angle, 3.0, 0.6);

    QImage dark = renderPicture(page);
    dark.invertPixels();
    EXPECT_TRUE(prepareForRecognition(dark).inverted);

    PictureRecipe columns = page;
    columns.vertical = true;
    columns.pixelSize = 28;
    EXPECT_TRUE(prepareForRecognition(renderPicture(columns)).columns);
}

TEST(PicturePreparation, MapsBoxesBackOntoTheSourcePicture)
{
    PictureRecipe recipe;
    recipe.text = QStringLiteral("我想学习中文");
    recipe.pixelSize = 14;
    recipe.rotation = 2;
    const QImage source = renderPicture(recipe);
    const PreparedPicture prepared = prepareForRecognition(source);
    const QRectF whole = prepared.toSource.mapRect(QRectF(prepared.image.rect()));
    // The prepared picture, mapped back, covers the source (turning adds corners).
    EXPECT_LE(whole.left(), 1);
    EXPECT_LE(whole.top(), 1);
    EXPECT_GE(whole.right(), source.width() - 2);
    EXPECT_GE(whole.bottom(), source.height() - 2);
}

// A serif's horizontal strokes are hairlines that a caption's dark outline
// all but covers: the captions' layer must keep them. The same line drawn
// plainly, black on white, shows where the letters' ink is.
TEST(PicturePreparation, CaptionLayerKeepsASerifsHairlines)
{
    PictureRecipe recipe;
    recipe.text = QStringLiteral("三言两语，我们一起去看电影吧");
    recipe.family = QStringLiteral("Noto Serif CJK SC");
    recipe.pixelSize = 32;
    const QImage letters = renderPicture(recipe).convertToFormat(QImage::Format_Grayscale8);
    recipe.subtitle = true;
    for (quint32 seed : {1u, 2u, 3u, 4u}) {
        recipe.seed = seed;
        const PreparedPicture layer = prepareLightestLayer(renderPicture(recipe));
        ASSERT_FALSE(layer.image.isNull());
        const QTransform toLayer = layer.toSource.inverted();
        qint64 ink = 0, kept = 0;
        for (int y = 0; y < letters.height(); ++y) {
            for (int x = 0; x < letters.width(); ++x) {
                if (letters.constScanLine(y)[x] >= 96)
                    continue;
                const QPoint at = toLayer.map(QPoint(x, y));
                if (!layer.image.rect().contains(at))
                    continue;
                ++ink;
                kept += layer.image.constScanLine(at.y())[at.x()] < 128 ? 1 : 0;
            }
        }
        ASSERT_GT(ink, 0);
        EXPECT_GE(double(kept) / ink, 0.85) << "seed " << seed;
    }
}

TEST(PicturePreparation, LaysAColumnOutAsARow)
{
    // 二 and 三 have gaps across them, 一 is a thin line: each is still one slot.
    PictureRecipe recipe;
    recipe.text = QStringLiteral("二三一天\n我想学习");
    recipe.pixelSize = 30;
    recipe.vertical = true;
    const QImage grey = renderPicture(recipe).convertToFormat(QImage::Format_Grayscale8);
    const int threshold = otsuThreshold(grey);
    const int margin = recipe.pixelSize * 2, lineGap = int(recipe.pixelSize * 1.6);
    // The first (right-hand) column, as the renderer places it.
    const QRect column(grey.width() - margin - lineGap, 0, lineGap, grey.height());
    const ColumnAsRow row = columnAsRow(grey, threshold, column);
    ASSERT_FALSE(row.image.isNull());
    ASSERT_EQ(row.characters.size(), 4);
    for (int i = 0; i < row.characters.size(); ++i) {
        EXPECT_TRUE(column.contains(row.characters.at(i))) << i;
        if (i > 0) {
            EXPECT_GT(row.characters.at(i).top(), row.characters.at(i - 1).bottom()) << "top to bottom: " << i;
        }
        EXPECT_EQ(row.slotAt(row.slotStarts.at(i) + row.slotWidth / 2), i);
    }
    // Side by side: the row is as high as one character, four wide.
    EXPECT_LT(row.image.height(), recipe.pixelSize * 5 / 2);
    EXPECT_GT(row.image.width(), recipe.pixelSize * 4);
    EXPECT_TRUE(columnAsRow(grey, threshold, QRect(0, 0, margin / 2, margin / 2)).image.isNull()) << "no ink";
}

TEST(TextRecognition, ReadsEachKindOfPicture)
{
    SKIP_WITHOUT_TESSERACT();
    const QString first = QStringLiteral("我想学习中文。");
    const QString second = QStringLiteral("今天天气很好。");
    struct Case
    {
        const char *name;
        PictureRecipe recipe;
        double minAccuracy;
    };
    auto make = [&](int size, auto adjust) {
        PictureRecipe s;
        s.text = first + QLatin1Char('\n') + second;
        s.pixelSize = size;
        adjust(s);
        return s;
    };
    const Case cases[] = {
        {"page 24 px", make(24, [](PictureRecipe &) {}), 0.95},
        {"small 15 px", make(15, [](PictureRecipe &) {}), 0.9},
        {"serif, blur and JPEG", make(26, [](PictureRecipe &s) {
             s.family = QStringLiteral("Noto Serif CJK SC"); s.blur = 1; s.jpegQuality = 40; }), 0.9},
        {"tilted 3°", make(28, [](PictureRecipe &s) { s.rotation = -3; }), 0.9},
        // Over a busy photo the engine still misreads a few characters; the
        // floor is where it is, to keep it from falling.
        {"subtitle over a photo", make(30, [](PictureRecipe &s) { s.subtitle = true; s.seed = 7; }), 0.6},
        {"columns", make(30, [](PictureRecipe &s) { s.vertical = true; }), 0.85},
    };
    TextRecognizer recognizer;
    for (const Case &c : cases) {
        const RecognizedPage page = recognizer.recognize(renderPicture(c.recipe));
        EXPECT_FALSE(page.cancelled) << c.name;
        EXPECT_TRUE(page.error.isEmpty()) << c.name << qPrintable(page.error);
        EXPECT_GE(characterAccuracy(first + second, page.text()), c.minAccuracy)
            << c.name << ": " << qPrintable(page.text());
    }
}

TEST(TextRecognition, ColumnsReadRightToLeftAndWordsGetBoxes)
{
    SKIP_WITHOUT_TESSERACT();
    PictureRecipe recipe;
    recipe.text = QStringLiteral("我想学习中文\n今天天气很好");
    recipe.pixelSize = 32;
    recipe.vertical = true;
    TextRecognizer recognizer;
    RecognitionOptions options;
    options.layout = TextLayout::Vertical;
    QImage dark = renderPicture(recipe);
    dark.invertPixels();
    EXPECT_GE(characterAccuracy(recipe.text, recognizer.recognize(dark, options).text()), 0.9)
        << "light columns on dark";
    const QImage picture = renderPicture(recipe);
    const RecognizedPage page = recognizer.recognize(picture, options);
    const QString text = page.text().remove(QLatin1Char('\n'));
    // The right-hand column is the first.
    EXPECT_LT(text.indexOf(QStringLiteral("学习")), text.indexOf(QStringLiteral("天气"))) << qPrintable(text);

    const QList<WordBox> words = wordBoxes(page, tinyCost);
    QStringList found;
    for (const WordBox &w : words) {
        found << w.word;
        EXPECT_TRUE(picture.rect().contains(w.box)) << qPrintable(w.word);
        // Each character is boxed across its column, not as a sliver at its edge.
        EXPECT_GE(w.box.width(), recipe.pixelSize * 3 / 4) << qPrintable(w.word);
        if (w.word.size() >= 2) {
            EXPECT_GT(w.box.height(), w.box.width()) << "a word in a column is tall: " << qPrintable(w.word);
        }
    }
    EXPECT_TRUE(found.contains(QStringLiteral("学习"))) << qPrintable(found.join(' '));
    EXPECT_TRUE(found.contains(QStringLiteral("天气"))) << qPrintable(found.join(' '));
}

// The vertical model alone reads only some columns, in some fonts none.
TEST(TextRecognition, ColumnsReadInEveryFont)
{
    SKIP_WITHOUT_TESSERACT();
    const QString families[] = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UMing CN"),
                                QStringLiteral("LXGW WenKai")};
    TextRecognizer recognizer;
    // No dictionary: every reading makes sense, and the engine's confidence decides.
    RecognitionOptions options;
    // Two columns read across as rows give the same characters, in the
    // wrong order, that make as much sense.
    const QString texts[] = {QStringLiteral("今天天气\n很好我想\n学习中文"), QStringLiteral("我想学习\n中文很好"),
                             QStringLiteral("时间过得\n多快呀。"), QStringLiteral("她看着我\n的眼睛。")};
    for (const QString &text : texts) {
        for (const QString &family : families) {
            PictureRecipe recipe;
            recipe.text = text;
            recipe.family = family;
            recipe.pixelSize = 28;
            recipe.vertical = true;
            const RecognizedPage page = recognizer.recognize(renderPicture(recipe), options);
            EXPECT_TRUE(page.vertical) << qPrintable(family);
            // One character misread in eight at most; a column missed or
            // read across is half of them.
            EXPECT_GE(characterAccuracy(recipe.text, page.text()), 0.85) << qPrintable(family) << ": "
                                                                         << qPrintable(page.text());
        }
    }
}

TEST(TextRecognition, EachCharacterIsBoxedWhereItIsDrawn)
{
    SKIP_WITHOUT_TESSERACT();
    // The engine's own boxes drift along a line; a tap must land on the word drawn there.
    PictureRecipe recipe;
    recipe.text = QStringLiteral("今天我们去公园散步，天气很好。");
    recipe.pixelSize = 30;
    QFont font(recipe.family);
    font.setPixelSize(recipe.pixelSize);
    const QFontMetrics metrics(font);
    const int margin = recipe.pixelSize * 2; // as the renderer places a line
    TextRecognizer recognizer;
    const RecognizedPage page = recognizer.recognize(renderPicture(recipe));
    ASSERT_EQ(page.blocks.size(), 1);
    const RecognizedLine &line = page.blocks.first().lines.first();
    ASSERT_EQ(line.text, recipe.text);
    for (int i = 0; i < line.text.size(); ++i) {
        const int from = margin + metrics.horizontalAdvance(recipe.text.left(i));
        const int to = margin + metrics.horizontalAdvance(recipe.text.left(i + 1));
        const int centre = line.boxes.at(i).center().x();
        EXPECT_TRUE(centre >= from && centre < to)
            << qPrintable(line.text.mid(i, 1)) << " boxed at " << centre << ", drawn at " << from << "-" << to;
    }
}

TEST(TextRecognition, CancelStopsTheWork)
{
    SKIP_WITHOUT_TESSERACT();
    PictureRecipe recipe;
    recipe.text = QStringLiteral("我想学习中文");
    std::atomic<bool> cancel{true};
    RecognitionOptions options;
    options.cancel = &cancel;
    TextRecognizer recognizer;
    const RecognizedPage page = recognizer.recognize(renderPicture(recipe), options);
    EXPECT_TRUE(page.cancelled);
    EXPECT_TRUE(page.isEmpty());
}

TEST(PictureFiles, RefusesWhatIsNoUsablePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PictureRecipe recipe;
    recipe.text = QStringLiteral("我想学习中文");
    const QByteArray good = pngBytes(renderPicture(recipe));
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message; // a part of the message
    } cases[] = {
        {"empty.png", QByteArray(), "is empty"},
        {"text.png", QByteArray("just some text, no picture\n"), "not a picture"},
        {"cut.png", good.left(good.size() / 2), "damaged or cut short"},
        {"huge.png", pngHeaderOnly(20000, 20000), "too large"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const LoadedPicture loaded = loadPicture(path);
        EXPECT_TRUE(loaded.image.isNull()) << c.name;
        EXPECT_TRUE(loaded.error.contains(QLatin1String(c.message))) << c.name << ": " << qPrintable(loaded.error);
    }
    EXPECT_TRUE(loadPicture(dir.filePath(QStringLiteral("gone.png"))).error.contains(QLatin1String("does not exist")));
    EXPECT_TRUE(loadPicture(dir.path()).error.contains(QLatin1String("not a file")));

    const QString goodPath = dir.filePath(QStringLiteral("good.png"));
    QFile file(goodPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good);
    file.close();
    const LoadedPicture loaded = loadPicture(goodPath);
    EXPECT_TRUE(loaded.error.isEmpty()) << qPrintable(loaded.error);
    EXPECT_FALSE(loaded.image.isNull());
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// What the engine's lines become: spaces between Chinese characters go,
// those between Latin words stay, Chinese marks are the full-width ones, and
// each character keeps its box.
TEST(TextRecognition, LinesReadAsChineseIsWritten)
{
    struct Case
    {
        const char *engine;
        const char *expected;
    };
    const Case cases[] = {
        {"你 好 ! 我 去 中 国 。", "你好！我去中国。"},
        {"他 说 : 好 吗 ?", "他说：好吗？"},
        {"我 用 Qt Quick 写 的", "我用Qt Quick写的"},
        {"Hello, world!", "Hello, world!"},
        {"3,5 个", "3,5个"},
    };
    for (const Case &c : cases) {
        RecognizedLine line;
        line.text = QString::fromUtf8(c.engine);
        for (int i = 0; i < line.text.size(); ++i)
            line.boxes.append(QRect(i * 10, 0, 9, 9));
        joinChineseCharacters(&line);
        EXPECT_EQ(line.text.toStdString(), c.expected);
        ASSERT_EQ(line.boxes.size(), line.text.size()) << c.engine;
    }
}

// A block's lines run on as one paragraph; blocks are paragraphs of their own.
TEST(TextRecognition, ParagraphsJoinABlocksLines)
{
    RecognizedPage page;
    RecognizedBlock first;
    for (const char *text : {"今天天气很好，我们", "去公园吧。"}) {
        RecognizedLine line;
        line.text = QString::fromUtf8(text);
        first.lines.append(line);
    }
    RecognizedBlock second;
    for (const char *text : {"See you", "at three."}) {
        RecognizedLine line;
        line.text = QString::fromUtf8(text);
        second.lines.append(line);
    }
    page.blocks = {first, second};
    EXPECT_EQ(page.paragraphs().toStdString(), "今天天气很好，我们去公园吧。\nSee you at three.");
    EXPECT_EQ(page.text().toStdString(), "今天天气很好，我们\n去公园吧。\n\nSee you\nat three.");
}
