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
    qDeleteAll(items);
}

void ColumnFlow::insertWidget(int index, QWidget *w)
{
    addChildWidget(w);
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
    return items.value(index);
}

QLayoutItem *ColumnFlow::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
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
    auto columnHeight = [&](int first, int end) {
        int sum = gap * (end - first - 1);
        for (int k = first; k < end; ++k)
            sum += h[k];
        return sum;
    };
    // Every column height a split can have, lowest first: the first whose
    // narrowest split fits the width is the one taken.
    QVector<int> heights;
    for (int a = 0; a < m; ++a)
        for (int b = a + 1; b <= m; ++b)
            heights.append(columnHeight(a, b));
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());

    constexpr int kNone = std::numeric_limits<int>::max() / 2;
    QVector<int> least(m + 1), from(m + 1);
    Arrangement best;
    best.width = width;
    best.shown = shown;
    for (int i = 0; i < heights.size(); ++i) {
        const int tallest = heights[i];
        least.fill(kNone);
        least[0] = -gap;
        for (int end = 1; end <= m; ++end)
            for (int first = end - 1; first >= 0 && columnHeight(first, end) <= tallest; --first) {
                const int widest = *std::max_element(w.begin() + first, w.begin() + end);
                if (least[first] < kNone && least[first] + gap + widest < least[end]) {
                    least[end] = least[first] + gap + widest;
                    from[end] = first;
                }
            }
        // Too narrow for any split: one column all the same.
        if (least[m] > width && i + 1 < heights.size())
            continue;
        best.height = tallest;
        for (int end = m; end > 0; end = from[end]) {
            best.starts.prepend(from[end]);
            best.widths.prepend(*std::max_element(w.begin() + from[end], w.begin() + end));
        }
        break;
    }
    // The spare width goes to the columns by their widths, so no band is left.
    const int used = std::accumulate(best.widths.begin(), best.widths.end(), 0) + gap * (best.widths.size() - 1);
    if (!best.widths.isEmpty() && used > 0 && used < width) {
        const int spare = width - used;
        int given = 0;
        for (int c = 0; c < best.widths.size(); ++c) {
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
        flow->insertWidget(flow->indexOf(after) + 1, box);
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(after), &row, &column, &rows, &columns);
        grid->addWidget(box, row + rows, 0, 1, grid->columnCount());
    } else if (auto *line = qobject_cast<QBoxLayout *>(layout)) {
        line->insertWidget(line->indexOf(after) + 1, box);
    } else if (layout) {
        layout->addWidget(box);
    }
}
