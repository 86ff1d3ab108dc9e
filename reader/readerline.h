#ifndef READER_READERLINE_H
#define READER_READERLINE_H

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QVector>

#include "readermodels.h"

// One row of the reader's text, laid out and painted in C++: each word
// with its pinyin above it, wrapped to the width, unknown words underlined.
// One item per row instead of several per word keeps a screen of text to a
// dozen items, so scrolling a long text builds little. tokenAt() tells
// which word a point is on.
class ReaderLine : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY layoutInputChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY layoutInputChanged)
    Q_PROPERTY(bool showPinyin READ showPinyin WRITE setShowPinyin NOTIFY layoutInputChanged)
    // Five colours (tones 1-5), or empty for plain pinyin.
    Q_PROPERTY(QStringList toneColors READ toneColors WRITE setToneColors NOTIFY layoutInputChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY layoutInputChanged)
    Q_PROPERTY(QColor textColor MEMBER m_textColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pinyinColor MEMBER m_pinyinColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor unknownColor MEMBER m_unknownColor NOTIFY appearanceChanged)
    // The token whose word is drawn highlighted (the one on the card), or -1.
    Q_PROPERTY(int highlightedToken MEMBER m_highlightedToken NOTIFY appearanceChanged)
    // The words of the row, for tests and accessibility: "word pinyin" each.
    Q_PROPERTY(QStringList words READ words NOTIFY layoutChanged)

public:
    explicit ReaderLine(QQuickItem *parent = nullptr);

    QObject *model() const { return m_model; }
    void setModel(QObject *model);
    int row() const { return m_row; }
    void setRow(int row);
    bool showPinyin() const { return m_showPinyin; }
    void setShowPinyin(bool show);
    QStringList toneColors() const { return m_toneColors; }
    void setToneColors(const QStringList &colors);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QStringList words() const;

    // The token of the word at a point of the item, or -1.
    Q_INVOKABLE int tokenAt(qreal x, qreal y) const;
    // Where a token's word is drawn, in item coordinates (empty when not in this row).
    Q_INVOKABLE QRectF tokenRect(int token) const;

    void paint(QPainter *painter) override;

signals:
    void layoutInputChanged();
    void appearanceChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;

private:
    struct Cell
    {
        RowWord word;
        QRectF box;
        // Measured once, at layout: shaping text is most of a row's cost.
        qreal wordWidth = 0;
        qreal pinyinWidth = 0;
    };
    void relayout();
    void relayoutWhenComplete();
    void paintPinyin(QPainter *painter, const Cell &cell, qreal top, const QFontMetricsF &metrics) const;

    QPointer<ParagraphModel> m_model;
    int m_row = -1;
    bool m_showPinyin = true;
    QStringList m_toneColors;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_pinyinColor = Qt::darkGray;
    QColor m_unknownColor = Qt::red;
    int m_highlightedToken = -1;
    QVector<Cell> m_cells;
    qreal m_pinyinHeight = 0;
    qreal m_wordHeight = 0;
};

#endif // READER_READERLINE_H
