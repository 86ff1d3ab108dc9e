/*
 * Turns the words of one model row into measured cells and paints from those cells alone. Each
 * setter stores its value and emits layoutInputChanged, which leads to relayout(); a change of
 * width or of the model's data leads there too. relayout() copies the words into m_cells with
 * their boxes and widths, and painting, hit testing and the word list read that copy, so none of
 * them asks the model again. Colours and the highlighted token alter no measurement and only
 * trigger a repaint.
 */
#include "readerline.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr qreal kWordGap = 4;     // between two words
constexpr qreal kLineGap = 6;     // between two lines of words
constexpr qreal kUnderline = 2;

QFont pinyinFont(const QFont &font)
{
    QFont small = font;
    // Half the word's size but at least 8 pixels: 21 gives 10. A font set in points reports a
    // pixel size of -1, and then 11 is used.
    small.setPixelSize(std::max(8, font.pixelSize() > 0 ? font.pixelSize() / 2 : 11));
    return small;
}

} // namespace

ReaderLine::ReaderLine(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    m_font.setPixelSize(21);
    connect(this, &ReaderLine::layoutInputChanged, this, &ReaderLine::relayoutWhenComplete);
    connect(this, &ReaderLine::appearanceChanged, this, [this] { update(); });
}

void ReaderLine::setModel(QObject *model)
{
    // An object of another type casts to null and is treated as no model, which leaves the row
    // empty.
    auto *paragraphs = qobject_cast<ParagraphModel *>(model);
    if (paragraphs == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = paragraphs;
    // Known words change in place (a new HSK level, a new flashcard).
    if (m_model)
        connect(m_model, &QAbstractItemModel::dataChanged, this, &ReaderLine::relayoutWhenComplete);
    emit layoutInputChanged();
}

void ReaderLine::setRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    emit layoutInputChanged();
}

void ReaderLine::setShowPinyin(bool show)
{
    if (show == m_showPinyin)
        return;
    m_showPinyin = show;
    emit layoutInputChanged();
}

void ReaderLine::setToneColors(const QStringList &colors)
{
    if (colors == m_toneColors)
        return;
    m_toneColors = colors;
    emit layoutInputChanged();
}

void ReaderLine::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    emit layoutInputChanged();
}

void ReaderLine::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only the width matters for wrapping. relayout() sets the implicit height, which can bring
    // control back here, so reacting to height as well would lay the row out again for nothing.
    if (newGeometry.width() != oldGeometry.width())
        relayoutWhenComplete();
}

void ReaderLine::componentComplete()
{
    // The base call comes first because it marks the item complete; the changes held back until
    // now are covered by the one layout that follows.
    QQuickPaintedItem::componentComplete();
    relayout();
}

void ReaderLine::relayoutWhenComplete()
{
    // A new row gets its model, row, font, colours and width one by one:
    // it is laid out once, when all are set.
    if (isComponentComplete())
        relayout();
}

void ReaderLine::relayout()
{
    m_cells.clear();
    const QVector<RowWord> rowWords = m_model ? m_model->rowWords(m_row) : QVector<RowWord>();
    const QFontMetricsF wordMetrics(m_font);
    const QFontMetricsF pinyinMetrics(pinyinFont(m_font));
    m_wordHeight = wordMetrics.height();
    m_pinyinHeight = m_showPinyin ? pinyinMetrics.height() : 0;
    const qreal lineHeight = m_pinyinHeight + m_wordHeight + kUnderline + kLineGap;
    const qreal available = std::max<qreal>(width(), 1);
    qreal x = 0, y = 0;
    for (const RowWord &word : rowWords) {
        const qreal wordWidth = wordMetrics.horizontalAdvance(word.text);
        const qreal pinyinWidth =
            m_showPinyin && !word.pinyin.isEmpty() ? pinyinMetrics.horizontalAdvance(word.pinyin) : 0;
        qreal w = std::max(wordWidth, pinyinWidth);
        if (word.isWord)
            w += kWordGap;
        // Punctuation stays on the line of the word before it.
        const bool punctuation = !word.isWord && !word.text.trimmed().isEmpty() && !word.text.front().isLetterOrNumber();
        // Needing x > 0 keeps a word wider than the whole item at the start of its line, where it
        // overflows, instead of wrapping for ever. Punctuation may run past the right edge for the
        // same line's sake.
        if (x > 0 && x + w > available && !punctuation) {
            x = 0;
            y += lineHeight;
        }
        if (x == 0 && word.text.trimmed().isEmpty())
            continue; // a space never starts a line
        m_cells.append(Cell{word, QRectF(x, y, w, m_pinyinHeight + m_wordHeight + kUnderline), wordWidth, pinyinWidth});
        x += w;
    }
    // The last line has no gap below it. With pinyin 12 high and words 28, a line takes 12 + 28 +
    // 2 + 6 = 48, so two lines give 48 + 48 - 6 = 90. An empty row keeps the height of one word.
    setImplicitHeight(m_cells.isEmpty() ? m_wordHeight : y + lineHeight - kLineGap);
    emit layoutChanged();
    update();
}

