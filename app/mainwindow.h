#pragma once

#include "absorption/composition.h"
#include "absorption/sample.h"
#include "absorption/scan.h"
#include "app/fieldguard.h"
#include "app/styles.h"
#include "fluorescence/fluolines.h"
#include "refdata/xraydatabase.h"
#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QSize>
#include <QWheelEvent>

#include <memory>

class DensTable;
class DetectorPanel;
class FormBinding;
class FxafsPanel;
class PlotController;
class PlotMenu;
class PlotPopOut;
class QCheckBox;
class QDialog;
class QPainter;
class SampleFileMenu;
class SampleModel;
struct Results;

// The one window: the form bound to a sample document, the plot drawing its
// results, the menus. Glue only; each part has its own type.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Read access for tests and tools; the document alone changes these.
    const XrayDatabase &database() const { return xrayDb; }
    const SampleModel &sample() const { return *model; }
    const Results &results() const;
    const SampleState &sampleState() const;
    const Composition &targetComposition() const;
    const Composition &binderComposition() const;
    const Composition &filterComposition(int i) const;
    const Composition &airComposition() const;
    double calculationPoint() const;
    double calculatedDMuT() const;
    QDialog *separatePlotWindow() const;
    // mu t of the sample at an energy; whether the last change gave a usable scan.
    double sampleMuT(double energyKeV) const;
    bool runMuTScan() const;
    const EnergyGrid &scanEnergies() const;
    const Spectrum &scanValues() const;
    // A whole paint at `size`: white, then the plot when there is one.
    bool paintPicture(QPainter *p, const QSize &size);

private slots:
    void draw(QPainter *p);
    void SaveSpectrum(QString fname);
    void showHideMTBox(bool f);
    void showHideFBox(bool f);
    void toggledFOB(bool f);

public slots:
    // Sample files: a file that cannot be read leaves the form as it was.
    void openSample(const QString &path);
    void saveSample(const QString &path);
    // The plot's numbers as CSV: "Export Data (CSV)...".
    void exportData(const QString &path);

private:
    // Saving needs a usable range (said so when not); the outcome on the status bar.
    bool scanForSaving();
    bool reportSaved(bool saved, const QString &path, const QString &error);

    Ui::MainWindow ui;
    // Destroyed before the widgets: focus moving during teardown runs nothing.
    FieldGuard guard;
    XrayDatabase xrayDb;
    // Without parent, as the program keeps them until it ends; owned here so a
    // window built and dropped (tests) takes them along.
    std::unique_ptr<DensTable> densTable;
    std::unique_ptr<SampleModel> model;
    SampleFileMenu *sampleMenu = nullptr;
    FxafsPanel *fxafsPanel = nullptr;  // "Check mu/mut for F-XAFS"
    DetectorPanel *detector = nullptr; // detector and scattering
    FormBinding *form = nullptr;
    PlotController *plot = nullptr;
    PlotPopOut *popOut = nullptr;
    PlotMenu *plotMenu = nullptr;
};
