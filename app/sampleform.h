#pragma once

class QCheckBox;
class SampleCalculator;
namespace Ui {
class MainWindow;
}

// Elements and edges the selectors offer: only edges where the cross
// sections are known (SampleCalculator::usableEdge), for the element shown;
// an element without one is greyed. Others cannot be chosen with the mouse.
void offerUsableEdges(Ui::MainWindow &ui, const SampleCalculator &calc);

// Captions and fields of a tablet, or of a film on its base: the binder is
// the base, its weight the base's, and the base thickness can be typed.
void showSampleMode(Ui::MainWindow &ui, bool film);

// The thickness unit selector's entries, each with its name as sample files
// write it as data.
void addThicknessUnits(Ui::MainWindow &ui);

// The "Secondary fluorescence" switch beside the table choice of
// the fluorescence panel; and the one already made.
QCheckBox *addSecondaryFluorescenceBox(Ui::MainWindow &ui);
QCheckBox *secondaryFluorescenceBox(const Ui::MainWindow &ui);
// The "Log scale" switch of the plot's intensity axis (LogIntensity), right
// after "Table 2".
QCheckBox *addLogIntensityBox(Ui::MainWindow &ui);
QCheckBox *logIntensityBox(const Ui::MainWindow &ui);
