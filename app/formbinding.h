#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class DensTable;
class DetectorPanel;
class FieldGuard;
class FxafsPanel;
class KeyBinding;
class QStatusBar;
class QWidget;
class SampleModel;
namespace Ui {
class MainWindow;
}

// The form around its inputs (KeyBinding sets and shows those): the results,
// the parsed formulas, the densities and where they came from, the F-XAFS
// check, and a typed density added to the user's table. Shown at every change.
class FormBinding : public QObject {
    Q_OBJECT
public:
    FormBinding(QWidget *window, Ui::MainWindow &ui, SampleModel &model, FieldGuard &guard, QStatusBar *status,
                DensTable &densities, DetectorPanel *detector, FxafsPanel *fxafs);

    // The document as it starts, every widget showing it.
    void start();

private:
    void showDocument();
    void typedDensity(bool target);
    void retryDensities();

    Ui::MainWindow &ui;
    SampleModel &model;
    FieldGuard &guard;
    QStatusBar *status;
    DensTable &densities;
    DetectorPanel *detector;
    FxafsPanel *fxafs;
    KeyBinding *inputs;
    // Tries again to add densities to a table another program had locked.
    QTimer densityRetry;
    QString heldBackMessage; // shown while they wait
    QString shownCalcPointProblem;
};
