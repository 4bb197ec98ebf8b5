#pragma once

#include <QPen>
#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

// One label on the plot: a flagged line, or several close lines of one
// element merged into one.
struct PeakLabel {
    QString symbol;
    QString lineName; // after merging, what the merged names have in common
    QString text;     // "Fe Ka: 1.23e5"
    double energy = 0;    // keV; merged: pairwise mean
    double intensity = 0; // merged: sum
};

// The longest common beginning of two line names: Ka1 and Ka2 give Ka.
QString commonPrefix(const QString &a, const QString &b);

// Merges labels of one element lying closer than 5 pixels (energyPerPixel in
// keV per pixel) until a pass merges nothing, then writes every text, its
// value to three significant digits (the read-out gives more).
void mergeCloseLines(std::vector<PeakLabel> &labels, double energyPerPixel);

// Ascending intensity, so the strongest label is placed last.
void sortByIntensity(std::vector<PeakLabel> &labels);

// Table-2 label rows from the plot bottom up, each holding the horizontal
// pixel extents (left, right) of its labels.
using LabelExtent = std::pair<double, double>;
using LabelRows = std::vector<std::vector<LabelExtent>>;

// The lowest row where the extent touches no other; records it there.
int allocateLabelRow(LabelRows &rows, const LabelExtent &extent);

class PlotText;
class QPainter;

// A peak's stick, for labels to keep off: x and its extent in pixels.
struct Stick {
    double x = 0;
    double top = 0;
    double bottom = 0;
};

// A label waiting for its place, and the stick its leader starts from.
struct LabelCandidate {
    QRectF rect; // the wanted place
    QString text;
    QPen pen;
    double share = 0; // of its table's strongest line: stronger ones are placed first
    double x = 0;     // the stick
    double foot = 0;  // where the leader starts on it
};

// The labels and sticks of the shown tables, placed together once the
// curves are drawn; storage kept between pictures.
struct PeakLabelPlan {
    std::vector<LabelCandidate> labels;
    std::vector<Stick> sticks;
    int hidden = 0; // labels left out for want of room
    void clear()
    {
        labels.clear();
        sticks.clear();
        hidden = 0;
    }
};

// Whether a label box touches a stick (one pixel counts).
bool crossesStick(const QRectF &box, const std::vector<Stick> &sticks);

// A label that cannot stand at its place tries this many rows above it.
constexpr int kLabelRowsUp = 3;

// Draws the labels strongest first, each at its place or a few rows above
// it, never touching a placed text (labels, ticks, the legend) or crossing
// a stick; those with no such place are left out and counted in
// plan.hidden, so the weakest go first. Leaders run from the stick to the
// label's near side. `area` is the plot rectangle.
void placePeakLabels(QPainter *p, PeakLabelPlan &plan, PlotText &texts, const QRectF &area);
