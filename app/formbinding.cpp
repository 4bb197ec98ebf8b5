#include "app/formbinding.h"

#include "document/inputfields.h"
#include "absorption/numberformat.h"
#include "app/densitysuggest.h"
#include "app/detectorpanel.h"
#include "app/fieldguard.h"
#include "app/fxafspanel.h"
#include "app/numberinput.h"
#include "app/sampleform.h"
#include "app/sampleview.h"
#include "app/styles.h"
#include "document/samplemodel.h"
#include "refdata/denstable.h"
#include "ui_mainwindow.h"
#include "plot/uitext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

FormBinding::FormBinding(Ui::MainWindow &form, SampleModel &m, FieldGuard &g, QStatusBar *s, DensTable &d,
                         DetectorPanel *det, FxafsPanel *f, QCheckBox *sec, QObject *parent)
    : QObject(parent), ui(form), model(m), guard(g), status(s), densities(d), detector(det), fxafs(f),
      secondary(sec)
{
    connect(&model, &SampleModel::changed, this, &FormBinding::showDocument);
    densityRetry.setInterval(500);
    connect(&densityRetry, &QTimer::timeout, this, &FormBinding::retryDensities);
    watchSampleFields();
    watchFluorescence();
}

void FormBinding::watchSampleFields()
{
    guard.watch(ui.SetTgtCmp, [this] { typedFormula(true); });
    guard.watch(ui.SetBndCmp, [this] { typedFormula(false); });
    // Weights and the diameter set the tablet; ratios and thickness follow.
    const std::pair<QLineEdit *, const char *> weights[] = {
        {ui.SetTgtWeight, "target_mg"}, {ui.SetBndWeight, "binder_mg"}, {ui.SetCylDiam, "diameter_mm"}};
    for (const auto &[field, key] : weights)
        guard.watch(field, [this, field = field, key = key] {
            if (typedNumber(field, key))
                showFromWeights(ui, model.document().calculator());
        });
    // Ratios and the thickness set the tablet at its densities; the weights follow.
    guard.watch(ui.SetTgtBndMolR, [this] {
        const auto &calc = model.document().calculator();
        if (typedNumber(ui.SetTgtBndMolR, "mol_percent") && calc.target.valid && calc.binder.valid) {
            showWeightPercent(ui, calc);
            showWeights(ui, calc);
        }
    });
    guard.watch(ui.SetTgtBndWtR, [this] {
        const auto &calc = model.document().calculator();
        if (typedNumber(ui.SetTgtBndWtR, "wt_percent") && calc.target.valid && calc.binder.valid) {
            showMolPercent(ui, calc);
            showWeights(ui, calc);
        }
    });
    guard.watch(ui.SetTgtDens, [this] { typedDensity(true); });
    guard.watch(ui.SetBndDens, [this] { typedDensity(false); });
    guard.watch(ui.SampleThickness, [this] {
        setThicknessUnits(ui);
        if (typedNumber(ui.SampleThickness, "thickness"))
            showWeights(ui, model.document().calculator());
    });
    guard.watch(ui.SetBaseThickness, [this] {
        if (typedNumber(ui.SetBaseThickness, "base_thickness_mm"))
            showWeights(ui, model.document().calculator());
    });
    connect(ui.ThickUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        setThicknessUnits(ui);
        resetFieldStyles();
        // The same thickness in the new unit; the sample stays as it was.
        if (model.set(QStringLiteral("thickness_unit"), thicknessUnitName(ui))) {
            showThickness(ui, model.document().calculator().sample.cylThick * 10);
            showWeights(ui, model.document().calculator());
        }
    });
    guard.watch(ui.SetCalcPointE, [this] { typedNumber(ui.SetCalcPointE, "calc_point_kev"); });
    guard.watch(ui.SetDMuT, [this] { typedWanted(true); });
    guard.watch(ui.SetMuT, [this] { typedWanted(false); });
    connect(ui.SelectTE, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FormBinding::typedEdge);
    connect(ui.SelectAE, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FormBinding::typedEdge);
}

