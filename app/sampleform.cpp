#include "app/sampleform.h"

#include "app/detectorpanel.h"

#include "absorption/samplecalculator.h"
#include "document/sampledocument.h"
#include "absorption/scanfile.h"
#include "app/numberinput.h"
#include "fluorescence/fluocalculator.h"
#include "refdata/crosssections.h"
#include "refdata/numbers.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <cmath>
#include <iterator>

namespace {
// The selector's units in its order, as the sample file names them.
const QStringList &unitNames()
{
    return thicknessUnitNames();
}
// A field that already shows the number keeps its text ("1e10" stays).
// Shown rounded, remembered exactly: Enter in the field keeps the opened
// value ("1e10" that already shows it stays as it is).
void setNumber(QLineEdit *field, double v)
{
    numberinput::show(field, v, norvex::readNumber(field->text()) == v ? field->text() : formatTyped(v));
}
} // namespace

std::vector<FieldKey> fluorescenceFieldKeys(const Ui::MainWindow &ui)
{
    return {{ui.StartE0, "start_kev"},          {ui.EndE0, "end_kev"},
            {ui.I0Flux, "i0"},                  {ui.ExtEnergy, "excitation_kev"},
            {ui.Distance, "distance_cm"},       {ui.AirThickness, "air_mm"},
            {ui.DetRadius, "detector_radius_cm"}, {ui.MCAResolution, "mca_kev"},
            {ui.Filter1Thickness, "filter1_mm"}, {ui.Filter1Density, "filter1_density"},
            {ui.Filter2Thickness, "filter2_mm"}, {ui.Filter2Density, "filter2_density"}};
}

QString thicknessUnitName(const Ui::MainWindow &ui)
{
    return unitNames().value(ui.ThickUnit->currentIndex(), QStringLiteral("mm"));
}

void writeSampleForm(Ui::MainWindow &ui, const SampleDocument &doc)
{
    const SampleInputs &in = doc.inputs();
    const SampleCalculator &calc = doc.calculator();
    const SampleTexts t = doc.texts();
    ui.SetTgtCmp->setText(t.target);
    ui.ExtendedTgtMolecularForm->setText(t.extendedTarget);
    ui.SetBndCmp->setText(t.binder);
    ui.ExtendedBndMolecularForm->setText(t.extendedBinder);
    // Shown rounded, remembered at the precision the calculator holds.
    const SampleState &st = calc.sample;
    numberinput::show(ui.SetTgtWeight, st.tgtWeight * 1000, t.targetWeight);
    numberinput::show(ui.SetBndWeight, st.bndWeight * 1000, t.binderWeight);
    ui.CylWeight->setText(t.totalWeight);
    ui.CylVol->setText(t.volume);
    numberinput::show(ui.SetCylDiam, st.cylDiam * 10, t.diameter);
    numberinput::show(ui.SampleThickness, thicknessInUnit(st.cylThick, in.thicknessUnit), t.thickness);
    const double baseMm = st.baseThick * 10;
    numberinput::show(ui.SetBaseThickness, baseMm, std::isfinite(baseMm) ? formatResult(baseMm) : QString());
    numberinput::show(ui.SetTgtBndMolR, st.tgtBndMolR, t.molPercent);
    numberinput::show(ui.SetTgtBndWtR, st.tgtBndWtR, t.wtPercent);
    numberinput::show(ui.SetCalcPointE, calc.calcPointE, t.calcPoint);
    ui.dMut->setText(t.edgeStep);
    ui.MuPt->setText(t.muT);
    ui.TransM->setText(t.transmission);
    {
        const QSignalBlocker b1(ui.ThickUnit), b2(ui.SelectTE), b3(ui.SelectAE);
        ui.ThickUnit->setCurrentIndex(std::max(0, unitNames().indexOf(in.thicknessUnit)));
        ui.SelectAE->setCurrentIndex(std::max(0, edgeIndex(in.edge)));
        ui.SelectTE->clear();
        for (const CompositionTerm &term : calc.target.terms)
            ui.SelectTE->addItem(term.symbol);
        const int element = ui.SelectTE->findText(in.element);
        ui.SelectTE->setCurrentIndex(element >= 0 ? element : (ui.SelectTE->count() > 0 ? 0 : -1));
    }
    offerUsableEdges(ui, calc);
    (in.filmOnBase ? ui.FilmOnBase : ui.TabletMode)->setChecked(true);
    setNumber(ui.StartE0, in.startKeV);
    setNumber(ui.EndE0, in.endKeV);
    setNumber(ui.SetDMuT, in.wantedEdgeStep);
    setNumber(ui.SetMuT, in.wantedMuT);
    setNumber(ui.ExtEnergy, in.excitationKeV);
    setNumber(ui.Distance, in.distanceCm);
    setNumber(ui.DetRadius, in.detectorRadiusCm);
    setNumber(ui.AirThickness, in.airMm);
    ui.Filter1Composition->setText(in.filter1);
    numberinput::accepted(ui.Filter1Composition);
    setNumber(ui.Filter1Thickness, in.filter1Mm);
    setNumber(ui.Filter1Density, in.filter1Density);
    ui.Filter2Composition->setText(in.filter2);
    numberinput::accepted(ui.Filter2Composition);
    setNumber(ui.Filter2Thickness, in.filter2Mm);
    setNumber(ui.Filter2Density, in.filter2Density);
    setNumber(ui.I0Flux, in.i0);
    setNumber(ui.MCAResolution, in.mcaKeV);
    setNumber(ui.DetResolution, in.fwhmKeV);
    ui.IntensityInt->setChecked(in.integrated);
    ui.IntensityPeak->setChecked(!in.integrated);
    ui.SelTable1->setChecked(in.table1);
    ui.SelTable2->setChecked(in.table2);
    if (QCheckBox *box = secondaryFluorescenceBox(ui))
        box->setChecked(in.secondary);
    if (QCheckBox *box = logIntensityBox(ui))
        box->setChecked(in.intensityLog);
    if (DetectorPanel *d = detectorPanel(ui.formPanel))
        d->write(in);
}

