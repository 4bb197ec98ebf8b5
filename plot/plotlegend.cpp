#include "plot/plotlegend.h"

#include "plot/chcoord.h"
#include "plot/plottext.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kInset = 6;     // from the frame
constexpr double kPadding = 4;   // inside the box
constexpr double kSample = 24;   // the line sample's length
constexpr double kGap = 6;       // between sample and name
constexpr double kColumnGap = 10; // between columns of entries
constexpr int kTextWeight = 100000; // a text under the box outweighs any curve
} // namespace

void PlotLegend::begin(const QRectF &area)
{
    list.clear();
    cells.fill(0);
    plot = area;
}

void PlotLegend::mark(double x, double y)
{
    if (!(std::isfinite(x) && std::isfinite(y)) || !plot.contains(x, y) || plot.isEmpty())
        return;
    const int c = std::min(kColumns - 1, int((x - plot.left()) / plot.width() * kColumns));
    const int r = std::min(kRows - 1, int((y - plot.top()) / plot.height() * kRows));
    std::uint16_t &cell = cells[size_t(r * kColumns + c)];
    if (cell < 0xffff)
        ++cell;
}

void PlotLegend::note(const QLineF &line)
{
    if (plot.isEmpty())
        return;
    // Steps of half a cell, so a long flat run marks every cell it crosses.
    const double cell = 0.5 * std::min(plot.width() / kColumns, plot.height() / kRows);
    const double length = line.length();
    if (!std::isfinite(length))
        return;
    const int steps = std::min(4096, int(length / std::max(cell, 0.5)) + 1);
    for (int i = 0; i <= steps; ++i) {
        const QPointF q = line.pointAt(double(i) / steps);
        mark(q.x(), q.y());
    }
}

void PlotLegend::add(const QString &name, const QPen &pen, const std::vector<QLineF> &segments)
{
    list.push_back({name, pen});
    for (const QLineF &s : segments)
        note(s);
}

void PlotLegend::add(const QString &name, const QPen &pen, const ChCoord &map, const double *x, const double *y,
                     int n)
{
    list.push_back({name, pen});
    for (int i = 1; i < n; ++i)
        note(QLineF(map.toScreenX(x[i - 1]), map.toScreenY(y[i - 1]), map.toScreenX(x[i]), map.toScreenY(y[i])));
}

int PlotLegend::pointsUnder(const QRectF &box) const
{
    if (plot.isEmpty())
        return 0;
    const auto column = [&](double x) { return std::clamp(int((x - plot.left()) / plot.width() * kColumns), 0, kColumns - 1); };
    const auto row = [&](double y) { return std::clamp(int((y - plot.top()) / plot.height() * kRows), 0, kRows - 1); };
    int sum = 0;
    for (int r = row(box.top()); r <= row(box.bottom()); ++r)
        for (int c = column(box.left()); c <= column(box.right()); ++c)
            sum += cells[size_t(r * kColumns + c)];
    return sum;
}

QSizeF PlotLegend::boxSize(double lineHeight, double textWidth, int columns) const
{
    const int rows = (int(list.size()) + columns - 1) / columns;
    return QSizeF(2 * kPadding + columns * (kSample + kGap + textWidth) + (columns - 1) * kColumnGap,
                  2 * kPadding + rows * lineHeight);
}

QRectF PlotLegend::place(const PlotText &texts, double lineHeight, double textWidth, int columns) const
{
    const QSizeF size = boxSize(lineHeight, textWidth, columns);
    const QRectF inner = plot.adjusted(kInset, kInset, -kInset, -kInset);
    if (list.empty() || size.width() > inner.width() || size.height() > inner.height())
        return QRectF();
    // Top right first: where a legend is looked for.
    const QRectF corners[] = {QRectF(QPointF(inner.right() - size.width(), inner.top()), size),
                              QRectF(inner.topLeft(), size),
                              QRectF(QPointF(inner.right() - size.width(), inner.bottom() - size.height()), size),
                              QRectF(QPointF(inner.left(), inner.bottom() - size.height()), size)};
    QRectF best;
    long bestScore = -1;
    for (const QRectF &box : corners) {
        const long score = pointsUnder(box) + (texts.isClear(box) ? 0 : kTextWeight);
        if (bestScore < 0 || score < bestScore) {
            best = box;
            bestScore = score;
        }
    }
    return best;
}

QRectF PlotLegend::draw(QPainter *p, PlotText &texts)
{
    if (list.empty())
        return QRectF();
    QFont font = p->font();
    font.setPointSizeF(texts.floorPointSize());
    const QFontMetricsF metrics(font, p->device());
    double widest = 0;
    for (const Entry &e : list)
        widest = std::max(widest, metrics.horizontalAdvance(e.name));
    const double line = std::max(metrics.height(), texts.floorLineHeight()) + 2;
    // Many curves on a short plot: more columns rather than no legend.
    const double room = plot.height() - 2 * kInset;
    int columns = 1;
    while (columns < int(list.size()) && boxSize(line, widest + 2, columns).height() > room)
        ++columns;
    const int rows = (int(list.size()) + columns - 1) / columns;
    const QRectF box = place(texts, line, widest + 2, columns);
    if (box.isEmpty())
        return box;
    p->save();
    p->setPen(QPen(QColor(160, 160, 160), 1));
    p->setBrush(Qt::white);
    p->drawRect(box);
    p->restore();
    int index = 0;
    for (const Entry &e : list) {
        const double y = box.top() + kPadding + (index % rows) * line;
        const double x = box.left() + kPadding + (index / rows) * (kSample + kGap + widest + 2 + kColumnGap);
        ++index;
        // Bars, not lines: the sample must not pass for a piece of a curve.
        const double thick = std::max(2.0, e.pen.widthF());
        const QColor colour = e.pen.color();
        const double cy = std::round(y + 0.5 * line - 0.5 * thick);
        if (e.pen.style() == Qt::SolidLine) {
            p->fillRect(QRectF(x, cy, kSample, thick), colour);
        } else {
            for (double dx = 0; dx < kSample; dx += 8)
                p->fillRect(QRectF(x + dx, cy, 5, thick), colour);
        }
        p->setPen(kLegendTextColour);
        texts.put(p, QRectF(x + kSample + kGap, y, widest + 2, line), Qt::AlignLeft | Qt::AlignVCenter, e.name,
                  texts.floorPointSize());
    }
    texts.reserve(box);
    return box;
}
