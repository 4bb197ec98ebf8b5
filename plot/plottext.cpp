#include "plot/plottext.h"

#include "plot/chcoord.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

double plotTextFloor(const QFont &font)
{
    return 0.85 * font.pointSizeF();
}

void PlotText::begin(QPainter *p, const QRectF &widget, const QFont &font, const QString &sample)
{
    taken.clear();
    widgetRect = widget;
    base = font;
    // Sizes are fitted in points: a font given in pixels is converted once.
    if (base.pointSizeF() <= 0 && base.pixelSize() > 0)
        base.setPointSizeF(base.pixelSize() * 72.0 / p->device()->logicalDpiY());
    floorSize = std::max(1.0, plotTextFloor(base));
    QFont f = font;
    f.setPointSizeF(floorSize);
    const QFontMetricsF metrics(f, p->device());
    lineHeight = metrics.height();
    // Japanese texts come from a fallback font whose lines run taller.
    if (!sample.isEmpty()) {
        p->setFont(f);
        lineHeight = std::max(lineHeight, p->boundingRect(QRectF(0, 0, 1000, 1000), 0, sample).height());
    }
    axisWidth = metrics.horizontalAdvance(QStringLiteral("8.8e+88")) + 10;
}

bool PlotText::clear(const QRectF &r) const
{
    // One pixel apart: texts that only touch still read as one.
    const QRectF grown = r.adjusted(-1, -1, 1, 1);
    for (const QRectF &t : taken)
        if (grown.intersects(t))
            return false;
    return true;
}

QRectF PlotText::fit(QPainter *p, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                     const QRectF &bounds, double &size) const
{
    // Never outside the widget, whatever the bounds asked for.
    const QRectF area = bounds.isNull() ? widgetRect : bounds.intersected(widgetRect);
    if (!(std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
          && std::isfinite(rect.height())))
        return QRectF();
    const int flags = int(alignment);
    if (size <= 0) {
        p->setFont(base);
        const QSizeF measured = p->boundingRect(QRectF(0, 0, 1000, 1000), flags, text).size();
        size = fittedPointSize(base.pointSizeF(), measured, rect.size());
    }
    size = std::max(floorSize, size);
    QFont fitted = base;
    fitted.setPointSizeF(size);
    p->setFont(fitted);
    QRectF box = p->boundingRect(rect, flags, text);
    if (box.width() > area.width())
        return QRectF();
    // A text whose place lies wholly outside (a marker off the range) is not
    // shown; one that only runs over an edge is moved inwards.
    if (box.left() >= area.right() || box.right() <= area.left())
        return QRectF();
    if (box.right() > area.right())
        box.moveRight(area.right());
    if (box.left() < area.left())
        box.moveLeft(area.left());
    // Into the bounds first when the wanted place runs over them.
    if (box.bottom() > area.bottom())
        box.moveBottom(area.bottom());
    if (box.top() < area.top())
        box.moveTop(area.top());
    return box;
}

void PlotText::put(QPainter *p, const QRectF &box, Qt::Alignment alignment, const QString &text, double size)
{
    QFont fitted = base;
    fitted.setPointSizeF(std::max(floorSize, size));
    p->setFont(fitted);
    p->drawText(box, int(alignment), text);
    taken.push_back(box);
}

double PlotText::sizeForHeight(QPainter *p, double height, const QString &sample) const
{
    p->setFont(base);
    const QSizeF measured = p->boundingRect(QRectF(0, 0, 1000, 1000), 0, sample).size();
    return std::max(floorSize, fittedPointSize(base.pointSizeF(), measured, QSizeF(1e6, height)));
}

QRectF PlotText::draw(QPainter *p, const QRectF &rect, Qt::Alignment alignment, const QString &text, int step,
                      const QRectF &bounds, double pointSize)
{
    const QRectF area = bounds.isNull() ? widgetRect : bounds.intersected(widgetRect);
    double size = pointSize;
    QRectF box = fit(p, rect, alignment, text, bounds, size);
    if (box.isEmpty())
        return QRectF();
    const double dy = step < 0 ? -box.height() - 2 : box.height() + 2;
    while (box.top() >= area.top() && box.bottom() <= area.bottom()) {
        if (clear(box)) {
            put(p, box, alignment, text, size);
            return box;
        }
        if (step == 0)
            break;
        box.translate(0, dy);
    }
    return QRectF();
}