void offerUsableEdges(Ui::MainWindow &ui, const SampleCalculator &calc)
{
    auto offer = [](QComboBox *box, int i, bool on) {
        if (auto *items = qobject_cast<QStandardItemModel *>(box->model()))
            if (QStandardItem *item = items->item(i))
                item->setEnabled(on);
    };
    for (int t = 0; t < ui.SelectTE->count(); ++t) {
        bool any = false;
        for (int k = 0; k < kPreciseEdgeCount && !any; ++k)
            any = calc.usableEdge(t, k);
        offer(ui.SelectTE, t, any);
    }
    // Without a target every edge stays: the next formula takes it.
    const int term = ui.SelectTE->currentIndex();
    for (int k = 0; k < ui.SelectAE->count(); ++k)
        offer(ui.SelectAE, k, term < 0 || !calc.target.valid || calc.usableEdge(term, k));
}

void showSampleMode(Ui::MainWindow &ui, bool film)
{
    const char *binder = film ? QT_TRANSLATE_NOOP("MainWindow", "Base") : QT_TRANSLATE_NOOP("MainWindow", "Binder");
    const char *weight = film ? QT_TRANSLATE_NOOP("MainWindow", "Base [mg]")
                              : QT_TRANSLATE_NOOP("MainWindow", "Binder [mg]");
    const char *thickness = film ? QT_TRANSLATE_NOOP("MainWindow", "Film thickness")
                                 : QT_TRANSLATE_NOOP("MainWindow", "Sample thickness");
    ui.BinderOrBase->setText(QCoreApplication::translate("MainWindow", binder));
    ui.label_28->setText(QCoreApplication::translate("MainWindow", weight));
    ui.SampleThickness->setToolTip(QCoreApplication::translate("MainWindow", thickness));
    ui.SetBaseThickness->setEnabled(film);
    ui.BaseThicknessLbl->setEnabled(film);
}

