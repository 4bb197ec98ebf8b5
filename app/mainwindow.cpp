#include "app/mainwindow.h"

#include "absorption/scanfile.h"
#include "document/samplefile.h"
#include "app/countratepanel.h"
#include "app/detectorpanel.h"
#include "app/formbinding.h"
#include "app/formcolumns.h"
#include "app/fxafspanel.h"
#include "app/helpmenu.h"
#include "app/plotcontroller.h"
#include "app/plotmenu.h"
#include "app/plotpopout.h"
#include "app/samplefilemenu.h"
#include "app/samplehistory.h"
#include "app/sampleform.h"
#include "app/sampletitle.h"
#include "app/toolsmenu.h"
#include "app/wheelguard.h"
#include "app/windowgeometry.h"
#include "document/samplemodel.h"
#include "document/reportfiles.h"
#include "refdata/denstable.h"

#include <QApplication>
#include <QPainter>
#include <QStatusBar>

namespace {
// Everything else is computed from the X-ray data: it comes first, and a
// missing table ends the process here.
const XrayDatabase &loaded(XrayDatabase &db)
{
    db.load();
    return db;
}
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    ui.setupUi(this);
    new WindowGeometry(this, ui.mainSplitter);
    densTable = std::make_unique<DensTable>();
    model = std::make_unique<SampleModel>(loaded(xrayDb), densTable.get());

    ui.SelectAE->addItems(edgeNameList());
    addThicknessUnits(ui);

    fxafsPanel = new FxafsPanel(ui.FluoCMuBox, ui.label_21, ui.label_15, ui.label_20);
    detector = new DetectorPanel(ui.FluoNCBox, ui.DetResolution, ui.GView1);
    addSecondaryFluorescenceBox(ui);
    new CountRatePanel(detector->box(), *model, statusBar());
    addLogIntensityBox(ui);
    // After every panel made in code, so that each joins the columns in its place.
    new FormColumns(ui);
    // After every input exists: the binding finds each by its name.
    form = new FormBinding(this, ui, *model, guard, statusBar(), *densTable, detector, fxafsPanel);
    plot = new PlotController(ui, *model, detector, this);
    WheelGuard::guard(ui.formScroll);
    connect(ui.GView1, &GView::draw, this, &MainWindow::draw);
    connect(ui.GView1, &GView::mouseMoved, plot, &PlotController::mouseMoved);
    connect(ui.GView1, &GView::mousePressed, plot, &PlotController::mousePressed);
    connect(ui.GView1, &GView::mouseReleased, plot, &PlotController::mouseReleased);
    connect(ui.GView1, &GView::wheelMoved, plot, &PlotController::wheelMoved);

