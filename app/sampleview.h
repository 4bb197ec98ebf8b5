#pragma once

class QLabel;
class QString;
struct Results;
namespace Ui {
class MainWindow;
}

// Edge step, mu t above the point and transmission at the calculation point,
// whatever range the plot shows, with the total weight and the volume; an invalid target shows none rather than the
// previous sample's. Values that are not finite show as nothing.
void showResults(Ui::MainWindow &ui, const Results &r);

// The energy range with enough decimals that its ends stay apart.
void showRange(Ui::MainWindow &ui, double start, double end);

// A parsed formula, or in the error style why it is not one.
void showFormula(QLabel *label, const QString &display, bool valid);