void FormBinding::watchFluorescence()
{
    for (const auto &[field, key] : fluorescenceFieldKeys(ui))
        guard.watch(field, [this, field = field, key = key] {
            numberinput::takeInto(field, status, [this, key = key](double v, QString *error) {
                // A range that does not increase is refused before it replaces the plotted one.
                const QLatin1String k(key);
                if (k == QLatin1String("start_kev") || k == QLatin1String("end_kev")) {
                    const SampleInputs &in = model.inputs();
                    *error = energyRangeProblem(k == QLatin1String("start_kev") ? v : in.startKeV,
                                                k == QLatin1String("end_kev") ? v : in.endKeV);
                    if (!error->isEmpty())
                        return false;
                }
                return model.setNumber(k, v, error);
            });
        });
    // A filter formula that is none is refused, never taken for no filter.
    for (auto [field, key] : {std::pair{ui.Filter1Composition, "filter1"}, {ui.Filter2Composition, "filter2"}})
        guard.watch(field, [this, field = field, key = key] {
            QString error;
            if (model.set(QLatin1String(key), field->text(), &error)) {
                numberinput::accepted(field);
                status->clearMessage();
            } else {
                numberinput::markRefused(field);
                status->showMessage(error);
            }
        });
    // Switches set their key; while an opened sample is being written into
    // the form they only show it.
    const auto flag = [this](const char *key) {
        return [this, key](bool on) {
            if (!writing)
                model.setFlag(QLatin1String(key), on);
        };
    };
    connect(ui.SelTable1, &QCheckBox::toggled, this, flag("table1"));
    connect(ui.SelTable2, &QCheckBox::toggled, this, flag("table2"));
    connect(ui.IntensityInt, &QRadioButton::toggled, this, flag("intensity"));
    if (secondary)
        connect(secondary, &QCheckBox::toggled, this, flag("secondary_fluorescence"));
    if (QCheckBox *log = logIntensityBox(ui))
        connect(log, &QCheckBox::toggled, this, flag("intensity_log"));
    // The weights stay; the thicknesses become the layers' or the tablet's.
    connect(ui.FilmOnBase, &QRadioButton::toggled, this, [this](bool on) {
        if (!writing && model.setFlag(QStringLiteral("film_on_base"), on))
            showFromWeights(ui, model.document().calculator());
    });
    if (detector)
        connect(detector, &DetectorPanel::changed, this, [this] {
            if (writing)
                return;
            FluoFields f = fluoFields(model.inputs());
            detector->read(f);
            model.setFluorescence(f);
        });
    if (fxafs)
        connect(fxafs, &FxafsPanel::geometryChanged, this, [this] {
            if (writing)
                return;
            const FxafsGeometry g = fxafs->geometry();
            for (auto [key, v, field] : {std::tuple{"incidence_deg", g.incidenceDeg, fxafs->angleField(true)},
                                         {"exit_deg", g.exitDeg, fxafs->angleField(false)}}) {
                QString error;
                const bool taken = model.setNumber(QLatin1String(key), v, &error);
                markError(field, !taken);
                if (!taken)
                    status->showMessage(error);
            }
        });
}

void FormBinding::start()
{
    // The document starts from the form's own settings.
    SampleInputs in = model.inputs();
    std::vector<FieldKey> numbers = fluorescenceFieldKeys(ui);
    numbers.push_back({ui.SetDMuT, "wanted_edge_step"});
    numbers.push_back({ui.SetMuT, "wanted_mu_t"});
    QString ignored;
    for (const auto &[field, key] : numbers)
        if (const std::optional<double> v = numberinput::read(field))
            setSampleValue(in, QLatin1String(key), QString::number(*v, 'g', 17), ignored);
    in.filter1 = ui.Filter1Composition->text();
    in.filter2 = ui.Filter2Composition->text();
    in.table1 = ui.SelTable1->isChecked();
    in.table2 = ui.SelTable2->isChecked();
    in.integrated = ui.IntensityInt->isChecked();
    in.secondary = !secondary || secondary->isChecked();
    if (const QCheckBox *log = logIntensityBox(ui))
        in.intensityLog = log->isChecked();
    in.filmOnBase = ui.FilmOnBase->isChecked();
    if (detector) {
        FluoFields f = fluoFields(in);
        detector->read(f);
        setFluoFields(in, f);
    }
    model.load(in);

    // The form's fluorescence settings are the document's defaults; only
    // the thickness is shown from it, in the selected unit.
    const SampleCalculator &calc = model.document().calculator();
    showThickness(ui, calc.sample.cylThick * 10);
    showBaseThickness(ui, calc);
    showFormula(ui.ExtendedBndMolecularForm, calc.binderDisplay, calc.binder.valid);
    showDensity(true);
    showDensity(false);
    ui.label_2->setText(airCompositionText());
    ui.label_2->setToolTip(uiText("Dry air near sea level by weight (NIST)"));
    showDocument(~0u);
}

