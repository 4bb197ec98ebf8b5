/*
 * Turns a table's peak lines into a few readable labels and finds room for them on the plot. Close
 * lines are merged first, because merging also writes the texts, and then ordered weakest first;
 * the displays give each survivor a wanted rectangle, for Table 2 by way of the row allocator. The
 * candidates and peak sticks gather in a PeakLabelPlan, and the final placement works through it
 * from the highest share down, so it has to run after both tables have filled the plan.
 */
#include "plot/peaklabels.h"

#include "plot/axes.h"
#include "plot/plotnumber.h"
#include "plot/plottext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QString commonPrefix(const QString &a, const QString &b)
{
    int n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return a.left(n);
}

namespace {
// " esc" and what follows in the name of an escape peak, else empty: escapes
// merge only with escapes of the same detector line, and keep the mark.
QStringRef escapeMark(const QString &name)
{
    // The mark takes in the character before "esc": "Ka esc" gives " esc" from position 2. A name
    // starting with "esc" is all mark.
    const int at = name.indexOf(QLatin1String("esc"));
    return at < 0 ? QStringRef() : name.midRef(at > 0 ? at - 1 : 0);
}
} // namespace

void mergeCloseLines(std::vector<PeakLabel> &labels, double energyPerPixel)
{
    const double delta = 5 * energyPerPixel;
    bool merged = true;
    while (labels.size() > 1 && merged) {
        merged = false;
        for (size_t i = 0; i + 1 < labels.size(); ++i) {
            // From the end down, so erasing j leaves the indices still to visit alone.
            for (size_t j = labels.size() - 1; j > i; --j) {
                PeakLabel &a = labels[i];
                const PeakLabel &b = labels[j];
                if (a.symbol != b.symbol || !(std::abs(a.energy - b.energy) < delta))
                    continue;
                const QStringRef mark = escapeMark(a.lineName);
                if (mark != escapeMark(b.lineName))
                    continue;
                // The mark refers into a.lineName, so the new name is built completely before it
                // is assigned. "Ka1 esc" and "Ka2 esc" give "Ka" plus " esc".
                if (mark.isEmpty())
                    a.lineName = commonPrefix(a.lineName, b.lineName);
                else
                    a.lineName = commonPrefix(a.lineName.left(mark.position()), b.lineName.left(b.lineName.size() - mark.size()))
                                 + mark;
                // The mean is unweighted and moves with each merge, which can bring a skipped
                // label within reach; hence the repeated passes.
                a.energy = (a.energy + b.energy) / 2;
                a.intensity += b.intensity;
                // Since j > i, a stays valid after the erase, but b must not be used any more.
                labels.erase(labels.begin() + j);
                merged = true;
            }
        }
    }
    for (PeakLabel &l : labels) {
        const QString value = plotNumber(l.intensity, 3);
        // Scatter peaks have a name of their own and no line name.
        l.text = l.lineName.isEmpty() ? QStringLiteral("%1: %2").arg(l.symbol, value)
                                      : QStringLiteral("%1 %2: %3").arg(l.symbol, l.lineName, value);
    }
}

void sortByIntensity(std::vector<PeakLabel> &labels)
{
    for (size_t i = 0; i < labels.size(); ++i) {
        size_t least = i;
        for (size_t j = i + 1; j < labels.size(); ++j)
            if (labels[j].intensity < labels[least].intensity)
                least = j;
        if (least != i)
            std::swap(labels[i], labels[least]);
    }
}

int allocateLabelRow(LabelRows &rows, const LabelExtent &extent)
{
    const double x0 = extent.first;
    const double x1 = extent.second;
    // The loop ends at the latest one past the last row, where a new row takes the extent.
    for (size_t n = 0;; ++n) {
        if (n == rows.size()) {
            rows.push_back({extent});
            return int(n);
        }
        bool conflict = false;
        // Testing only the placed extent's ends suffices for extents of equal width, as drawTable2
        // passes them. With 100 to 160 placed, 150 to 210 conflicts because 160 lies inside it.
        for (const LabelExtent &e : rows[n]) {
            // Touching counts: labels must not share a pixel column.
            if ((x0 <= e.first && e.first <= x1) || (x0 <= e.second && e.second <= x1)) {
                conflict = true;
                break;
            }
        }
        if (!conflict) {
            rows[n].push_back(extent);
            return int(n);
        }
    }
}

bool crossesStick(const QRectF &box, const std::vector<Stick> &sticks)
{
    const QRectF grown = box.adjusted(-1, -1, 1, 1);
    for (const Stick &s : sticks)
        if (grown.left() <= s.x && s.x <= grown.right() && s.top <= grown.bottom() && grown.top() <= s.bottom)
            return true;
    return false;
}

void placePeakLabels(QPainter *p, PeakLabelPlan &plan, PlotText &texts, const QRectF &area)
{
    constexpr Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Equal shares keep the order in which they were added, so Table 1 goes before Table 2.
    std::stable_sort(plan.labels.begin(), plan.labels.end(),
                     [](const LabelCandidate &a, const LabelCandidate &b) { return a.share > b.share; });
    plan.hidden = 0;
    const size_t sticks = plan.sticks.size();
    for (const LabelCandidate &c : plan.labels) {
        p->setPen(c.pen);
        double size = 0;
        QRectF box = texts.fit(p, c.rect, alignment, c.text, area, size);
        bool placed = false;
        for (int up = 0; !box.isEmpty() && up <= kLabelRowsUp && box.top() >= area.top(); ++up) {
            if (texts.isClear(box) && !crossesStick(box, plan.sticks)) {
                texts.put(p, box, alignment, c.text, size);
                const double cy = box.center().y();
                const double foot = std::max(c.foot, box.bottom()); // never above the label
                // The leader stops 5 pixels short of the label but never passes the stick: with
                // the stick at 100, a label at 115 ends it at 110, one at 103 at 100.
                if (box.left() > c.x)
                    drawPixelLine(p, c.x, foot, box.left() - 5 < c.x ? c.x : box.left() - 5, cy);
                else
                    drawPixelLine(p, c.x, foot, box.right() + 5 > c.x ? c.x : box.right() + 5, cy);
                // Weaker labels keep off the leader's long upright part too.
                plan.sticks.push_back({c.x, std::min(cy, foot), std::max(cy, foot)});
                placed = true;
                break;
            }
            box.translate(0, -box.height() - 2);
        }
        plan.hidden += !placed;
    }
    plan.sticks.resize(sticks); // the peaks' own, for whoever checks them
}
