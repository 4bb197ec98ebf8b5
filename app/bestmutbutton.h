#pragma once

#include <QObject>

class QLineEdit;
class QToolButton;
class SampleModel;

// The best total mu t for the ion chambers, beside "wanted mu t": one click
// types it into that field, as the user would. Hidden while the chambers
// give none.
class BestMuTButton : public QObject {
    Q_OBJECT
public:
    // Placed in the grid holding `wantedMuT`, in the free cells of the row
    // above it, right of the edge-step field.
    BestMuTButton(SampleModel &model, QLineEdit *wantedMuT);

    // Types `value` into `field` and enters it: the same path as typing.
    static void typeInto(QLineEdit *field, double value);

private:
    void show();

    SampleModel &model;
    QLineEdit *wantedMuT;
    QToolButton *button;
};
