/*
 * Chooses how a list of panels is split into columns and puts the panels in place. arrange() tries
 * the splits with each panel at its minimum width and caches the result, which heightForWidth(),
 * columnStarts() and setGeometry() read. heightForWidth() and setGeometry() then measure the
 * panels again at the final column widths, so the height reported and the height laid out agree.
 * Adding or taking an item drops the cache through invalidate(). Column starts count shown items
 * only, while insert and take positions count hidden ones too.
 */
#include "app/columnflow.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <numeric>

ColumnFlow::ColumnFlow(QWidget *parent) : QLayout(parent) {}

ColumnFlow::~ColumnFlow()
{
    // The layout owns its items, but deleting a QWidgetItem leaves its widget alive.
    qDeleteAll(items);
}

void ColumnFlow::insertWidget(int index, QWidget *w)
{
    addChildWidget(w);
    // A negative index puts the panel first, one past the end puts it last.
    items.insert(std::clamp(index, 0, int(items.size())), new QWidgetItem(w));
    invalidate();
}

void ColumnFlow::addItem(QLayoutItem *item)
{
    items.append(item);
    invalidate();
}

int ColumnFlow::count() const
{
    return int(items.size());
}

QLayoutItem *ColumnFlow::itemAt(int index) const
{
    // value() gives null out of range, which is how Qt code walking a layout by index knows where
    // to stop.
    return items.value(index);
}

QLayoutItem *ColumnFlow::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    // From here the caller owns the item; the destructor no longer reaches it.
    QLayoutItem *item = items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations ColumnFlow::expandingDirections() const
{
    return Qt::Horizontal;
}

bool ColumnFlow::hasHeightForWidth() const
{
    return true;
}

void ColumnFlow::invalidate()
{
    // Needed when a panel's size changes too: arrange() compares only the width and the item
    // pointers, so it would not notice.
    cache = Arrangement();
    QLayout::invalidate();
}

QVector<QLayoutItem *> ColumnFlow::shownItems() const
{
    QVector<QLayoutItem *> shown;
    for (QLayoutItem *item : items)
        if (!item->isEmpty())
            shown.append(item);
    return shown;
}

namespace {
int itemHeight(const QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}
} // namespace

// The reference is to the cache itself: invalidate(), or a call with another width, changes what
// the caller holds.
const ColumnFlow::Arrangement &ColumnFlow::arrange(int width) const
{
    // A panel shown or hidden may not have invalidated the layout yet.
    const QVector<QLayoutItem *> shown = shownItems();
    if (cache.width == width && cache.shown == shown)
        return cache;
    QVector<int> w, h;
    for (QLayoutItem *item : shown) {
        w.append(item->minimumSize().width());
        h.append(itemHeight(item, w.last()));
    }
    const int m = int(w.size());
    const int gap = std::max(0, spacing());
    // Every split in reading order that fits the width (a form has a dozen
    // panels or so, a few thousand splits): the lowest tallest column wins,
    // with half the difference to the lowest column added, so that a column
    // standing almost empty beside the others costs as much as height does.
    Arrangement best;
    best.width = width;
    best.shown = shown;
    long long bestScore = std::numeric_limits<long long>::max();
    int bestWidth = 0;
    // Past the fifteenth panel the rest stay in the last column.
    constexpr int kMostCuts = 15;
    // Bit k of `cuts` set means that a column ends after panel k. Three panels give 4 splits; cuts
    // = 1 is panel 0 alone, then panels 1 and 2.
    const unsigned splits = m > 1 ? 1u << std::min(m - 1, kMostCuts) : 1u;
    for (unsigned cuts = 0; cuts < splits; ++cuts) {
        QVector<int> starts{0}, widths{0};
        // Starting at -gap cancels the gap added before a column's first panel.
        int used = 0, tallest = 0, lowest = std::numeric_limits<int>::max(), column = -gap;
        for (int k = 0; k < m; ++k) {
            column += gap + h[k];
            widths.last() = std::max(widths.last(), w[k]);
            if (k + 1 == m || (k < kMostCuts && (cuts >> k & 1u))) {
                tallest = std::max(tallest, column);
                lowest = std::min(lowest, column);
                used += widths.last() + (k + 1 == m ? 0 : gap);
                if (k + 1 < m) {
                    starts.append(k + 1);
                    widths.append(0);
                    column = -gap;
                }
            }
        }
        // One column is kept when nothing fits: the scroll area scrolls.
        const bool fits = used <= width;
        if (!fits && cuts != 0)
            continue;
        // Doubled to stay in whole numbers. Panels 300 and 100 high with a gap of 10 score 2 * 410
        // = 820 as one column and 2 * 300 + 200 = 800 as two, so two win.
        const long long score = fits ? 2LL * tallest + (tallest - lowest) : std::numeric_limits<long long>::max();
        // Between equals, the earlier columns the fuller, as text is read.
        const bool better = score < bestScore || (score == bestScore && used < bestWidth) ||
                            (score == bestScore && used == bestWidth &&
                             std::lexicographical_compare(best.starts.begin(), best.starts.end(), starts.begin(),
                                                          starts.end()));
        // The single column comes first and is taken whatever its score, so there is a result even
        // when nothing fits.
        if (cuts == 0 || better) {
            bestScore = score;
            bestWidth = used;
            best.starts = starts;
            best.widths = widths;
        }
    }
    // The spare width goes to the columns by their widths, so no band is left.
    const int used = std::accumulate(best.widths.begin(), best.widths.end(), 0) + gap * (best.widths.size() - 1);
    if (!best.widths.isEmpty() && used > 0 && used < width) {
        const int spare = width - used;
        int given = 0;
        for (int c = 0; c < best.widths.size(); ++c) {
            // The last column takes what rounding left over. Widths 100 and 200 with a gap of 10
            // use 310 of 400: the spare 90 is shared as 29 and 61, giving 129 + 10 + 261 = 400.
            const int share = c + 1 == best.widths.size() ? spare - given : spare * best.widths[c] / used;
            best.widths[c] += share;
            given += share;
        }
    }
    cache = best;
    return cache;
}

