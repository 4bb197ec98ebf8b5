#pragma once

#include <QRectF>
#include <QSize>

#include <algorithm>

#include <array>
#include <cmath>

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
    // One size (points) for the labels of both vertical axes; 0: fitted.
    double tickPointSize = 0;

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

// Ticks of a vertical axis from lo to hi, both ends included when they fall
// on the step (a scale from 0 labels its 0).
TickList verticalTicks(double lo, double hi, double step);
// A step (1, 2 or 5 times a power of ten) for a vertical axis from lo to hi
// drawn `pixels` high: coarse enough that labels `row` pixels high have
// room, while at least 3 ticks are labelled wherever any step gives them.
double verticalStep(double lo, double hi, double pixels, double row);

// The intensity axis on the right: linear from 0, or logarithmic over
// kLogDecades decades below the decade above the largest value. lo and hi
// are what the frame's bottom and top show, in plotted units (the value, or
// its log10); the bottom is the zero line of mu t's axis (or its floor).
struct IntensityAxis {
    bool log = false;
    double floor = 0; // log: zero, negative and NaN values are drawn on it
    double lo = 0;
    double hi = 0;
    bool valid() const { return hi > lo && std::isfinite(lo) && std::isfinite(hi); }
    // Where a value goes, finite for every finite or NaN value in log.
    double plotted(double v) const { return log ? std::log10(v > floor ? v : floor) : v; }
};
// Five decades: escape and pile-up peaks, some 1e-3 of the strongest,
// stand clear of the floor, and the noise of near-zero values stays off.
constexpr int kLogDecades = 5;
// The axis for values up to `largest`, showing the share from..to of its
// whole height (zoom: 0..1 is all of it).
IntensityAxis intensityAxis(double largest, bool log, double from = 0, double to = 1);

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
// A second vertical scale on the right frame for `axis`, with its title
// above it; no ticks for an axis without extent. Labels as the left axis's.
void drawRightAxis(QPainter *p, PlotText &texts, const PlotLayout &layout, const IntensityAxis &axis,
                   const QPen &pen, const QString &title);

// Frame, grid and labels in that order, with steps from getStep of the
// mapping's data ranges.
void drawAxes(QPainter *p, const PlotLayout &layout, const ChCoord &map, const QFont &font,
              const QPen &framePen, const QPen &gridPen, const QPen &labelPen);
