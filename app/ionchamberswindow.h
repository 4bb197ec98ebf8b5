#pragma once

#include <QDialog>

class FieldGuard;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableWidget;
class SampleModel;

// "Ion Chambers": the I0, It and Iref chambers around the sample, the flux,
// the sample's best mu t for them and the time per point of a transmission
// measurement. Modeless; every field is a key of the sample document, bound
// like the form's (KeyBinding), so the sample file keeps it and norvex-calc
// computes the same.
class IonChambersWindow : public QDialog {
    Q_OBJECT
public:
    IonChambersWindow(SampleModel &model, QLineEdit *wantedMuT, QWidget *parent);
    ~IonChambersWindow() override;

private:
    QLineEdit *addField(const QString &objectName);
    void showResults();
    void applyBestMuT();

    SampleModel &model;
    QLineEdit *wantedMuT;
    FieldGuard *guard;
    QTableWidget *table;
    QLabel *energyUsed;
    QLabel *bestMuT;
    QLabel *transmissionSeconds;
    QLabel *fluorescenceSeconds;
    QLabel *advice;
    QStatusBar *status;
};
