#pragma once

#include "document/samplefile.h"
#include "absorption/scanfile.h"
#include "fluorescence/detectionpath.h"

#include <vector>

class DetectorPanel;
class QLineEdit;
class QCheckBox;
class SampleCalculator;
class SampleDocument;
namespace Ui {
class MainWindow;
}

// Fills every field from a sample just opened, as the window shows it;
// selectors are set without running their slots.
void writeSampleForm(Ui::MainWindow &ui, const SampleDocument &doc);

// Elements and edges the selectors offer: only edges where the cross
// sections are known (SampleCalculator::usableEdge), for the element shown;
// an element without one is greyed. Others cannot be chosen with the mouse.
void offerUsableEdges(Ui::MainWindow &ui, const SampleCalculator &calc);

// The plain number fields of the plotted range and the fluorescence
// conditions, each with the sample key it sets: the one list the binding,
// the ranges and the start-up read.
struct FieldKey {
    QLineEdit *field;
    const char *key;
};
std::vector<FieldKey> fluorescenceFieldKeys(const Ui::MainWindow &ui);

// Captions and fields of a tablet, or of a film on its base: the binder is
// the base, its weight the base's, and the base thickness can be typed.
void showSampleMode(Ui::MainWindow &ui, bool film);

// The thickness unit the selector shows, as sample files name it.
QString thicknessUnitName(const Ui::MainWindow &ui);

// The units each number field accepts after its number; the thickness field
// takes the unit its selector shows.
void setFormUnits(Ui::MainWindow &ui);
void setThicknessUnits(Ui::MainWindow &ui);
// The thickness unit selector's entries, each with its millimetres as data;
// mm selected.
void addThicknessUnits(Ui::MainWindow &ui);

// The "Secondary fluorescence" switch, checked, beside the table choice of
// the fluorescence panel; and the one already made.
QCheckBox *addSecondaryFluorescenceBox(Ui::MainWindow &ui);
QCheckBox *secondaryFluorescenceBox(const Ui::MainWindow &ui);
// The "Log scale" switch of the plot's intensity axis (LogIntensity),
// unchecked, right after "Table 2".
QCheckBox *addLogIntensityBox(Ui::MainWindow &ui);
QCheckBox *logIntensityBox(const Ui::MainWindow &ui);
