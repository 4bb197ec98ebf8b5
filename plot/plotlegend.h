#pragma once

#include <QColor>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class ChCoord;
class PlotText;
class QPainter;

// Dark, but not a grey: antialiased text must not pass for the scatter curve.
inline const QColor kLegendTextColour(20, 20, 40);

// The legend's names of the curves besides Table 2's elements, translated once.
struct LegendNames {
    QString muT;
    QString table1;
    QString table2;  // Table 2's total
    QString scatter;
    QString escape;
    QString pileup;
};

// The curves one picture drew, in drawing order, with where their points
// fell, and the box naming them: any curve that is drawn joins it.
class PlotLegend {
public:
    struct Entry {
        QString name;
        QPen pen;
    };

    // Forgets the last picture; `area` is the plot rectangle.
    void begin(const QRectF &area);
    // A curve drawn as these segments (screen pixels), or its points.
    void add(const QString &name, const QPen &pen, const std::vector<QLineF> &segments);
    void add(const QString &name, const QPen &pen, const ChCoord &map, const double *x, const double *y, int n);
    // Marks that are data too (sticks) without an entry.
    void note(const QLineF &line);

    // The box for `entries` in one corner of the plot: the one covering the
    // fewest drawn points, texts counting as many; empty when nothing was
    // drawn or it does not fit. `lineHeight` is a row's, `textWidth` the
    // widest name's; the entries stand in `columns` columns.
    QRectF place(const PlotText &texts, double lineHeight, double textWidth, int columns = 1) const;
    // Chooses the corner and draws the box over the curves; its place is
    // kept from later texts. The box, or an empty one.
    QRectF draw(QPainter *p, PlotText &texts);

    const std::vector<Entry> &entries() const { return list; }
    // The box of the entries in `columns` columns.
    QSizeF boxSize(double lineHeight, double textWidth, int columns) const;
    // How many drawn points lie under a box (whole cells it touches).
    int pointsUnder(const QRectF &box) const;

    static constexpr int kColumns = 96;
    static constexpr int kRows = 64;

private:
    void mark(double x, double y);

    std::vector<Entry> list; // storage kept between pictures
    std::array<std::uint16_t, kColumns * kRows> cells{};
    QRectF plot;
};
