#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class DensTable;
class DetectorPanel;
class FieldGuard;
class FxafsPanel;
class QCheckBox;
class QLineEdit;
class QStatusBar;
class SampleModel;
struct SampleInputs;
namespace Ui {
class MainWindow;
}

// Binds the form's inputs to the sample document's keys: a field the user
// changes sets its key, the document computes, and the fields that step
// recomputed are shown again (rounded for the eye, remembered exactly).
// Results, the F-XAFS check and the densities are shown at every change.
class FormBinding : public QObject {
    Q_OBJECT
public:
    FormBinding(Ui::MainWindow &ui, SampleModel &model, FieldGuard &guard, QStatusBar *status, DensTable &densities,
                DetectorPanel *detector, FxafsPanel *fxafs, QCheckBox *secondary, QObject *parent);

    // Every field from the document, after a sample was opened.
    void writeAll();
    // The document's start: the binder with its density, the first results.
    void start();

private:
    void watchSampleFields();
    void watchFluorescence();
    void resetFieldStyles();
    // Why the target's (or binder's) formula is none, as the document says; empty when it is one.
    QString formulaProblem(bool target) const;
    void showDocument(unsigned changes);
    void showDensity(bool target);
    // A number field's value for `key`; false (field marked, said) when refused.
    bool typedNumber(QLineEdit *field, const char *key);
    void typedFormula(bool target);
    void typedDensity(bool target);
    void retryDensities();
    void typedEdge();
    void typedWanted(bool edgeStep);
    bool refused(const QString &why);

    Ui::MainWindow &ui;
    SampleModel &model;
    FieldGuard &guard;
    QStatusBar *status;
    DensTable &densities;
    DetectorPanel *detector;
    FxafsPanel *fxafs;
    QCheckBox *secondary;
    bool writing = false; // an opened sample is being shown
    // Tries again to add densities to a table another program had locked.
    QTimer densityRetry;
    QString heldBackMessage; // shown while they wait
    QString shownCalcPointProblem;
};
