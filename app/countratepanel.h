#pragma once

#include "fluorescence/countrate.h"

#include <QObject>

class FieldGuard;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class SampleModel;

// The filter-1 fields of the form that "Use as filter 1" fills.
struct Filter1Fields {
    QLineEdit *composition = nullptr;
    QLineEdit *thickness = nullptr; // mm
    QLineEdit *density = nullptr;
};

// "Count rate": dead time and its model, the dead-time limit of the advice,
// the pile-up switch and the filter contrast, with what the document worked
// out of them (Results::counts): input, window and output rate, dead-time
// fraction (rose past a paralysable detector's maximum), the distance or I0
// share for the limit, the advised filter with "Use as filter 1", the edge
// jump, its background and the counting time per point. A box of its own
// below `after`, in the same layout.
class CountRatePanel : public QObject {
    Q_OBJECT
public:
    CountRatePanel(QGroupBox *after, SampleModel &model, FieldGuard &guard, QStatusBar *status,
                   const Filter1Fields &filter1);

    QGroupBox *box() const { return group; }

private:
    QLineEdit *newField(const char *name);
    QLineEdit *addField(QGridLayout *grid, int row, int column, const char *name, const char *caption);
    QLabel *addResult(QGridLayout *grid, int row, int column, const char *name, const char *caption);
    // A typed setting into the document.
    void typed(QLineEdit *field, const char *key);
    // The settings as the document holds them (a sample opened), when changed.
    void showSettings();
    void showResults();
    void useFilter();

    SampleModel &model;
    QStatusBar *status;
    Filter1Fields filter1;
    QGroupBox *group;
    QLineEdit *deadTime;
    QComboBox *deadTimeModel;
    QLineEdit *limit;
    QCheckBox *pileup;
    QLineEdit *pileupTime; // a number of us, or "auto": the dead time
    QLineEdit *contrast;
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
    CountRateFields shown; // the settings the fields show
    bool shownPileupAuto = true;
    double shownNoise = 0;
    bool writing = false;
};

// The panel a window made, found by its box's name; null when there is none.
CountRatePanel *countRatePanel(const QWidget *window);
