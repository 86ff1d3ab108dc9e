/*
 * Lays the characters of one vertical column side by side in a new grey picture and keeps what is
 * needed to trace a place in that row back to the column. columnAsRow() measures the ink's
 * breadth, gets cells from characterCells(), cuts the overlong ones, widens each cell to a slot
 * and copies the slots from left to right. Slot starts and character boxes are appended in the
 * same loop, so the index slotAt() returns fits both lists.
 */
#include "columnrows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "characterboxes.h"

namespace {

// Runs of touching characters longer than this many column widths are cut.
constexpr double kTouchingRun = 1.35;

// The first and last inked x of `area`, or an empty range.
std::pair<int, int> inkAcross(const QImage &grey, int threshold, const QRect &area)
{
    // Both stay -1 when no pixel is dark enough; columnAsRow() tests the first to give up early.
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (row[x] < threshold) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Cells too long for one character split into square ones.
std::vector<CellSpan> splitTouching(const std::vector<CellSpan> &cells, int breadth)
{
    std::vector<CellSpan> out;
    for (const CellSpan &cell : cells) {
        const int length = cell.to - cell.from + 1;
        const int parts = length > kTouchingRun * breadth ? int(std::lround(double(length) / breadth)) : 1;
        // Multiplying before dividing makes the parts tile the cell with no gap or overlap: a cell
        // 0 to 40 at breadth 20 gives 2 parts, 0 to 19 and 20 to 40.
        for (int k = 0; k < parts; ++k)
            out.push_back({cell.from + length * k / parts, cell.from + length * (k + 1) / parts - 1});
    }
    return out;
}

// Rows falling outside `to` are skipped, but x is not checked: the caller must keep `area` inside
// `from` and its width inside `to`. Both pictures hold one byte per pixel.
void copyRows(const QImage &from, const QRect &area, QImage *to, QPoint at)
{
    for (int y = 0; y < area.height(); ++y) {
        const int ty = at.y() + y;
        if (ty < 0 || ty >= to->height())
            continue;
        const uchar *in = from.constScanLine(area.top() + y) + area.left();
        std::copy(in, in + area.width(), to->scanLine(ty) + at.x());
    }
}

} // namespace

// Takes the last slot starting at or before x, which relies on the starts ascending. It also gives
// 0 when there are no slots.
int ColumnAsRow::slotAt(int x) const
{
    int slot = 0;
    for (int i = 0; i < slotStarts.size(); ++i) {
        if (x >= slotStarts.at(i))
            slot = i;
    }
    return slot;
}

ColumnAsRow columnAsRow(const QImage &grey, int threshold, const QRect &column)
{
    ColumnAsRow row;
    const QRect area = column & grey.rect();
    if (area.isEmpty() || grey.format() != QImage::Format_Grayscale8)
        return row;
    const auto [left, right] = inkAcross(grey, threshold, area);
    if (left < 0)
        return row;
    const int breadth = right - left + 1;
    const QRect inked(left, area.top(), breadth, area.height());
    const std::vector<CellSpan> cells =
        splitTouching(characterCells(grey, threshold, inked, true, breadth), breadth);
    if (cells.empty())
        return row;
    // Slots reach halfway across the gaps between cells, and as far past
    // the first and last as the mean gap's half.
    const int n = int(cells.size());
    int gaps = 0;
    for (int i = 1; i < n; ++i)
        gaps += cells[i].from - cells[i - 1].to - 1;
    // Gaps of 4 and 8 rows between three cells give 12 / 4 = 3 rows. A single cell has no gap to
    // measure, so its breadth serves instead.
    const int outer = n > 1 ? std::max(1, gaps / (2 * (n - 1))) : breadth / 8;
    std::vector<std::pair<int, int>> slotSpans;
    int tallest = 0;
    for (int i = 0; i < n; ++i) {
        // Cells ending at 19 and starting at 24 meet at rows 21 and 22. With an odd number of rows
        // between them, both slots take the middle one.
        const int top = i == 0 ? cells[0].from - outer : (cells[i - 1].to + cells[i].from + 1) / 2;
        const int bottom = i == n - 1 ? cells[i].to + outer : (cells[i].to + cells[i + 1].from) / 2;
        slotSpans.push_back({std::max(area.top(), top), std::min(area.bottom(), bottom)});
        tallest = std::max(tallest, slotSpans.back().second - slotSpans.back().first + 1);
    }
    const int margin = std::max(4, breadth / 2), gap = std::max(2, breadth / 8);
    row.slotWidth = breadth + gap;
    // The last slot has no gap after it: breadth 40 gives margin 20, gap 5 and slot width 45, so
    // three slots need 40 + 135 - 5 = 170.
    row.image = QImage(margin * 2 + n * row.slotWidth - gap, margin * 2 + tallest, QImage::Format_Grayscale8);
    row.image.fill(255);
    for (int i = 0; i < n; ++i) {
        const QRect slot(left, slotSpans[i].first, breadth, slotSpans[i].second - slotSpans[i].first + 1);
        const int x = margin + i * row.slotWidth;
        // Slots centred on the row's middle, as cells on a line are.
        copyRows(grey, slot, &row.image, QPoint(x, margin + (tallest - slot.height()) / 2));
        row.slotStarts.append(i == 0 ? 0 : x - gap / 2);
        row.characters.append(QRect(left, cells[i].from, breadth, cells[i].to - cells[i].from + 1));
    }
    return row;
}
