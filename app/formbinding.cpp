#include "app/formbinding.h"

#include "app/densitysuggest.h"
#include "app/detectorpanel.h"
#include "app/fieldguard.h"
#include "app/fxafspanel.h"
#include "app/keybinding.h"
#include "app/numberinput.h"
#include "app/sampleform.h"
#include "app/sampleview.h"
#include "app/styles.h"
#include "document/samplemodel.h"
#include "refdata/denstable.h"
#include "ui_mainwindow.h"
#include "plot/uitext.h"

#include <QStatusBar>

#include <tuple>
#include <utility>

FormBinding::FormBinding(QWidget *window, Ui::MainWindow &form, SampleModel &m, FieldGuard &guard, QStatusBar *s,
                         DensTable &d, DetectorPanel *det, FxafsPanel *f)
    : QObject(window), ui(form), model(m), guard(guard), status(s), densities(d), detector(det), fxafs(f),
      inputs(new KeyBinding(window, m, guard, s))
{
    // After the inputs: what surrounds them sees them shown.
    connect(&model, &SampleModel::changed, this, &FormBinding::showDocument);
    connect(inputs, &KeyBinding::typed, this, [this](const QString &key) {
        if (key == QLatin1String("target_density") || key == QLatin1String("binder_density"))
            typedDensity(key == QLatin1String("target_density"));
    });
    densityRetry.setInterval(500);
    connect(&densityRetry, &QTimer::timeout, this, &FormBinding::retryDensities);
}

void FormBinding::start()
{
    ui.label_2->setText(airCompositionText());
    ui.label_2->setToolTip(uiText("Dry air near sea level by weight (NIST)"));
    inputs->refresh();
    showDocument();
}

// Only a density the user typed goes into the user's table.
void FormBinding::typedDensity(bool target)
{
    const SampleInputs &in = model.inputs();
    const QString formula = target ? in.target : in.binder;
    const double v = target ? in.targetDensity : in.binderDensity;
    if (densities.append(formula, QString::number(v, 'g', 10)))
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

void FormBinding::showDocument()
{
    const Results &r = model.results();
    const SampleInputs &in = model.inputs();
    showResults(ui, r);
    showFormula(ui.ExtendedTgtMolecularForm, r.targetDisplay, r.targetValid);
    showFormula(ui.ExtendedBndMolecularForm, r.binderDisplay, r.binderValid);
    for (auto [field, formula, density] : {std::tuple{ui.SetTgtDens, &in.target, &r.targetDensity},
                                           {ui.SetBndDens, &in.binder, &r.binderDensity}})
        if (!numberinput::isRefused(field) && !guard.editing(field))
            showDensityField(field, formula->trimmed(), *density);
    offerUsableEdges(ui, model.document().calculator());
    if (fxafs)
        fxafs->show(r.fxafs);
    if (detector)
        detector->showScatterAngle(r.scatterAngleDeg);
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
