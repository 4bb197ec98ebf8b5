#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

class FieldGuard;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class SampleModel;

// "Ion Chambers": the I0, It and Iref chambers around the sample, the flux,
// the sample's best mu t for them and the time per point of a transmission
// measurement. Modeless; every field is a key of the sample document, so the
// sample file keeps it and norvex-calc computes the same.
class IonChambersWindow : public QDialog {
    Q_OBJECT
public:
    IonChambersWindow(SampleModel &model, QLineEdit *wantedMuT, QWidget *parent);
    ~IonChambersWindow() override;

private:
    struct KeyField {
        QLineEdit *field;
        const char *key;
        double scale; // shown value per stored value (% for fractions)
    };
    QLineEdit *addField(const char *objectName, const char *key, double scale = 1);
    void typed(const KeyField &f);
    void showInputs();
    void showResults();
    void applyBestMuT();

    SampleModel &model;
    // Gone before this window when the main window closes.
    QPointer<SampleModel> modelAlive;
    QLineEdit *wantedMuT;
    FieldGuard *guard;
    std::vector<KeyField> fields;
    QCheckBox *atExcitation;
    QComboBox *gainUnit;
    QRadioButton *byFlux;
    QRadioButton *byAmplifier;
    QTableWidget *table;
    QLabel *energyUsed;
    QLabel *bestMuT;
    QLabel *transmissionSeconds;
    QLabel *fluorescenceSeconds;
    QLabel *advice;
    QLabel *status;
};
