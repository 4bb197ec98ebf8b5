#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <vector>

class QPainter;

// The texts of one paint of the plot. Each is fitted to its rectangle as
// ChCoord::drawFittedText does, so texts grow with the plot, but never drawn
// below 0.85 of the application font, so a small plot stays readable. A text
// that would leave its bounds or touch an earlier one moves by whole text
// heights until it is clear; with no such place it is left out.
class PlotText {
public:
    // Forgets the texts of the last paint. `font` is the application font;
    // `sample`, a text as the interface writes them, sets the line height
    // when its glyphs come from a taller font (Japanese).
    void begin(QPainter *p, const QRectF &widget, const QFont &font, const QString &sample = QString());

    // Draws `text` and returns where, or an empty rectangle when left out.
    // step -1 moves it up, +1 down, 0 not at all; null bounds stand for
    // the widget, and in empty ones nothing is drawn.
    // A pointSize above 0 draws at that size (never below the floor)
    // instead of fitting the text to its rectangle.
    QRectF draw(QPainter *p, const QRectF &rect, Qt::Alignment alignment, const QString &text, int step = -1,
                const QRectF &bounds = QRectF(), double pointSize = 0);

    // The pieces of draw for a caller that chooses the place itself: where
    // the text would go at its wanted place (moved inside the bounds
    // sideways, empty when it cannot be), at `size` points; whether a box
    // touches no placed text; and drawing at a box, which it then takes.
    QRectF fit(QPainter *p, const QRectF &rect, Qt::Alignment alignment, const QString &text, const QRectF &bounds,
               double &size) const;
    bool isClear(const QRectF &r) const { return clear(r); }
    void put(QPainter *p, const QRectF &box, Qt::Alignment alignment, const QString &text, double size);
    // Keeps later texts off a box drawn by other means (the legend).
    void reserve(const QRectF &box) { taken.push_back(box); }
    // The size at which `sample` fills a line `height` pixels high, never
    // below the floor: one size for texts that must match.
    double sizeForHeight(QPainter *p, double height, const QString &sample) const;

    // The texts placed so far, and back to them: a paint drawn over a cached
    // picture places its few texts among the picture's, then forgets them.
    size_t mark() const { return taken.size(); }
    void rewind(size_t to) { taken.resize(std::min(to, taken.size())); }

    // Height of a line of text at the smallest size, for margins.
    double floorLineHeight() const { return lineHeight; }
    double floorPointSize() const { return floorSize; }
    // Room for the labels of a second axis at the smallest size.
    double rightAxisWidth() const { return axisWidth; }

private:
    bool clear(const QRectF &r) const;

    std::vector<QRectF> taken; // storage kept between paints
    QRectF widgetRect;
    QFont base;
    double floorSize = 1;
    double lineHeight = 0;
    double axisWidth = 0;
};

// The smallest size plot texts are drawn at: 0.85 of `font` (points).
double plotTextFloor(const QFont &font);
