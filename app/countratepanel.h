#pragma once

#include "fluorescence/countrate.h"

#include <QObject>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class SampleModel;

// "Count rate": dead time and its model, the dead-time limit of the advice,
// the pile-up switch and the filter contrast, with what the document worked
// out of them (Results::counts): input, window and output rate, dead-time
// fraction (rose past a paralysable detector's maximum), the distance or I0
// share for the limit, the advised filter with "Use as filter 1", the edge
// jump, its background and the counting time per point. A box of its own
// below `after`, in the same layout; its fields are bound to their keys like
// the form's (KeyBinding).
class CountRatePanel : public QObject {
    Q_OBJECT
public:
    CountRatePanel(QGroupBox *after, SampleModel &model, QStatusBar *status);

    QGroupBox *box() const { return group; }

private:
    QLineEdit *newField(const char *name);
    QLineEdit *addField(QGridLayout *grid, int row, int column, const char *name, const char *caption);
    QLabel *addResult(QGridLayout *grid, int row, int column, const char *name, const char *caption);
    void showResults();
    void useFilter();

    SampleModel &model;
    QStatusBar *status;
    QGroupBox *group;
    QLabel *inputRate;
    QLabel *roiRate;
    QLabel *outputRate;
    QLabel *fraction;
    QLabel *advice;
    QLabel *filter;
    QPushButton *useAsFilter1;
    QLabel *jumpRate;
    QLabel *background;
    QLabel *seconds;
    double shownNoise = 0;
};

// The panel a window made, found by its box's name; null when there is none.
CountRatePanel *countRatePanel(const QWidget *window);
