#pragma once

class QLabel;
class QString;
class SampleCalculator;
struct Results;
namespace Ui {
class MainWindow;
}

// The calculator's quantities as the form shows them: rounded for the eye,
// remembered at full precision, so a field read back never drifts.
void showWeights(Ui::MainWindow &ui, const SampleCalculator &calc);
void showFromWeights(Ui::MainWindow &ui, const SampleCalculator &calc);
void showThickness(Ui::MainWindow &ui, double mm);
// A film's base thickness (mm), kept and shown for a tablet too.
void showBaseThickness(Ui::MainWindow &ui, const SampleCalculator &calc);
void showWeightPercent(Ui::MainWindow &ui, const SampleCalculator &calc);
void showMolPercent(Ui::MainWindow &ui, const SampleCalculator &calc);
// After a formula change: the wt % that follows from the mol %, and the weights.
void showRatiosAndWeights(Ui::MainWindow &ui, const SampleCalculator &calc);

// Edge step, mu t above the point and transmission at the calculation point,
// whatever range the plot shows; an invalid target shows none rather than the
// previous sample's. Values that are not finite show as nothing.
void showResults(Ui::MainWindow &ui, const Results &r);

// The energy range with enough decimals that its ends stay apart.
void showRange(Ui::MainWindow &ui, double start, double end);

// A parsed formula, or in the error style why it is not one.
void showFormula(QLabel *label, const QString &display, bool valid);
