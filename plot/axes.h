#pragma once

#include <QRectF>
#include <QSize>

#include <algorithm>

#include <array>

class ChCoord;
class PlotText;
class QFont;
class QPainter;
class QPen;

// Where the plot rectangle lies inside the plot widget and how large text is,
// derived from the widget size at every paint.
struct PlotLayout {
    constexpr PlotLayout(int w, int h)
        : width(w), height(h), left(0.15 * w), right(w - 0.05 * w), top(0.07 * h), bottom(h - 0.07 * h),
          rowUnit(h / 20), columnUnit(w / 30), labelHeight(0.7 * rowUnit)
    {
    }
    explicit PlotLayout(const QSize &size) : PlotLayout(size.width(), size.height()) {}
    // Margins wide enough for texts of at least `textLine` pixels: three rows
    // above the frame (read-outs, "Calc. Point", axis titles), tick labels and
    // the energy title below it, and `rightText` pixels right of it for a
    // second axis.
    PlotLayout(int w, int h, double textLine, double rightText);

    int width;  // W
    int height; // H
    double left;
    double right;
    double top; // screen y grows downwards: top < bottom
    double bottom;
    int rowUnit;
    int columnUnit;
    double labelHeight;

    // The band above the frame holds three rows of text, 1 next to the
    // frame (axis titles, "Calc. Point"), 2 and 3 above it (read-outs).
    QRectF bandRow(int k, double x, double w) const
    {
        const double h = (top - 1) / 3;
        return QRectF(x, top - k * h, w, std::min(labelHeight, h - 2));
    }
};

// Tick spacing for an axis spanning `range`: 1, 2 or 5 times a power of ten,
// 0 for an empty, descending or NaN range.
double getStep(double range);

// More than any step from getStep can produce over its own range (about 20).
constexpr int kMaxTicks = 64;

// Tick values of an axis from lo to hi: multiples of step strictly above
// lo / step truncated, up to hi inclusive, by repeated addition. Empty when
// step is not positive or anything is not finite; at most kMaxTicks, and
// ends when the step no longer moves the value.
struct TickList {
    std::array<double, kMaxTicks> values;
    int count = 0;

    const double *begin() const { return values.data(); }
    const double *end() const { return values.data() + count; }
};
TickList axisTicks(double lo, double hi, double step);

// Line between end points truncated to whole pixels; nothing when an end
// point is not finite.
void drawPixelLine(QPainter *p, double x1, double y1, double x2, double y2);

// A curve through n points as n - 1 segments between points truncated to
// whole pixels, in few calls; segments touching a value that is not finite
// are left out. Allocates nothing.
void drawPixelCurve(QPainter *p, const ChCoord &map, const double *x, const double *y, int n);

// The axis pass, in the pieces the main drawing interleaves with its own
// marks. Ticks and mapped positions come from `map`, which must hold the
// layout's plot rectangle and the plotted data ranges.
void drawFrame(QPainter *p, const PlotLayout &layout, const QPen &pen);
// Vertical lines at the x ticks of xStep, then horizontal ones at the y ticks
// of yStep that are not below zero.
void drawGrid(QPainter *p, const PlotLayout &layout, const ChCoord &map, double xStep, double yStep,
              const QPen &pen);
// x tick values with 2 decimals under the frame, then non-negative y tick
// values with 2 significant digits left of it, each fitted to its rectangle.
void drawTickLabels(QPainter *p, const PlotLayout &layout, const ChCoord &map, double xStep, double yStep,
                    const QFont &font, const QPen &pen);
// Decimals that tell ticks `step` apart, at least `least`; significant
// digits likewise for values up to `largest`.
int tickDecimals(double step, int least);
int tickDigits(double step, double largest, int least);

// The same labels through the paint's texts, never below their smallest
// size, x labels with as many decimals as the step needs.
void drawTickLabels(QPainter *p, PlotText &texts, const PlotLayout &layout, const ChCoord &map, double xStep,
                    double yStep, const QPen &pen);
// "Energy [keV]" under the x labels and `yTitle` above the y labels.
void drawAxisTitles(QPainter *p, PlotText &texts, const PlotLayout &layout, const QString &xTitle,
                    const QString &yTitle, const QPen &pen);
// A second vertical scale on the right frame from 0 at the bottom to `top`
// at the top, with its title above it; no ticks when `top` is not positive.
void drawRightAxis(QPainter *p, PlotText &texts, const PlotLayout &layout, double top, const QPen &pen,
                   const QString &title);

// Frame, grid and labels in that order, with steps from getStep of the
// mapping's data ranges.
void drawAxes(QPainter *p, const PlotLayout &layout, const ChCoord &map, const QFont &font,
              const QPen &framePen, const QPen &gridPen, const QPen &labelPen);