QString FormBinding::formulaProblem(bool target) const
{
    // The document's own words, as norvex-calc gives them.
    const QString prefix = target ? QStringLiteral("target: ") : QStringLiteral("binder: ");
    for (const QString &p : model.results().problems)
        if (p.startsWith(prefix))
            return p;
    return QString();
}

void FormBinding::resetFieldStyles()
{
    for (QLineEdit *f : {ui.SetTgtCmp, ui.SetBndCmp, ui.SetTgtWeight, ui.SetBndWeight, ui.SetCylDiam,
                         ui.SetTgtBndMolR, ui.SetTgtBndWtR, ui.SetTgtDens, ui.SetBndDens, ui.SampleThickness,
                         ui.SetBaseThickness, ui.SetCalcPointE, ui.SetDMuT, ui.SetMuT})
        // A refused text stays marked until it is corrected or escaped.
        if (!numberinput::isRefused(f))
            f->setStyleSheet(densityFieldStyle(f));
    // A formula that is none stays marked while the sample holds it.
    for (bool target : {true, false})
        if (!formulaProblem(target).isEmpty())
            (target ? ui.SetTgtCmp : ui.SetBndCmp)->setStyleSheet(errorStyle);
    for (QLabel *l : {ui.dMut, ui.MuPt, ui.TransM, ui.CylVol, ui.CylWeight})
        l->setStyleSheet(resultStyle);
}

bool FormBinding::typedNumber(QLineEdit *field, const char *key)
{
    double v = 0;
    if (!numberinput::take(field, v, status))
        return false;
    resetFieldStyles();
    QString error;
    if (!model.setNumber(QLatin1String(key), v, &error)) {
        numberinput::markRefused(field);
        status->showMessage(error);
        return false;
    }
    return true;
}

void FormBinding::typedFormula(bool target)
{
    resetFieldStyles();
    QLineEdit *field = target ? ui.SetTgtCmp : ui.SetBndCmp;
    field->setStyleSheet(inputStyle);
    const SampleCalculator &calc = model.document().calculator();
    const QString before = target ? calc.targetDisplay : calc.binderDisplay;
    model.set(target ? QStringLiteral("target") : QStringLiteral("binder"), field->text());
    // Marked and said as norvex-calc says it; the sample shows no results.
    const QString problem = formulaProblem(target);
    if (!problem.isEmpty()) {
        field->setStyleSheet(errorStyle);
        status->showMessage(problem);
    }
    if (target && calc.targetDisplay == before)
        return; // the formula in place
    showFormula(target ? ui.ExtendedTgtMolecularForm : ui.ExtendedBndMolecularForm,
                target ? calc.targetDisplay : calc.binderDisplay, target ? calc.target.valid : calc.binder.valid);
    showDensity(target);
    if (target) {
        const QSignalBlocker block(ui.SelectTE);
        ui.SelectTE->clear();
        for (const CompositionTerm &t : calc.target.terms)
            ui.SelectTE->addItem(t.symbol);
        // The element the document chose: the first whose edge is in the data.
        ui.SelectTE->setCurrentIndex(calc.target.terms.empty() ? -1
                                                               : std::max(ui.SelectTE->findText(model.inputs().element), 0));
        offerUsableEdges(ui, calc);
        numberinput::show(ui.SetCalcPointE, calc.calcPointE, formatEnergy(calc.calcPointE));
    }
    showRatiosAndWeights(ui, calc);
    if (calc.target.valid && !std::isfinite(calc.sample.cylThick))
        showThickness(ui, calc.sample.cylThick * 10);
}

// Only a density the user typed goes into the user's table.
void FormBinding::typedDensity(bool target)
{
    QLineEdit *field = target ? ui.SetTgtDens : ui.SetBndDens;
    if (!typedNumber(field, target ? "target_density" : "binder_density"))
        return;
    showDensity(target);
    showWeights(ui, model.document().calculator());
    const QString formula = (target ? ui.SetTgtCmp : ui.SetBndCmp)->text();
    const double v = target ? model.inputs().targetDensity : model.inputs().binderDensity;
    if (!guard.typed() || densities.append(formula, QString::number(v, 'g', 10)))
        return;
    if (!densities.appendHeldBack()) {
        status->showMessage(
            uiText("Cannot add the density to %1: %2").arg(densities.appendFailedTable(), densities.appendFailure()));
        return;
    }
    // Waiting here would freeze the window for as long as the other program
    // holds the table.
    heldBackMessage = uiText("%1 is in use by another program: the density is kept for this sample and added to "
                             "the table once it is free")
                          .arg(densities.appendFailedTable());
    status->showMessage(heldBackMessage);
    densityRetry.start();
}

