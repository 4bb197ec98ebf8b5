#pragma once

#include "fluorescence/detectionpath.h"

#include <QObject>

class FieldGuard;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QStatusBar;
class QWidget;
struct SampleInputs;

// "Detector and scattering": the scattering angle and polarisation, the
// crystal, its thickness, the Be window and the electronic noise, with the
// switches of Table 2's scatter and escape curves, in a box of its own below
// the fluorescence conditions. The resolution field `DetResolution` and the
// scattering angle also take "auto". Its fields act, through the window's guard, after typing and
// leaving them or Enter; a refused text is said on the status bar.
class DetectorPanel : public QObject {
    Q_OBJECT
public:
    // Adds the box to the layout holding `after`, right below it, shown and
    // hidden with the box holding both; a change repaints `plot`.
    DetectorPanel(QGroupBox *after, QLineEdit *fwhmField, FieldGuard &guard, QStatusBar *status, QWidget *plot);

    // The panel's settings into `f`; a refused text keeps what `f` held.
    // The FWHM field reading "auto" turns on the automatic resolution, and
    // `f` keeps the last number it held as the fixed one; the angle's "auto"
    // keeps the typed angle likewise.
    void read(FluoFields &f) const;
    void write(const SampleInputs &in);
    // The scattering angle in use, degrees, said by the angle field's tip.
    void showScatterAngle(double degrees);
    bool scatterShown() const;
    bool escapeShown() const;
    QGroupBox *box() const { return group; }

signals:
    void changed();

private:
    QLineEdit *addField(QGridLayout *grid, int row, int column, const char *name, const char *caption,
                        double value);
    // A field after an edit: its number (or "auto" for the FWHM) taken, the
    // plot told; a refused text is marked and said.
    void typed(QLineEdit *field);

    QGroupBox *group;
    QLineEdit *fwhm;
    QLineEdit *angle;
    QLineEdit *polarisation;
    QComboBox *material;
    QLineEdit *crystal;
    QLineEdit *window;
    QLineEdit *noise;
    QCheckBox *scatter;
    QCheckBox *escape;
    QStatusBar *status;
    double fixedFwhm; // keV, the FWHM field's last number
};

// The panel a window made, found by its box's name; null when there is none.
DetectorPanel *detectorPanel(const QWidget *window);

// Adds `box` to the layout holding `after`, right below it (across a grid),
// shown and hidden with the fluorescence box holding both.
void placeBelow(QGroupBox *after, QGroupBox *box);

// A field's text asks for the automatic value (resolution, scattering angle).
bool isAutoText(const QString &text);
