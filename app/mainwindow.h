#pragma once

#include "absorption/composition.h"
#include "absorption/sample.h"
#include "absorption/samplecalculator.h"
#include "absorption/scan.h"
#include "absorption/scanfile.h"
#include "app/fieldguard.h"
#include "fluorescence/fluocalculator.h"
#include "fluorescence/fluolines.h"
#include "plot/plottext.h"
#include "refdata/xraydatabase.h"
#include "ui_mainwindow.h"

#include <QList>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QSize>
#include <QStringList>

#include <array>
#include <memory>

class DensTable;
class DetectorPanel;
class FxafsPanel;
class PlotMenu;
class PlotPopOut;
struct PlotLayout;
class QCheckBox;
class QDialog;
class QFileDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPainter;
class QTextStream;
class SampleFileMenu;

// White for what the user types, cream for what the program computes.
extern const QString inputStyle;
extern const QString resultStyle;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Read access for tests and tools; the window alone changes these.
    const XrayDatabase &database() const { return xrayDb; }
    const SampleState &sampleState() const { return calc.sample; }
    const Composition &targetComposition() const { return calc.target; }
    const Composition &binderComposition() const { return calc.binder; }
    const Composition &filterComposition(int i) const { return i == 1 ? fluo.filter1 : fluo.filter2; }
    const Composition &airComposition() const { return fluo.air; }
    double calculationPoint() const { return calc.calcPointE; }
    double calculatedDMuT() const { return calcDMuT; }
    QDialog *separatePlotWindow() const;
    QFileDialog *saveSpectrumDialog() const { return saveDialog.get(); }

private slots:
    void InTgtCmp();
    void InBndCmp();
    void InTgtWeight();
    void InBndWeight();
    void InCylDiam();
    void InTgtBndMolR();
    void InTgtBndWtR();
    void InTgtDens();
    void InBndDens();
    void InCylThick();
    void InCalcPointE();
    void InDMuT();
    void InMuT();
    void InF1Comp();
    void InF2Comp();
    void SelTarget();
    void draw(QPainter *p);
    double getStep(double xw);
    void SaveSpectrum(QString fname);
    void showHideMTBox(bool f);
    void showHideFBox(bool f);
    void toggledFOB(bool f);

public slots:
    // Sample files: a file that cannot be read leaves the form as it was.
    void openSample(const QString &path);
    void saveSample(const QString &path);
    void mouseMoved(QMouseEvent *e);
    void mousePressed(QMouseEvent *e);
    void mouseReleased(QMouseEvent *e);
    void mouseDoubleClicked(QMouseEvent *e);
    void wheelMoved(QWheelEvent *e);
    // The plot's numbers as CSV: "Export Data (CSV)...".
    void exportData(const QString &path);

public:
    // mu t of the sample at an energy, and the scan over the plotted range;
    // false when the range is unusable (nothing changed then).
    double sampleMuT(double energyKeV) const;
    bool runMuTScan();
    // Everything a paint draws after the white fill, from the last scan and
    // fluorescence calculation.
    // `size` is the picture's, the plot widget's when not given.
    void drawScan(QPainter *p, QSize size = QSize());
    // A whole paint at `size`: white, then the plot when there is one.
    bool paintPicture(QPainter *p, const QSize &size);
    const std::array<double, 2000> &scanEnergies() const { return scanE; }
    const std::array<double, 2000> &scanValues() const { return scanMuT; }

private:
    void resetFieldStyles();
    void molToWeightPercent(double molPercent);
    void weightToMolPercent(double weightPercent);
    void recomputeWeights();
    void recomputeFromWeights();
    void typedWeight(QLineEdit *field, double &value, double scale = 0.001);
    void typedRatio(QLineEdit *field, double &value, void (MainWindow::*convert)(double));
    void typedForWeights(double &value, double v);
    void typedDensity(QLineEdit *formula, QLineEdit *field, double &value);
    void typedPlotNumber(QLineEdit *field);
    bool refused(const QString &why);
    void suggestDensityFor(QLineEdit *formula, QLineEdit *field, double &density);
    void removeElementBoxes();
    void computeFluorescence();
    void drawFluorescence(QPainter *p, const PlotLayout &layout, const QFont &font, double stickScale);
    void repaintPlot();
    // Saving: a fresh scan first (false and said so when the range is
    // unusable); the outcome on the status bar.
    bool scanForSaving();
    bool reportSaved(bool saved, const QString &path, const QString &error);

    Ui::MainWindow ui;
    // Destroyed before the widgets: focus moving during teardown runs nothing.
    FieldGuard guard;
    bool plotDrawn = false; // zoom and pan need the scale of a drawn plot
    // What the last paint read; a refused text keeps these.
    double rangeStart = 0, rangeEnd = 0;
    FluoFields fluoFields;
    XrayDatabase xrayDb;
    QStringList edgeNames;
    // Without parent, as the program keeps them until it ends; owned here so a
    // window built and dropped (tests) takes them along.
    std::unique_ptr<DensTable> densTable;
    SampleCalculator calc{xrayDb}; // target, binder, the tablet and the calculation point
    FluoCalculator fluo;           // air, filters, yields
    double airPerArea = 0;
    double filter1PerArea = 0;
    double filter2PerArea = 0;
    double scanMuTMin = 0;
    double scanMuTMax = 0;
    std::array<double, 2000> scanMuT{};
    std::array<double, 2000> fluoSpec1{};
    std::array<double, 2000> fluoSpec2{};
    std::array<double, 2000> scanE{};
    double wantedDMuT = 0;
    double wantedMuT = 0;
    double calcMuT = 0;
    double calcDMuT = 0;
    std::unique_ptr<QFileDialog> saveDialog;
    SampleFileMenu *sampleMenu = nullptr;
    FxafsPanel *fxafsPanel = nullptr; // "Check mu/mut for F-XAFS"
    DetectorPanel *detector = nullptr; // detector and scattering
    QList<QLineEdit *> inputFields;
    QList<QLabel *> resultLabels;
    PlotPopOut *popOut = nullptr;
    PlotMenu *plotMenu = nullptr;
    QList<QCheckBox *> elementBoxes;
    QCheckBox *secondaryBox = nullptr;
    // Kept between paints so their storage is reused.
    Table1Lines table1;
    Table2Lines table2;
    std::vector<bool> elementShown;
    PlotText plotText;
    // Translated once: a paint looks nothing up.
    struct {
        QString calcPoint;
        QString energy;
        QString muT;
        QString intensity; // peak mode
        QString counts;    // integrated mode
    } plotTitles;
};
