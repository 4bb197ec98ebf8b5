#pragma once

#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>

class QPainter;

// Linear mapping between data coordinates (energy in keV along x, the plotted
// quantity along y) and pixels of the plot widget, whose y grows downwards.
// Each conversion is the bare formula: an empty data or pixel range gives an
// infinite or NaN result, and callers must keep such values off the painter.
class ChCoord : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setScreenRect(double l, double t, double r, double b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    // Lower-left corner first, then the upper right.
    void setDataRect(double x0, double y0, double x1, double y1)
    {
        xMin = x0;
        yMin = y0;
        xMax = x1;
        yMax = y1;
    }
    void setDataYRange(double y0, double y1)
    {
        yMin = y0;
        yMax = y1;
    }

    double toScreenX(double x) const { return left + (right - left) / (xMax - xMin) * (x - xMin); }
    double toScreenY(double y) const { return bottom - (bottom - top) / (yMax - yMin) * (y - yMin); }
    double toScreenWidth(double dx) const { return (right - left) / (xMax - xMin) * dx; }
    double toScreenHeight(double dy) const { return -(bottom - top) / (yMax - yMin) * dy; }
    double toDataX(double px) const { return xMin + (xMax - xMin) / (right - left) * (px - left); }
    double toDataXOffset(double px) const { return (xMax - xMin) / (right - left) * (px - left); }

    // Draws text into rect with the given alignment; with fit == 1 the font is
    // first scaled so that the text fills the rectangle in its tighter
    // direction. font is the caller's copy; afterwards the painter holds it at
    // its original size. Non-finite rectangles draw nothing.
    static void drawFittedText(QPainter *p, const QRectF &rect, QFont font, Qt::Alignment alignment,
                               int fit, const QString &text);

    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
};

// The program's one mapping; it exists from start-up, before any window.
ChCoord &chCoord();

// Point size at which text measured as `text` (at point size `current`) fills
// `target`: scaled both ways when both target sides are non-zero, only shrunk
// when one side is zero, whole points only; `current` when there is nothing to
// fit or the result would be below 1 point.
double fittedPointSize(double current, const QSizeF &text, const QSizeF &target);