void FormBinding::retryDensities()
{
    if (!densities.retryPending())
        return; // still locked
    densityRetry.stop();
    if (!densities.appendFailure().isEmpty())
        status->showMessage(
            uiText("Cannot add the density to %1: %2").arg(densities.appendFailedTable(), densities.appendFailure()));
    else if (status->currentMessage() == heldBackMessage)
        status->clearMessage();
}

void FormBinding::typedEdge()
{
    // Recorded even without a target: the next formula takes this edge.
    const SampleCalculator &calc = model.document().calculator();
    if (calc.target.valid)
        resetFieldStyles();
    const double before = calc.calcPointE;
    model.set(QStringLiteral("element"), ui.SelectTE->currentText());
    model.set(QStringLiteral("edge"), edgeNameList().value(ui.SelectAE->currentIndex()));
    offerUsableEdges(ui, calc);
    if (calc.calcPointE != before)
        numberinput::show(ui.SetCalcPointE, calc.calcPointE, formatEnergy(calc.calcPointE));
}

void FormBinding::typedWanted(bool edgeStep)
{
    QLineEdit *field = edgeStep ? ui.SetDMuT : ui.SetMuT;
    double v = 0;
    if (!numberinput::take(field, v, status))
        return;
    resetFieldStyles();
    const SampleCalculator &calc = model.document().calculator();
    if (edgeStep) {
        if (refused(model.solveEdgeStep(v)))
            return;
        showThickness(ui, calc.sample.cylThick * 10);
        ui.SampleThickness->setStyleSheet(inputStyle);
        showWeights(ui, calc);
    } else {
        if (refused(model.solveMuT(v)))
            return;
        if (calc.binder.valid) {
            const double mg = calc.sample.bndWeight * 1000;
            numberinput::show(ui.SetBndWeight, mg, QString::number(mg, 'f', 3));
        } else {
            showWeights(ui, calc); // the target's amount was solved
        }
        showFromWeights(ui, calc);
    }
}

// Says why a wanted value cannot be met, if it cannot.
bool FormBinding::refused(const QString &why)
{
    if (!why.isEmpty())
        status->showMessage(why);
    return !why.isEmpty();
}

void FormBinding::showDensity(bool target)
{
    const Results &r = model.results();
    const QString formula = (target ? ui.SetTgtCmp : ui.SetBndCmp)->text().trimmed();
    showDensityField(target ? ui.SetTgtDens : ui.SetBndDens, formula, target ? r.targetDensity : r.binderDensity);
}

void FormBinding::showDocument(unsigned)
{
    const Results &r = model.results();
    showResults(ui, r);
    if (fxafs)
        fxafs->show(r.fxafs);
    if (detector)
        detector->showScatterAngle(scatterAngleDeg(fluoFields(model.inputs())));
    // The air's density is the document's, at the chambers' temperature and pressure.
    ui.label_9->setText(QString::number(r.fluo.path.airDensity * 1e3, 'g', 4) + QStringLiteral("e-3"));
    ui.label_9->setToolTip(uiText("g/cm3 of dry air at %1 K and %2 atm, the ion chambers' temperature and pressure")
                               .arg(formatTyped(model.inputs().chamberTemperatureK),
                                    formatTyped(model.inputs().chamberPressureAtm)));
    // A wish the sample no longer meets is greyed, never shown as its value.
    for (auto [field, met] : {std::pair{ui.SetDMuT, r.wantedEdgeStepMet}, {ui.SetMuT, r.wantedMuTMet}}) {
        if (numberinput::isRefused(field))
            continue;
        field->setStyleSheet(met ? inputStyle : staleStyle);
        field->setToolTip(met ? QString() : uiText("Not the sample's value: press Enter to apply it"));
    }
    // Said once when it arises; the empty edge step keeps showing it.
    if (r.calcPointProblem != shownCalcPointProblem) {
        shownCalcPointProblem = r.calcPointProblem;
        if (!shownCalcPointProblem.isEmpty())
            status->showMessage(shownCalcPointProblem);
    }
}

void FormBinding::writeAll()
{
    writing = true;
    writeSampleForm(ui, model.document());
    if (fxafs)
        fxafs->setGeometry(fxafsGeometry(model.inputs()));
    writing = false;
    showDensity(true);
    showDensity(false);
    resetFieldStyles();
    showDocument(~0u);
}
