#pragma once

#include <QObject>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

// "Detector and scattering": the scattering angle and polarisation, the
// crystal, its thickness, the Be window and the electronic noise, with the
// switches of Table 2's scatter and escape curves, in a box of its own below
// the fluorescence conditions. Its fields are bound to their keys like the
// form's (KeyBinding); the resolution field `DetResolution` and the
// scattering angle also take "auto".
class DetectorPanel : public QObject {
    Q_OBJECT
public:
    // Adds the box to the layout holding `after`, right below it, shown and
    // hidden with the box holding both; a switch repaints `plot`.
    DetectorPanel(QGroupBox *after, QLineEdit *fwhmField, QWidget *plot);

    // The scattering angle in use, degrees, said by the angle field's tip.
    void showScatterAngle(double degrees);
    bool scatterShown() const;
    bool escapeShown() const;
    QGroupBox *box() const { return group; }

private:
    QLineEdit *addField(QGridLayout *grid, int row, int column, const char *name, const char *caption);

    QGroupBox *group;
    QLineEdit *angle;
    QCheckBox *scatter;
    QCheckBox *escape;
    double shownAngle = -1;
};

// The panel a window made, found by its box's name; null when there is none.
DetectorPanel *detectorPanel(const QWidget *window);

// Adds `box` to the layout holding `after`, right below it (across a grid),
// shown and hidden with the fluorescence box holding both.
void placeBelow(QGroupBox *after, QGroupBox *box);
