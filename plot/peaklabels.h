#pragma once

#include <QString>

#include <utility>
#include <vector>

// One label on the plot: a flagged line, or several close lines of one
// element merged into one.
struct PeakLabel {
    QString symbol;
    QString lineName; // after merging, what the merged names have in common
    QString text;     // "Fe Ka: 1.2346e+05"
    double energy = 0;    // keV; merged: pairwise mean
    double intensity = 0; // merged: sum
};

// The longest common beginning of two line names: Ka1 and Ka2 give Ka.
QString commonPrefix(const QString &a, const QString &b);

// Merges labels of one element lying closer than 5 pixels (energyPerPixel in
// keV per pixel) until a pass merges nothing, then writes every text.
void mergeCloseLines(std::vector<PeakLabel> &labels, double energyPerPixel);

// Ascending intensity, so the strongest label is placed last.
void sortByIntensity(std::vector<PeakLabel> &labels);

// Table-2 label rows from the plot bottom up, each holding the horizontal
// pixel extents (left, right) of its labels.
using LabelExtent = std::pair<double, double>;
using LabelRows = std::vector<std::vector<LabelExtent>>;

// The lowest row where the extent touches no other; records it there.
int allocateLabelRow(LabelRows &rows, const LabelExtent &extent);
