/*
 * Lays text out on a grid worked out from the pixel size, so a caller can compute where a line or
 * column was drawn. The finished image then passes through the optional tilt, blur and JPEG steps,
 * each taking the previous step's result. The photo-like ground draws its randomness from the
 * recipe's seed alone. Scoring is separate: it folds both strings to a common form and compares
 * them by edit distance.
 */
#include "picturerender.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace {

// Splits by code point, not by QChar: a character outside the BMP takes two QChars and would
// otherwise fill two slots of a column.
QStringList characters(const QString &line)
{
    QStringList out;
    for (int i = 0; i < line.size(); ++i) {
        const int n = line.at(i).isHighSurrogate() ? 2 : 1;
        out << line.mid(i, n);
        i += n - 1;
    }
    return out;
}

void paintPhotoGround(QImage *image, quint32 seed)
{
    QRandomGenerator random(seed);
    QPainter painter(image);
    QLinearGradient sky(0, 0, image->width(), image->height());
    sky.setColorAt(0, QColor(70, 90, 120));
    sky.setColorAt(1, QColor(150, 120, 80));
    painter.fillRect(image->rect(), sky);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor(random.bounded(40, 220), random.bounded(40, 200), random.bounded(40, 180), 150));
        // The floor of 21 keeps the upper bound, which is exclusive, above 20: an image 30 wide
        // gives bounded(20, 21), so 20.
        const int w = random.bounded(20, std::max(21, image->width() / 3));
        const int h = random.bounded(20, std::max(21, image->height() / 2));
        painter.drawEllipse(random.bounded(-w / 2, image->width()), random.bounded(-h / 2, image->height()), w, h);
    }
}

// One pass along rows and one along columns average a whole square: radius 1 reads 3 pixels per
// pass yet covers 9. Clamping repeats the border pixel outside the image, so n is always 2 *
// radius + 1.
QImage boxBlur(const QImage &source, int radius)
{
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    QImage out = image;
    const int w = image.width(), h = image.height();
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int r = 0, g = 0, b = 0, n = 0;
                for (int d = -radius; d <= radius; ++d) {
                    const int sx = horizontal ? std::clamp(x + d, 0, w - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + d, 0, h - 1);
                    const QRgb p = reinterpret_cast<const QRgb *>(image.constScanLine(sy))[sx];
                    r += qRed(p); g += qGreen(p); b += qBlue(p); ++n;
                }
                reinterpret_cast<QRgb *>(out.scanLine(y))[x] = qRgb(r / n, g / n, b / n);
            }
        }
        // The second pass must read the first one's result. The two images share pixels only until
        // scanLine() detaches out, so writing never disturbs what is being read.
        image = out;
    }
    return out;
}

QImage jpegRoundTrip(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    QImage back;
    back.loadFromData(bytes, "JPEG");
    return back;
}

QImage rotated(const QImage &image, double degrees, const QColor &ground)
{
    QTransform turn;
    turn.rotate(degrees);
    // Turned corners can land at negative coordinates: 100x50 turned by 90 degrees spans x from
    // -50 to 0, hence the shift by -topLeft below.
    const QRect bounds = turn.mapRect(image.rect());
    QImage out(bounds.size(), QImage::Format_RGB32);
    out.fill(ground);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-bounds.topLeft());
    // Passing true combines the turn with that shift instead of replacing it; points are turned
    // first, then shifted.
    painter.setTransform(turn, true);
    painter.drawImage(0, 0, image);
    return out;
}

void drawText(QPainter *painter, const QString &text, QPointF at, bool subtitle)
{
    if (!subtitle) {
        painter->drawText(at, text);
        return;
    }
    QPainterPath path;
    path.addText(at, painter->font(), text);
    // The outline goes down before the fill, which covers its inner half: at 30 px the pen is 3
    // wide and 1.5 shows outside the letter.
    painter->setPen(QPen(QColor(20, 20, 20), std::max(2.0, painter->font().pixelSize() / 10.0)));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->fillPath(path, QColor(250, 250, 240));
}

} // namespace

QImage renderPicture(const PictureRecipe &recipe)
{
    QFont font(recipe.family);
    font.setPixelSize(recipe.pixelSize);
    const QFontMetrics metrics(font);
    const QStringList lines = recipe.text.split(QLatin1Char('\n'));
    const int margin = recipe.pixelSize * 2;
    const int advance = recipe.pixelSize + recipe.pixelSize / 8;
    const int lineGap = int(recipe.pixelSize * 1.6);
    int longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, int(characters(line).size()));
    const QSize size = recipe.vertical ? QSize(margin * 2 + lineGap * int(lines.size()), margin * 2 + advance * longest)
                                     : QSize(margin * 2 + advance * longest, margin * 2 + lineGap * int(lines.size()));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (recipe.subtitle)
        paintPhotoGround(&image, recipe.seed);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int l = 0; l < lines.size(); ++l) {
        if (recipe.vertical) {
            // Column 0 is the rightmost. With two columns at 30 px, margin is 60, lineGap 48 and
            // width 216, so x is 117, then 69; the last term centres the glyph in its column.
            const int x = size.width() - margin - lineGap * (l + 1) + (lineGap - recipe.pixelSize) / 2;
            const QStringList chars = characters(lines.at(l));
            for (int c = 0; c < chars.size(); ++c)
                drawText(&painter, chars.at(c), QPointF(x, margin + advance * c + metrics.ascent()), recipe.subtitle);
        } else {
            drawText(&painter, lines.at(l), QPointF(margin, margin + lineGap * l + metrics.ascent()), recipe.subtitle);
        }
    }
    // The painter must release the image before the steps below replace it.
    painter.end();
    if (recipe.rotation != 0)
        image = rotated(image, recipe.rotation, recipe.subtitle ? QColor(90, 100, 110) : QColor(Qt::white));
    if (recipe.blur > 0)
        image = boxBlur(image, int(recipe.blur + 0.5));
    if (recipe.jpegQuality > 0)
        image = jpegRoundTrip(image, recipe.jpegQuality);
    return image;
}

namespace {

QString normalised(const QString &text)
{
    // Paired by index, so both strings must keep the same length and order.
    static const QString wide = QStringLiteral("，。？！：；（）“”‘’、");
    static const QString narrow = QStringLiteral(",.?!:;()\"\"'',");
    QString out;
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        const int i = wide.indexOf(c);
        if (i >= 0)
            c = narrow.at(i);
        else if (c.unicode() >= 0xff01 && c.unicode() <= 0xff5e)
            c = QChar(c.unicode() - 0xfee0);
        out += c;
    }
    return out;
}

} // namespace

// Keeps just two rows of the edit-distance table. One wrong character in six scores 1 - 1/6, about
// 0.83.
double characterAccuracy(const QString &reference, const QString &recognised)
{
    const QString a = normalised(reference), b = normalised(recognised);
    if (a.isEmpty())
        return b.isEmpty() ? 1.0 : 0.0;
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        // The finished row becomes previous, which is why the result is read from there.
        std::swap(previous, current);
    }
    // Surplus characters can push the distance past the reference's length, so the score is held
    // at 0.
    return std::max(0.0, 1.0 - double(previous[b.size()]) / a.size());
}