namespace {
const QString kSecondaryBoxName = QStringLiteral("SecondaryFluorescence");
const QString kLogBoxName = QStringLiteral("LogIntensity");

QCheckBox *addTableChoiceBox(Ui::MainWindow &ui, const char *text, const QString &name, bool checked)
{
    auto *box = new QCheckBox(QCoreApplication::translate("MainWindow", text));
    box->setObjectName(name);
    box->setChecked(checked);
    // Beside "Table 2", in the row that chooses what the spectrum shows.
    ui.tableChoiceLayout->insertWidget(ui.tableChoiceLayout->indexOf(ui.SelTable2) + 1, box);
    return box;
}
} // namespace

QCheckBox *addSecondaryFluorescenceBox(Ui::MainWindow &ui)
{
    return addTableChoiceBox(ui, QT_TRANSLATE_NOOP("MainWindow", "Secondary fluorescence"), kSecondaryBoxName, true);
}

QCheckBox *addLogIntensityBox(Ui::MainWindow &ui)
{
    return addTableChoiceBox(ui, QT_TRANSLATE_NOOP("MainWindow", "Log scale"), kLogBoxName, false);
}

QCheckBox *logIntensityBox(const Ui::MainWindow &ui)
{
    return ui.SelTable2->parentWidget()->findChild<QCheckBox *>(kLogBoxName);
}

QCheckBox *secondaryFluorescenceBox(const Ui::MainWindow &ui)
{
    return ui.SelTable2->parentWidget()->findChild<QCheckBox *>(kSecondaryBoxName);
}

void setFormUnits(Ui::MainWindow &ui)
{
    using namespace numberinput;
    // Each takes what its sample key takes, units and range, as norvex-calc does.
    std::vector<FieldKey> keys{{ui.SetTgtWeight, "target_mg"},     {ui.SetBndWeight, "binder_mg"},
                               {ui.SetCylDiam, "diameter_mm"},     {ui.SetTgtDens, "target_density"},
                               {ui.SetBndDens, "binder_density"},  {ui.SampleThickness, "thickness"},
                               {ui.SetBaseThickness, "base_thickness_mm"},
                               {ui.SetTgtBndMolR, "mol_percent"},  {ui.SetTgtBndWtR, "wt_percent"},
                               {ui.DetResolution, "fwhm_kev"},     {ui.SetCalcPointE, "calc_point_kev"}};
    const std::vector<FieldKey> fluorescence = fluorescenceFieldKeys(ui);
    keys.insert(keys.end(), fluorescence.begin(), fluorescence.end());
    for (const auto &[field, key] : keys) {
        // An empty filter row means no filter.
        const bool filter = QLatin1String(key).startsWith(QLatin1String("filter"));
        setUnits(field, keyUnits(QLatin1String(key)), filter);
        setRange(field, keyRange(QLatin1String(key)));
    }
    setThicknessUnits(ui);
}

void addThicknessUnits(Ui::MainWindow &ui)
{
    // In the order of unitNames().
    static const char *const labels[] = {QT_TRANSLATE_NOOP("MainWindow", "[cm]"),
                                         QT_TRANSLATE_NOOP("MainWindow", "[mm]"),
                                         QT_TRANSLATE_NOOP("MainWindow", "[um]"),
                                         QT_TRANSLATE_NOOP("MainWindow", "[nm]")};
    for (int i = 0; i < int(std::size(labels)); ++i)
        ui.ThickUnit->addItem(QCoreApplication::translate("MainWindow", labels[i]),
                              thicknessUnitMm(unitNames().value(i)));
    ui.ThickUnit->setCurrentIndex(unitNames().indexOf(QStringLiteral("mm")));
}

void setThicknessUnits(Ui::MainWindow &ui)
{
    const QString unit = unitNames().value(ui.ThickUnit->currentIndex());
    numberinput::setUnits(ui.SampleThickness, unit.isEmpty() ? QStringList() : thicknessUnitTexts(unit));
}
