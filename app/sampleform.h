#pragma once

#include "absorption/samplefile.h"
#include "absorption/scanfile.h"
#include "fluorescence/detectionpath.h"

class DetectorPanel;
class QCheckBox;
class SampleCalculator;
namespace Ui {
class MainWindow;
}

// The form as a sample file: numbers the calculator holds are taken at full
// precision, the rest from the fields' texts.
// Fluorescence fields whose text is refused give their number in `fluoShown`.
SampleInputs readSampleForm(const Ui::MainWindow &ui, const SampleCalculator &calc,
                            const FluoFields &fluoShown = FluoFields());

// Fills every field from a sample just applied to `calc`, as the window shows
// it; selectors are set without running their slots.
void writeSampleForm(Ui::MainWindow &ui, const SampleInputs &in, const SampleCalculator &calc);

// The fluorescence fields as numbers, and the texts a saved spectrum's header
// records, exactly as the form shows them.
// A field whose text is refused keeps its number from `previous`. `secondary`
// is the switch made by addSecondaryFluorescenceBox and `detector` the
// detector panel (its settings stay those of `previous` without it), passed
// in so a repaint looks nothing up.
FluoFields readFluoFields(const Ui::MainWindow &ui, const FluoFields &previous, const QCheckBox *secondary,
                          const DetectorPanel *detector = nullptr);
SampleTexts readFormTexts(const Ui::MainWindow &ui);

// The sample as the form's texts give it (weights in g, diameter in cm).
void readFormState(const Ui::MainWindow &ui, SampleCalculator &calc);

// The units each number field accepts after its number; the thickness field
// takes the unit its selector shows.
void setFormUnits(Ui::MainWindow &ui);
void setThicknessUnits(Ui::MainWindow &ui);
// The thickness unit selector's entries, each with its millimetres as data;
// mm selected.
void addThicknessUnits(Ui::MainWindow &ui);

// The "Secondary fluorescence" switch, checked, beside the table choice of
// the fluorescence panel, repainting the plot when toggled; and the one
// already made.
QCheckBox *addSecondaryFluorescenceBox(Ui::MainWindow &ui);
QCheckBox *secondaryFluorescenceBox(const Ui::MainWindow &ui);
