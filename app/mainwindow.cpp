#include "app/mainwindow.h"

#include "absorption/samplefile.h"
#include "absorption/scanfile.h"
#include "app/densitysuggest.h"
#include "app/detectorpanel.h"
#include "app/fxafspanel.h"
#include "app/numberinput.h"
#include "app/plotmenu.h"
#include "app/plotpopout.h"
#include "app/samplefilemenu.h"
#include "app/sampleview.h"
#include "app/sampleform.h"
#include "fluorescence/dataexport.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/fluodisplay.h"
#include "fluorescence/vectorstate.h"
#include "plot/axes.h"
#include "plot/chcoord.h"
#include "plot/mousec.h"
#include "refdata/denstable.h"
#include "refdata/numbers.h"
#include "refdata/savefile.h"
#include "refdata/yieldcurve.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QStatusBar>

#include <cmath>

const QString inputStyle = QStringLiteral("background-color: rgb(255, 255, 255);");
const QString resultStyle = QStringLiteral("background-color: rgb(255, 250, 220);");

namespace {
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// Everything else is computed from the X-ray data, the fluorescence calculator's
// air and filters too: it comes first, and a missing table ends the process here.
const XrayDatabase &loaded(XrayDatabase &db)
{
    db.load();
    return db;
}
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), fluo(loaded(xrayDb))
{
    ui.setupUi(this);
    // The plot keeps its height; the form scrolls or folds away above it.
    ui.mainSplitter->setCollapsible(1, false);
    plotTitles = {tr("Calc. Point"), tr("Energy [keV]"), QStringLiteral("μt"), tr("Intensity [photons/s]"),
                  tr("Counts/channel/s")};
    inputFields = {ui.SetTgtCmp,     ui.SetBndCmp,       ui.SetTgtWeight, ui.SetBndWeight,
                   ui.SetCylDiam,    ui.SetTgtBndMolR,   ui.SetTgtBndWtR, ui.SetTgtDens,
                   ui.SetBndDens,    ui.SampleThickness, ui.SetCalcPointE, ui.SetDMuT,
                   ui.SetMuT};
    resultLabels = {ui.dMut, ui.MuPt, ui.TransM, ui.CylVol, ui.CylWeight};

    densTable = std::make_unique<DensTable>();

    readFormState(ui, calc);
    wantedDMuT = norvex::readNumber(ui.SetDMuT->text());
    wantedMuT = norvex::readNumber(ui.SetMuT->text());
    calcDMuT = norvex::readNumber(ui.dMut->text());
    calcMuT = norvex::readNumber(ui.MuPt->text());

    edgeNames = edgeNameList();
    ui.SelectAE->addItems(edgeNames);
    ui.SelectAE->setCurrentIndex(0);


    molToWeightPercent(calc.sample.tgtBndMolR);
    recomputeWeights();

    // Filled before any connection exists, so this selection runs no slot.
    addThicknessUnits(ui);

    // Only typing followed by leaving the field, or Enter, runs an action.
    setFormUnits(ui);
    const auto watch = [this](QLineEdit *f, void (MainWindow::*slot)()) {
        guard.watch(f, [this, slot] { (this->*slot)(); });
    };
    watch(ui.SetTgtCmp, &MainWindow::InTgtCmp);
    watch(ui.SetBndCmp, &MainWindow::InBndCmp);
    watch(ui.SetTgtWeight, &MainWindow::InTgtWeight);
    watch(ui.SetBndWeight, &MainWindow::InBndWeight);
    watch(ui.SetCylDiam, &MainWindow::InCylDiam);
    watch(ui.SetTgtBndMolR, &MainWindow::InTgtBndMolR);
    watch(ui.SetTgtBndWtR, &MainWindow::InTgtBndWtR);
    watch(ui.SetTgtDens, &MainWindow::InTgtDens);
    watch(ui.SetBndDens, &MainWindow::InBndDens);
    watch(ui.SampleThickness, &MainWindow::InCylThick);
    connect(ui.ThickUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::InCylThick);
    watch(ui.SetDMuT, &MainWindow::InDMuT);
    watch(ui.SetMuT, &MainWindow::InMuT);
    watch(ui.SetCalcPointE, &MainWindow::InCalcPointE);
    connect(ui.SelectTE, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::SelTarget);
    connect(ui.SelectAE, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::SelTarget);
    const auto plotUpdate = QOverload<>::of(&QWidget::update);
    watch(ui.Filter1Composition, &MainWindow::InF1Comp);
    watch(ui.Filter2Composition, &MainWindow::InF2Comp);
    for (QLineEdit *f : {ui.StartE0, ui.EndE0, ui.Filter1Thickness, ui.Filter2Thickness,
                         ui.Filter1Density, ui.Filter2Density, ui.I0Flux, ui.ExtEnergy,
                         ui.Distance, ui.AirThickness, ui.DetRadius, ui.MCAResolution})
        guard.watch(f, [this, f] { typedPlotNumber(f); });
    // Controls the paint reads show their effect at once.
    for (QRadioButton *b : {ui.SelTable1, ui.SelTable2, ui.IntensityPeak, ui.IntensityInt})
        connect(b, &QRadioButton::toggled, ui.GView1, plotUpdate);
    connect(ui.GView1, &GView::draw, this, &MainWindow::draw);
    connect(ui.GView1, &GView::mouseMoved, this, &MainWindow::mouseMoved);
    connect(ui.GView1, &GView::mousePressed, this, &MainWindow::mousePressed);
    connect(ui.GView1, &GView::mouseReleased, this, &MainWindow::mouseReleased);
    connect(ui.GView1, &GView::mouseDoubleClicked, this, &MainWindow::mouseDoubleClicked);
    connect(ui.GView1, &GView::wheelMoved, this, &MainWindow::wheelMoved);
    fxafsPanel = new FxafsPanel(ui.FluoCMuBox, ui.label_21, ui.label_15, ui.label_20);
    connect(fxafsPanel, &FxafsPanel::geometryChanged, ui.GView1, plotUpdate);
    detector = new DetectorPanel(ui.FluoNCBox, ui.DetResolution, guard, statusBar(), ui.GView1);

    saveDialog = std::make_unique<QFileDialog>();
    saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog->setNameFilters({tr("Data files (*.dat)"), tr("Any files (*)")});
    saveDialog->setDirectory(QDir::current().absolutePath());
    connect(ui.actionSave_Spectrum, &QAction::triggered, saveDialog.get(), &QWidget::show);
    connect(saveDialog.get(), &QFileDialog::fileSelected, this, &MainWindow::SaveSpectrum);
    sampleMenu = new SampleFileMenu(ui.menuFile, ui.actionSave_Spectrum, this);
    connect(sampleMenu, &SampleFileMenu::openRequested, this, &MainWindow::openSample);
    connect(sampleMenu, &SampleFileMenu::saveRequested, this, &MainWindow::saveSample);
    connect(ui.action_Quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    connect(ui.MutBox, &QGroupBox::toggled, this, &MainWindow::showHideMTBox);
    connect(ui.FluoBox, &QGroupBox::toggled, this, &MainWindow::showHideFBox);
    connect(ui.FilmOnBase, &QRadioButton::toggled, this, &MainWindow::toggledFOB);
    secondaryBox = addSecondaryFluorescenceBox(ui);

    plotMenu = new PlotMenu(menuBar(), ui.menuFile, ui.action_Quit, this, ui.GView1,
                            [this](QPainter *p, const QSize &s) { paintPicture(p, s); }, statusBar());
    connect(plotMenu, &PlotMenu::exportDataRequested, this, &MainWindow::exportData);

    popOut = new PlotPopOut(this, ui);
    connect(ui.PopDocB, &QPushButton::clicked, popOut, &PlotPopOut::toggle);

    showThickness(ui, 1.0);
    InCylThick();
    InBndCmp();
    InF1Comp();
    InF2Comp();
}

MainWindow::~MainWindow()
{
    // Hiding the window on destruction moves the focus, and a line edit losing
    // it reports editing finished: its slot must not run on what is already
    // torn down.
    for (QObject *o : findChildren<QObject *>())
        QObject::disconnect(o, nullptr, this, nullptr);
}

// --- sample calculator ------------------------------------------------------

void MainWindow::resetFieldStyles()
{
    for (QLineEdit *f : inputFields)
        f->setStyleSheet(isSuggested(f) ? suggestionStyle : inputStyle);
    for (QLabel *l : resultLabels)
        l->setStyleSheet(resultStyle);
}

void MainWindow::molToWeightPercent(double molPercent)
{
    if (calc.molToWeightPercent(molPercent))
        showWeightPercent(ui, calc);
}

void MainWindow::weightToMolPercent(double weightPercent)
{
    if (calc.weightToMolPercent(weightPercent))
        showMolPercent(ui, calc);
}

void MainWindow::recomputeWeights()
{
    if (calc.recomputeWeights())
        showWeights(ui, calc);
}

void MainWindow::recomputeFromWeights()
{
    if (calc.recomputeFromWeights())
        showFromWeights(ui, calc);
}

void MainWindow::removeElementBoxes()
{
    qDeleteAll(elementBoxes);
    elementBoxes.clear();
}

void MainWindow::repaintPlot()
{
    ui.GView1->update();
}

void MainWindow::InTgtCmp()
{
    resetFieldStyles();
    ui.SetTgtCmp->setStyleSheet(inputStyle);
    if (!calc.setTargetFormula(ui.SetTgtCmp->text(), calc.sample.tgtBndMolR))
        return;
    suggestDensityFor(ui.SetTgtCmp, ui.SetTgtDens, calc.sample.tgtDens);
    showFormula(ui.ExtendedTgtMolecularForm, calc.targetDisplay, calc.target.valid);
    // Adding the first item selects it, which moves the calculation point.
    ui.SelectTE->clear();
    for (const CompositionTerm &t : calc.target.terms)
        ui.SelectTE->addItem(t.symbol);
    showRatiosAndWeights(ui, calc);
    removeElementBoxes();
    repaintPlot();
}

void MainWindow::InBndCmp()
{
    resetFieldStyles();
    ui.SetBndCmp->setStyleSheet(inputStyle);
    calc.setBinderFormula(ui.SetBndCmp->text(), calc.sample.tgtBndMolR);
    suggestDensityFor(ui.SetBndCmp, ui.SetBndDens, calc.sample.bndDens);
    showFormula(ui.ExtendedBndMolecularForm, calc.binderDisplay, calc.binder.valid);
    showRatiosAndWeights(ui, calc);
    removeElementBoxes();
    repaintPlot();
}

// A typed formula brings its known density unless the user typed one.
void MainWindow::suggestDensityFor(QLineEdit *formula, QLineEdit *field, double &density)
{
    if (guard.typed() && !guard.everTyped(field)
        && suggestDensity(*densTable, formula->text(), field, density))
        calc.recomputeWeights();
}

void MainWindow::InTgtWeight()
{
    typedWeight(ui.SetTgtWeight, calc.sample.tgtWeight);
}

void MainWindow::InBndWeight()
{
    typedWeight(ui.SetBndWeight, calc.sample.bndWeight);
}

void MainWindow::InCylDiam()
{
    typedWeight(ui.SetCylDiam, calc.sample.cylDiam, 0.1);
}

// Weights and the diameter set the tablet; ratios and thickness follow.
void MainWindow::typedWeight(QLineEdit *field, double &value, double scale)
{
    double v = 0;
    if (!numberinput::take(field, v, statusBar()))
        return;
    resetFieldStyles();
    value = v * scale;
    recomputeFromWeights();
    repaintPlot();
}

void MainWindow::InTgtBndMolR()
{
    typedRatio(ui.SetTgtBndMolR, calc.sample.tgtBndMolR, &MainWindow::molToWeightPercent);
}

void MainWindow::InTgtBndWtR()
{
    typedRatio(ui.SetTgtBndWtR, calc.sample.tgtBndWtR, &MainWindow::weightToMolPercent);
}

void MainWindow::typedRatio(QLineEdit *field, double &value, void (MainWindow::*convert)(double))
{
    double v = 0;
    if (!numberinput::take(field, v, statusBar()))
        return;
    value = v; // kept for the formulas still missing
    if (!calc.target.valid || !calc.binder.valid)
        return;
    resetFieldStyles();
    (this->*convert)(v);
    recomputeWeights();
    repaintPlot();
}

void MainWindow::InTgtDens()
{
    typedDensity(ui.SetTgtCmp, ui.SetTgtDens, calc.sample.tgtDens);
}

void MainWindow::InBndDens()
{
    typedDensity(ui.SetBndCmp, ui.SetBndDens, calc.sample.bndDens);
}

// Only a density the user typed goes into the table.
void MainWindow::typedDensity(QLineEdit *formula, QLineEdit *field, double &value)
{
    double v = 0;
    if (!numberinput::take(field, v, statusBar()))
        return;
    if (guard.typed())
        endSuggestion(field);
    typedForWeights(value, v);
    if (guard.typed() && !densTable->append(formula->text(), QString::number(v, 'g', 10)))
        statusBar()->showMessage(tr("Cannot add the density to %1: %2").arg(QStringLiteral("Dens.dat"), densTable->appendFailure()));
}

void MainWindow::InCylThick()
{
    setThicknessUnits(ui);
    double v = 0;
    if (!numberinput::take(ui.SampleThickness, v, statusBar()))
        return;
    typedForWeights(calc.sample.cylThick, v * ui.ThickUnit->currentData().toDouble() / 10);
}

// Densities and the thickness set the tablet at its ratio; the weights follow.
void MainWindow::typedForWeights(double &value, double v)
{
    resetFieldStyles();
    value = v;
    recomputeWeights();
    repaintPlot();
}

void MainWindow::InCalcPointE()
{
    if (!numberinput::take(ui.SetCalcPointE, calc.calcPointE, statusBar()))
        return;
    resetFieldStyles();
    repaintPlot();
}

void MainWindow::InDMuT()
{
    if (!numberinput::take(ui.SetDMuT, wantedDMuT, statusBar()))
        return;
    resetFieldStyles();
    if (refused(calc.wantedEdgeStepProblem(wantedDMuT)))
        return;
    calc.applyWantedEdgeStep(wantedDMuT);
    showThickness(ui, calc.sample.cylThick * 10);
    ui.SampleThickness->setStyleSheet(inputStyle);
    showWeights(ui, calc);
    repaintPlot();
}

// Says why a wanted value cannot be met, if it cannot.
bool MainWindow::refused(const QString &why)
{
    if (!why.isEmpty())
        statusBar()->showMessage(why);
    return !why.isEmpty();
}

void MainWindow::InMuT()
{
    if (!numberinput::take(ui.SetMuT, wantedMuT, statusBar()))
        return;
    resetFieldStyles();
    if (refused(calc.wantedMuTProblem(wantedMuT)))
        return;
    calc.applyWantedMuT(wantedMuT);
    numberinput::show(ui.SetBndWeight, calc.sample.bndWeight * 1000, fixed(calc.sample.bndWeight * 1000, 3));
    showFromWeights(ui, calc);
    repaintPlot();
}

void MainWindow::SelTarget()
{
    if (!calc.target.valid)
        return;
    resetFieldStyles();
    // An element without this edge keeps the calculation point where it was.
    if (!calc.selectEdge(ui.SelectTE->currentIndex(), ui.SelectAE->currentIndex()))
        return;
    numberinput::show(ui.SetCalcPointE, calc.calcPointE, formatEnergy(calc.calcPointE));
    repaintPlot();
}

// Fields read at every paint: a refused text keeps the last number.
void MainWindow::typedPlotNumber(QLineEdit *field)
{
    double v = 0;
    if (!numberinput::take(field, v, statusBar()))
        return;
    field->setStyleSheet(QString());
    repaintPlot();
}

void MainWindow::InF1Comp()
{
    fluo.setFilter(1, ui.Filter1Composition->text());
    repaintPlot();
}

void MainWindow::InF2Comp()
{
    fluo.setFilter(2, ui.Filter2Composition->text());
    repaintPlot();
}

// --- plot -----------------------------------------------------------------

double MainWindow::sampleMuT(double energyKeV) const
{
    return ::sampleMuT(calc.target, calc.binder, calc.sample.tgtPerArea, calc.sample.bndPerTgt, energyKeV);
}

bool MainWindow::runMuTScan()
{
    rangeStart = numberinput::parsedOr(ui.StartE0, numberinput::units::keV, rangeStart);
    rangeEnd = numberinput::parsedOr(ui.EndE0, numberinput::units::keV, rangeEnd);
    const ScanRange range = scanRange(rangeStart, rangeEnd);
    if (!range.usable)
        return false;
    clearUpperVectorState(); // the scan follows the white fill of a paint
    scanSample(range, calc.target, calc.binder, calc.sample.tgtPerArea, calc.sample.bndPerTgt, scanE.data(),
               scanMuT.data(), scanMuTMin, scanMuTMax);
    showResults(ui, calc, calcDMuT, calcMuT);
    return true;
}

void MainWindow::draw(QPainter *p)
{
    plotDrawn = paintPicture(p, ui.GView1->size());
    fxafsPanel->show(checkFxafs(calc, ui.SelectTE->currentIndex(), fxafsPanel->geometry(),
                                scanRange(rangeStart, rangeEnd)));
}

bool MainWindow::paintPicture(QPainter *p, const QSize &size)
{
    p->fillRect(0, 0, size.width(), size.height(), Qt::white);
    if (!calc.target.valid || !runMuTScan()) {
        showResults(ui, calc, calcDMuT, calcMuT);
        return false;
    }
    computeFluorescence();
    drawScan(p, size);
    return true;
}

void MainWindow::drawScan(QPainter *p, QSize size)
{
    if (!size.isValid())
        size = ui.GView1->size();
    const int w = size.width();
    const int h = size.height();
    const QFont font = QApplication::font();
    plotText.begin(p, QRectF(0, 0, w, h), font, plotTitles.energy);
    const bool fluoShown = ui.SelTable1->isChecked() || ui.SelTable2->isChecked();
    const QPen curvePen(QColor(255, 0, 0), 2);
    const QPen tickLabelPen(QColor(100, 0, 150), 1);
    const QPen framePen(QColor(0, 0, 0), 2);
    const QPen gridPen(QColor(0, 0, 0), 1);
    const QPen calcPointPen(QColor(220, 150, 0), 1);
    const QPen edgePen(QColor(0, 230, 0), 1);

    const PlotLayout layout(w, h, plotText.floorLineHeight(), fluoShown ? plotText.rightAxisWidth() : 0);
    ChCoord &map = chCoord();
    map.setScreenRect(layout.left, layout.top, layout.right, layout.bottom);
    const double first = scanE.front(), last = scanE.back();
    map.setDataRect(first, 0.95 * scanMuTMin - 0.3 * (scanMuTMax - scanMuTMin), last,
                    1.05 * scanMuTMax);
    const double stickScale = 0.2 * std::fabs(layout.top - layout.bottom);

    drawFrame(p, layout, framePen);
    // A sample whose mu t is not finite anywhere (zero denominators in the
    // calculator) has no scale to draw a curve on.
    if (!(std::isfinite(scanMuTMin) && std::isfinite(scanMuTMax) && scanMuTMin <= scanMuTMax))
        return;

    const double xStep = ::getStep(last - first);
    const double yStep = ::getStep(map.yMax - map.yMin);
    drawGrid(p, layout, map, xStep, yStep, gridPen);

    p->setPen(calcPointPen);
    const double xc = map.toScreenX(calc.calcPointE);
    drawPixelLine(p, xc, layout.top, xc, layout.bottom);
    const double labelWidth = 4 * layout.columnUnit;
    const QRectF aboveFrame(0, 0, w, layout.top);
    plotText.draw(p,
                  layout.bandRow(1, xc - 0.5 * labelWidth, labelWidth),
                  Qt::AlignCenter, plotTitles.calcPoint, -1, aboveFrame);

    drawTickLabels(p, plotText, layout, map, xStep, yStep, tickLabelPen);
    drawAxisTitles(p, plotText, layout, plotTitles.energy, plotTitles.muT, tickLabelPen);

    p->setPen(curvePen);
    drawPixelCurve(p, map, scanE.data(), scanMuT.data(), kScanPoints);

    // Edge markers of every element of target and binder, labels climbing.
    p->setPen(edgePen);
    const QRectF plotArea(layout.left, layout.top, layout.right - layout.left, layout.bottom - layout.top);
    const double restart = (layout.top + layout.bottom) / 2 - 2 * layout.labelHeight;
    double labelY = restart;
    for (const Composition *c : {&calc.target, &calc.binder}) {
        for (const CompositionTerm &t : c->terms) {
            for (int k = 0; k < edgeNames.size(); ++k) {
                const double a = edgeEnergyAt(*t.element, k);
                if (!(first < a && a < last))
                    continue;
                const double xa = map.toScreenX(a);
                drawPixelLine(p, xa, layout.bottom - stickScale, xa, layout.top);
                drawPixelLine(p, xa, labelY, xa + 10, labelY - 10);
                plotText.draw(p,
                              QRectF(xa + 15, labelY - 10 - 0.5 * layout.labelHeight, 10 * layout.columnUnit,
                                     layout.labelHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, t.symbol + QLatin1Char(' ') + edgeNames[k], -1,
                              plotArea);
                labelY -= layout.labelHeight;
                if (layout.top > labelY)
                    labelY = restart;
            }
        }
    }

    drawFluorescence(p, layout, font, stickScale);
}

void MainWindow::computeFluorescence()
{
    fluoFields = readFluoFields(ui, fluoFields, secondaryBox, detector);
    const FluoSetup setup = fluo.setup(fluoFields, calc);
    airPerArea = setup.path.airPerArea;
    filter1PerArea = setup.path.filter1PerArea;
    filter2PerArea = setup.path.filter2PerArea;

    fluo.tables(setup, scanE, ui.SelTable1->isChecked(), ui.SelTable2->isChecked(), fluoSpec1, table1, fluoSpec2,
                table2);
    // One box per element, made once per formula change.
    if (ui.SelTable2->isChecked() && elementBoxes.isEmpty()) {
        for (size_t i = 0; i < table2.elementZ.size(); ++i) {
            auto *box = new QCheckBox(xrayDb.elementsByZ[table2.elementZ[i]].symbol);
            ui.ElementSelectBase->addWidget(box, 0, elementBoxes.size());
            connect(box, &QCheckBox::clicked, ui.GView1, QOverload<>::of(&QWidget::update));
            box->setChecked(true);
            elementBoxes.append(box);
        }
    }
}

void MainWindow::drawFluorescence(QPainter *p, const PlotLayout &layout, const QFont &font,
                                  double stickScale)
{
    const bool two = ui.SelTable2->isChecked();
    elementShown.assign(elementBoxes.size(), false);
    for (int i = 0; i < elementBoxes.size(); ++i)
        elementShown[i] = elementBoxes[i]->isChecked();
    const FluoScene scene{ui.SelTable1->isChecked() ? &table1 : nullptr, &fluoSpec1, two ? &table2 : nullptr,
                          &fluoSpec2, {&elementShown, detector->scatterShown(), detector->escapeShown()},
                          ui.IntensityInt->isChecked() ? &plotTitles.counts : &plotTitles.intensity};
    const FluoView view{layout, font, stickScale,
                        std::fabs(scanE.back() - scanE.front()) / (layout.right - layout.left),
                        mouseC().moveX, &plotText};
    ::drawFluorescence(p, chCoord(), view, scene, scanE);
}

double MainWindow::getStep(double xw)
{
    return ::getStep(xw);
}

bool MainWindow::scanForSaving()
{
    // An unusable range leaves any earlier file as it was.
    if (runMuTScan())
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
    // The column is Table 1 over the saved range, computed now: what the plot
    // last showed may be another range or another table.
    QString error;
    if (scanForSaving())
        reportSaved(writeSpectrumFile(fname, readFormTexts(ui), fluo.setup(readFluoFields(ui, fluoFields, secondaryBox, detector), calc), fluo, scanE,
                                      scanMuT, error),
                    fname, error);
}

void MainWindow::exportData(const QString &path)
{
    const DataExportSettings settings{readFluoFields(ui, fluoFields, secondaryBox, detector), ui.Filter1Composition->text(),
                                      ui.Filter2Composition->text()};
    QString error;
    if (scanForSaving())
        reportSaved(writeDataFile(path, readFormTexts(ui), settings, fluo.setup(settings.fluo, calc), fluo, scanE,
                                  scanMuT, error),
                    path, error);
}

void MainWindow::openSample(const QString &path)
{
    // Read completely before anything changes: a bad file leaves the form.
    SampleInputs in;
    QString error;
    if (!readSampleFile(path, in, error)) {
        statusBar()->showMessage(tr("Cannot open the sample: %1").arg(error));
        return;
    }
    applySample(calc, in);
    fluo.setFilter(1, in.filter1);
    fluo.setFilter(2, in.filter2);
    writeSampleForm(ui, in, calc);
    fxafsPanel->setGeometry(fxafsGeometry(in));
    wantedDMuT = in.wantedEdgeStep;
    wantedMuT = in.wantedMuT;
    resetFieldStyles();
    removeElementBoxes();
    repaintPlot();
    sampleMenu->remember(path);
    statusBar()->showMessage(tr("Opened %1").arg(path));
}

void MainWindow::saveSample(const QString &path)
{
    SampleInputs in = readSampleForm(ui, calc, fluoFields);
    setFxafsGeometry(in, fxafsPanel->geometry());
    SaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(sampleToJson(in)) >= 0 && file.commit();
    if (reportSaved(saved, path, file.failure()))
        sampleMenu->remember(path);
}

// --- zoom and pan -----------------------------------------------------------

void MainWindow::mouseMoved(QMouseEvent *e)
{
    MouseC &mouse = mouseC();
    mouse.recordMove(e);
    const ChCoord &map = chCoord();
    if (!plotDrawn) {
        // Nothing drawn yet: no scale to pan or point on.
    } else if (mouse.pressed) {
        if (!(mouse.pressModifiers & Qt::ShiftModifier)) {
            // The curve follows the mouse: dragging right shows lower energies.
            const double dE = map.toDataXOffset(mouse.moveX) - map.toDataXOffset(mouse.pressX);
            mouse.pressX = mouse.moveX;
            showRange(ui, rangeStart - dE, rangeEnd - dE);
        }
    } else if (e->modifiers() & Qt::ShiftModifier) {
        ui.ExtEnergy->setText(QString::number(map.toDataX(qRound(e->localPos().x())), 'g', 6));
    }
    repaintPlot();
}

void MainWindow::mousePressed(QMouseEvent *e)
{
    mouseC().recordPress(e);
    repaintPlot();
}

void MainWindow::mouseReleased(QMouseEvent *e)
{
    mouseC().recordRelease(e);
    repaintPlot();
}

void MainWindow::mouseDoubleClicked(QMouseEvent *)
{
    repaintPlot();
}

void MainWindow::wheelMoved(QWheelEvent *e)
{
    if (!plotDrawn)
        return;
    const ChCoord &map = chCoord();
    const double steps = e->angleDelta().y() * 0.125 / 15;
    const double x = e->position().x();
    const double centre = map.toDataX(x);
    double range = map.xMax - map.xMin;
    range = steps > 0 ? range * 0.9 : range / 0.9;
    // The energy under the cursor keeps its place on the screen.
    const double start = centre - (x - map.left) / (map.right - map.left) * range;
    showRange(ui, start, start + range);
    repaintPlot();
}

// --- window ---------------------------------------------------------------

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
    ui.BinderOrBase->setText(f ? tr("Base") : tr("Binder"));
    repaintPlot(); // a film is a layer of its own for the fluorescence
}

QDialog *MainWindow::separatePlotWindow() const
{
    return popOut->dialog();
}