QVector<int> ColumnFlow::columnStarts(int width) const
{
    return arrange(width).starts;
}

int ColumnFlow::heightForWidth(int width) const
{
    const QMargins mg = contentsMargins();
    const Arrangement &a = arrange(width - mg.left() - mg.right());
    // Heights at the columns' real widths: a panel that wraps may be lower.
    const QVector<QLayoutItem *> shown = shownItems();
    const int gap = std::max(0, spacing());
    int tallest = 0;
    for (int c = 0; c < a.starts.size(); ++c) {
        // A column runs up to the next one's start, the last to the end of the shown items.
        const int end = c + 1 < a.starts.size() ? a.starts[c + 1] : int(shown.size());
        int column = -gap;
        for (int k = a.starts[c]; k < end; ++k)
            column += gap + itemHeight(shown[k], a.widths[c]);
        tallest = std::max(tallest, column);
    }
    return tallest + mg.top() + mg.bottom();
}

QSize ColumnFlow::minimumSize() const
{
    QSize least;
    for (QLayoutItem *item : items)
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    const QMargins mg = contentsMargins();
    // Room for the largest single panel, not for the whole column; the full height comes from
    // heightForWidth().
    return least + QSize(mg.left() + mg.right(), mg.top() + mg.bottom());
}

QSize ColumnFlow::sizeHint() const
{
    // At the width it has, or else as one column.
    int width = geometry().width();
    if (width <= 0)
        for (QLayoutItem *item : items)
            if (!item->isEmpty())
                width = std::max(width, item->sizeHint().width());
    return QSize(width, heightForWidth(width));
}

void ColumnFlow::setGeometry(const QRect &rect)
{
    // Stores the rectangle that sizeHint() later reads through geometry().
    QLayout::setGeometry(rect);
    const QRect inside = rect.marginsRemoved(contentsMargins());
    const Arrangement &a = arrange(inside.width());
    const QVector<QLayoutItem *> shown = shownItems();
    const int gap = std::max(0, spacing());
    int x = inside.left();
    for (int c = 0; c < a.starts.size(); ++c) {
        const int end = c + 1 < a.starts.size() ? a.starts[c + 1] : int(shown.size());
        int y = inside.top();
        for (int k = a.starts[c]; k < end; ++k) {
            const int height = itemHeight(shown[k], a.widths[c]);
            shown[k]->setGeometry(QRect(x, y, a.widths[c], height));
            y += height + gap;
        }
        x += a.widths[c] + gap;
    }
}

void insertBelow(QWidget *after, QWidget *box)
{
    QLayout *layout = after->parentWidget() ? after->parentWidget()->layout() : nullptr;
    if (auto *flow = qobject_cast<ColumnFlow *>(layout)) {
        // indexOf() counts hidden items as insertWidget() does, so the two positions match.
        flow->insertWidget(flow->indexOf(after) + 1, box);
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(after), &row, &column, &rows, &columns);
        // Adding the row span clears a tall `after`: at row 2 over 2 rows, the box goes to row 4,
        // across the full width of the grid.
        grid->addWidget(box, row + rows, 0, 1, grid->columnCount());
    } else if (auto *line = qobject_cast<QBoxLayout *>(layout)) {
        line->insertWidget(line->indexOf(after) + 1, box);
    } else if (layout) {
        // Other layouts offer no position here, so the box goes in by addWidget(); with no layout
        // at all nothing happens.
        layout->addWidget(box);
    }
}