QStringList ReaderLine::words() const
{
    QStringList list;
    for (const Cell &cell : m_cells) {
        if (cell.word.isWord)
            list << (cell.word.pinyin.isEmpty() ? cell.word.text : cell.word.text + QLatin1Char(' ') + cell.word.pinyin);
    }
    return list;
}

int ReaderLine::tokenAt(qreal x, qreal y) const
{
    for (const Cell &cell : m_cells) {
        // The gap below a line counts as part of the word above it, so a tap between two lines
        // still finds a word. Punctuation and spaces give -1.
        if (cell.word.isWord && cell.box.adjusted(0, 0, 0, kLineGap).contains(x, y))
            return cell.word.token;
    }
    return -1;
}

QRectF ReaderLine::tokenRect(int token) const
{
    for (const Cell &cell : m_cells) {
        if (cell.word.token == token)
            return cell.box;
    }
    return {};
}

void ReaderLine::paintPinyin(QPainter *painter, const Cell &cell, qreal top, const QFontMetricsF &metrics) const
{
    qreal x = cell.box.left() + (cell.box.width() - cell.pinyinWidth) / 2;
    const qreal baseline = top + metrics.ascent();
    if (m_toneColors.size() < 5) {
        painter->setPen(m_pinyinColor);
        painter->drawText(QPointF(x, baseline), cell.word.pinyin);
        return;
    }
    const QStringList syllables = cell.word.pinyin.split(QLatin1Char(' '));
    const QStringList tones = cell.word.tones.split(QLatin1Char(','));
    // Syllables and tones are paired by position: the second syllable of a word with tones "3,4"
    // takes the colour at index 3. A missing or unreadable tone becomes 0 and falls back to the
    // plain pinyin colour. Each syllable is measured with its trailing space, so the next one
    // starts in the right place.
    for (int i = 0; i < syllables.size(); ++i) {
        const int tone = tones.value(i).toInt();
        const bool coloured = m_toneColors.size() >= 5 && tone >= 1 && tone <= 5;
        painter->setPen(coloured ? QColor(m_toneColors.at(tone - 1)) : m_pinyinColor);
        const QString text = i + 1 < syllables.size() ? syllables.at(i) + QLatin1Char(' ') : syllables.at(i);
        painter->drawText(QPointF(x, baseline), text);
        x += metrics.horizontalAdvance(text);
    }
}

void ReaderLine::paint(QPainter *painter)
{
    const QFontMetricsF wordMetrics(m_font);
    const QFont smallFont = pinyinFont(m_font);
    const QFontMetricsF pinyinMetrics(smallFont);
    for (const Cell &cell : m_cells) {
        const QRectF &box = cell.box;
        // Filled before any text is drawn, so the tint lies behind the word and its pinyin.
        if (cell.word.token == m_highlightedToken) {
            QColor tint = m_unknownColor;
            tint.setAlpha(40);
            painter->fillRect(box, tint);
        }
        if (m_showPinyin && !cell.word.pinyin.isEmpty()) {
            painter->setFont(smallFont);
            paintPinyin(painter, cell, box.top(), pinyinMetrics);
        }
        painter->setFont(m_font);
        painter->setPen(m_textColor);
        // Room for pinyin is left even above a word that has none, which keeps all words of a line
        // on one baseline.
        const qreal wordTop = box.top() + m_pinyinHeight;
        const qreal x = box.left() + (box.width() - cell.wordWidth) / 2;
        painter->drawText(QPointF(x, wordTop + wordMetrics.ascent()), cell.word.text);
        if (cell.word.unknown)
            painter->fillRect(QRectF(box.left() + 1, wordTop + m_wordHeight, box.width() - 2 - (cell.word.isWord ? kWordGap - 2 : 0), kUnderline),
                              m_unknownColor);
    }
}
