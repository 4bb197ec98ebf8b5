#include "plot/axes.h"

#include "plot/chcoord.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

double getStep(double range)
{
    if (!(range > 0))
        return 0;
    const double r = range / 10;
    // Truncation toward zero, not floor: ranges between 1 and 10 get step 1.
    const double p = std::pow(10.0, std::trunc(std::log10(r)));
    if (r < 1.5 * p)
        return p;
    if (r < 3 * p)
        return 2 * p;
    return 5 * p;
}

TickList axisTicks(double lo, double hi, double step)
{
    TickList ticks;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    const double first = std::trunc(lo / step + 1) * step;
    const double last = std::trunc(hi / step) * step;
    if (!std::isfinite(first) || !std::isfinite(last))
        return ticks;
    for (double v = first; v <= last && ticks.count < kMaxTicks; v += step) {
        ticks.values[ticks.count++] = v;
        // A step below the spacing of doubles near v would repeat v forever.
        if (v + step == v)
            break;
    }
    return ticks;
}

void drawPixelLine(QPainter *p, double x1, double y1, double x2, double y2)
{
    if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)))
        return;
    // Whole pixels as doubles: no int conversion that a huge value could overflow.
    p->drawLine(QLineF(std::trunc(x1), std::trunc(y1), std::trunc(x2), std::trunc(y2)));
}

void drawFrame(QPainter *p, const PlotLayout &l, const QPen &pen)
{
    p->setPen(pen);
    drawPixelLine(p, l.left, l.top, l.left, l.bottom);
    drawPixelLine(p, l.left, l.bottom, l.right, l.bottom);
    drawPixelLine(p, l.right, l.bottom, l.right, l.top);
    drawPixelLine(p, l.right, l.top, l.left, l.top);
}

void drawGrid(QPainter *p, const PlotLayout &l, const ChCoord &map, double xStep, double yStep,
              const QPen &pen)
{
    p->setPen(pen);
    for (double v : axisTicks(map.xMin, map.xMax, xStep)) {
        const double x = map.toScreenX(v);
        drawPixelLine(p, x, l.top, x, l.bottom);
    }
    for (double v : axisTicks(map.yMin, map.yMax, yStep)) {
        if (v < 0)
            continue;
        const double y = map.toScreenY(v);
        drawPixelLine(p, l.left, y, l.right, y);
    }
}

void drawTickLabels(QPainter *p, const PlotLayout &l, const ChCoord &map, double xStep, double yStep,
                    const QFont &font, const QPen &pen)
{
    p->setPen(pen);
    const double w = 0.8 * std::abs(map.toScreenWidth(xStep));
    const double y = l.bottom + l.rowUnit / 10;
    for (double v : axisTicks(map.xMin, map.xMax, xStep)) {
        const QRectF rect(map.toScreenX(v) - 0.5 * w, y, w, l.rowUnit);
        ChCoord::drawFittedText(p, rect, font, Qt::AlignCenter, 1, QString::number(v, 'f', 2));
    }
    const double h = std::min(double(l.rowUnit), 0.8 * std::abs(map.toScreenHeight(yStep)));
    const double x = 0.1 * (0.15 * l.width);
    const double labelWidth = 0.8 * (0.15 * l.width);
    for (double v : axisTicks(map.yMin, map.yMax, yStep)) {
        if (v < 0)
            continue;
        const QRectF rect(x, map.toScreenY(v) - 0.5 * h, labelWidth, h);
        ChCoord::drawFittedText(p, rect, font, Qt::AlignRight | Qt::AlignVCenter, 1, QString::number(v, 'g', 2));
    }
}

void drawAxes(QPainter *p, const PlotLayout &l, const ChCoord &map, const QFont &font,
              const QPen &framePen, const QPen &gridPen, const QPen &labelPen)
{
    const double xStep = getStep(map.xMax - map.xMin);
    const double yStep = getStep(map.yMax - map.yMin);
    drawFrame(p, l, framePen);
    drawGrid(p, l, map, xStep, yStep, gridPen);
    drawTickLabels(p, l, map, xStep, yStep, font, labelPen);
}