    sampleMenu = new SampleFileMenu(ui.menuFile, ui.actionSave_Spectrum, this);
    connect(sampleMenu, &SampleFileMenu::openRequested, this, &MainWindow::openSample);
    plot->setRecentSamples([this] { return sampleMenu->recentFiles(); });
    connect(sampleMenu, &SampleFileMenu::saveRequested, this, &MainWindow::saveSample);
    connect(ui.action_Quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    connect(ui.MutBox, &QGroupBox::toggled, this, &MainWindow::showHideMTBox);
    connect(ui.FluoBox, &QGroupBox::toggled, this, &MainWindow::showHideFBox);
    connect(ui.FilmOnBase, &QRadioButton::toggled, this, &MainWindow::toggledFOB);

    plotMenu = new PlotMenu(menuBar(), ui.menuFile, ui.action_Quit, ui.actionSave_Spectrum, this, ui.GView1,
                            [this](QPainter *p, const QSize &s) { paintPicture(p, s); }, statusBar());
    connect(plotMenu, &PlotMenu::exportDataRequested, this, &MainWindow::exportData);
    connect(plotMenu, &PlotMenu::saveSpectrumRequested, this, &MainWindow::SaveSpectrum);
    new SampleHistory(*model, menuBar()->findChild<QMenu *>(QStringLiteral("menuEdit")), this);
    new ToolsMenu(menuBar(), *model, ui.SetMuT, this);
    new HelpMenu(menuBar(), this);

    popOut = new PlotPopOut(this, ui);
    connect(ui.PopDocB, &QPushButton::clicked, popOut, &PlotPopOut::toggle);

    form->start();
    new SampleTitle(this, *model, sampleMenu);
}

MainWindow::~MainWindow()
{
    // Hiding the window on destruction moves the focus, and a line edit losing
    // it reports editing finished: its action must not run on what is already
    // torn down.
    for (QObject *o : findChildren<QObject *>()) {
        QObject::disconnect(o, nullptr, this, nullptr);
        QObject::disconnect(o, nullptr, form, nullptr);
        QObject::disconnect(o, nullptr, plot, nullptr);
    }
    QObject::disconnect(model.get(), nullptr, nullptr, nullptr);
}

const Results &MainWindow::results() const
{
    return model->results();
}

const SampleState &MainWindow::sampleState() const
{
    return model->document().calculator().sample;
}

const Composition &MainWindow::targetComposition() const
{
    return model->document().calculator().target;
}

const Composition &MainWindow::binderComposition() const
{
    return model->document().calculator().binder;
}

const Composition &MainWindow::filterComposition(int i) const
{
    const FluoCalculator &f = model->document().fluorescence();
    return i == 1 ? f.filter1 : f.filter2;
}

const Composition &MainWindow::airComposition() const
{
    return model->document().fluorescence().air;
}

double MainWindow::calculationPoint() const
{
    return model->document().calculator().calcPointE;
}

double MainWindow::calculatedDMuT() const
{
    return model->results().targetValid ? model->results().edgeStep : 0;
}

double MainWindow::sampleMuT(double energyKeV) const
{
    return model->document().calculator().muT(energyKeV);
}

bool MainWindow::runMuTScan() const
{
    return model->results().drawable();
}

const EnergyGrid &MainWindow::scanEnergies() const
{
    return model->results().energies;
}

const Spectrum &MainWindow::scanValues() const
{
    return model->results().muTScan;
}

void MainWindow::draw(QPainter *p)
{
    plot->paintWidget(p);
}

bool MainWindow::paintPicture(QPainter *p, const QSize &size)
{
    return plot->paint(p, size);
}

bool MainWindow::scanForSaving()
{
    // An unusable range leaves any earlier file as it was.
    if (model->results().scanUsable)
        return true;
    statusBar()->showMessage(tr("Nothing saved: the energy range is empty"));
    return false;
}

bool MainWindow::reportSaved(bool saved, const QString &path, const QString &error)
{
    statusBar()->showMessage(saved ? tr("Saved %1").arg(path) : tr("Cannot write %1: %2").arg(path, error));
    return saved;
}

void MainWindow::SaveSpectrum(QString fname)
{
    QString error;
    if (scanForSaving())
        reportSaved(saveSpectrum(fname, model->results(), error), fname, error);
}

void MainWindow::exportData(const QString &path)
{
    QString error;
    if (scanForSaving())
        reportSaved(saveData(path, model->results(), error), path, error);
}

void MainWindow::openSample(const QString &path)
{
    // Read completely before anything changes: a bad file leaves the form.
    SampleInputs in;
    QString error;
    if (!model->document().readSample(path, in, error)) {
        statusBar()->showMessage(tr("Cannot open the sample: %1").arg(error));
        return;
    }
    model->load(in);
    sampleMenu->remember(path);
    statusBar()->showMessage(tr("Opened %1").arg(path));
}

void MainWindow::saveSample(const QString &path)
{
    QString error;
    if (reportSaved(writeSampleFile(path, model->inputs(), error), path, error))
        sampleMenu->remember(path);
}

void MainWindow::showHideMTBox(bool f)
{
    ui.MutMutBox->setVisible(f);
    ui.MutCalcPBox->setVisible(f);
}

void MainWindow::showHideFBox(bool f)
{
    for (QWidget *w : {static_cast<QWidget *>(ui.FluoECBox), static_cast<QWidget *>(ui.FluoEFBox),
                       static_cast<QWidget *>(ui.FluoNCBox), static_cast<QWidget *>(ui.FluoCMuBox)})
        w->setVisible(f);
}

void MainWindow::toggledFOB(bool f)
{
    showSampleMode(ui, f);
}

QDialog *MainWindow::separatePlotWindow() const
{
    return popOut->dialog();
}
