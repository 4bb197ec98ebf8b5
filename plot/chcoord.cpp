#include "plot/chcoord.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

ChCoord &chCoord()
{
    static ChCoord instance;
    return instance;
}

namespace {
// Builds the instance during static initialisation, before main() creates any
// window, whichever code asks for it first.
ChCoord &startupCoord = chCoord();
} // namespace

double fittedPointSize(double current, const QSizeF &text, const QSizeF &target)
{
    const double tw = text.width();
    const double th = text.height();
    const double rw = target.width();
    const double rh = target.height();
    double size;
    if (rw != 0 && rh != 0) {
        const double rx = tw / rw;
        const double ry = th / rh;
        if (rx == 0 && ry == 0)
            return current;
        size = current / std::max(rx, ry);
    } else if (rw != 0) {
        size = current / std::max(tw / rw, 1.0);
    } else if (rh != 0) {
        size = current / std::max(th / rh, 1.0);
    } else {
        return current;
    }
    // NaN, below a point or beyond int: keep the font rather than truncate a
    // value that has no whole-point size.
    if (!(size >= 1.0 && size < double(INT_MAX)))
        return current;
    return std::trunc(size);
}

void ChCoord::drawFittedText(QPainter *p, const QRectF &rect, QFont font, Qt::Alignment alignment,
                             int fit, const QString &text)
{
    const int flags = int(alignment);
    // Measured with the font that will be drawn, not whatever the painter
    // happened to hold.
    p->setFont(font);
    const bool finite = std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
                        && std::isfinite(rect.height());
    if (!finite)
        return;
    if (fit == 1) {
        const double current = font.pointSizeF();
        const QSizeF measured = p->boundingRect(QRectF(0, 0, 1000, 1000), flags, text).size();
        const double size = fittedPointSize(current, measured, rect.size());
        if (size != current) {
            QFont fitted = font;
            fitted.setPointSizeF(size);
            p->setFont(fitted);
            p->drawText(rect, flags, text);
            p->setFont(font);
            return;
        }
    }
    p->drawText(rect, flags, text);
}
