#include "app/keybinding.h"

#include "absorption/composition.h"
#include "absorption/numberformat.h"
#include "app/fieldguard.h"
#include "app/numberinput.h"
#include "document/samplemodel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>

#include <cmath>

bool isAutoText(const QString &t)
{
    return t.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

const std::vector<KeyWidget> &keyWidgets()
{
    using S = SampleTexts;
    constexpr Shown R = Shown::Rounded, T = Shown::Typed;
    static const std::vector<KeyWidget> table{
        {"target", "SetTgtCmp"},
        {"binder", "SetBndCmp"},
        {"film_on_base", "FilmOnBase", T, nullptr, "TabletMode"},
        {"diameter_mm", "SetCylDiam", T, &S::diameter},
        {"target_density", "SetTgtDens", Shown::Density},
        {"binder_density", "SetBndDens", Shown::Density},
        {"thickness_unit", "ThickUnit"},
        {"thickness", "SampleThickness", R, &S::thickness},
        {"mol_percent", "SetTgtBndMolR", R, &S::molPercent},
        {"wt_percent", "SetTgtBndWtR", R, &S::wtPercent},
        {"base_thickness_mm", "SetBaseThickness", R},
        {"target_mg", "SetTgtWeight", R, &S::targetWeight},
        {"binder_mg", "SetBndWeight", R, &S::binderWeight},
        {"element", "SelectTE"},
        {"edge", "SelectAE"},
        {"calc_point_kev", "SetCalcPointE", R, &S::calcPoint},
        {"start_kev", "StartE0"},
        {"end_kev", "EndE0"},
        {"wanted_edge_step", "SetDMuT"},
        {"wanted_mu_t", "SetMuT"},
        {"incidence_deg", "SetIncAngle"},
        {"exit_deg", "SetExitAngle"},
        {"excitation_kev", "ExtEnergy"},
        {"distance_cm", "Distance"},
        {"detector_radius_cm", "DetRadius"},
        {"air_mm", "AirThickness"},
        {"filter1", "Filter1Composition"},
        {"filter1_mm", "Filter1Thickness"},
        {"filter1_density", "Filter1Density"},
        {"filter2", "Filter2Composition"},
        {"filter2_mm", "Filter2Thickness"},
        {"filter2_density", "Filter2Density"},
        {"i0", "I0Flux"},
        {"mca_kev", "MCAResolution"},
        {"fwhm_kev", "DetResolution"},
        {"intensity", "IntensityInt", T, nullptr, "IntensityPeak"},
        {"table1", "SelTable1"},
        {"table2", "SelTable2"},
        {"intensity_log", "LogIntensity"},
        {"secondary_fluorescence", "SecondaryFluorescence"},
        {"scatter_angle_deg", "SetScatterAngle"},
        {"polarisation", "SetPolarisation"},
        {"detector", "DetectorMaterial"},
        {"crystal_mm", "SetCrystalThickness"},
        {"be_window_um", "SetBeWindow"},
        {"noise_fwhm_kev", "SetNoiseFwhm"},
        {"dead_time_us", "SetDeadTime"},
        {"deadtime_model", "DeadTimeModel"},
        {"dead_time_limit_percent", "SetDeadTimeLimit"},
        {"pileup", "ShowPileUp"},
        {"pileup_time_us", "SetPileUpTime"},
        {"filter_contrast", "SetFilterContrast"},
        // Tools > Ion Chambers
        {"chamber_i0_gases", "ChamberI0Gases"},
        {"chamber_i0_cm", "ChamberI0Length"},
        {"chamber_it_gases", "ChamberItGases"},
        {"chamber_it_cm", "ChamberItLength"},
        {"chamber_iref_gases", "ChamberIrefGases"},
        {"chamber_iref_cm", "ChamberIrefLength"},
        {"wanted_i0_absorbed", "WantedI0Absorbed", Shown::Percent},
        {"wanted_it_absorbed", "WantedItAbsorbed", Shown::Percent},
        {"chamber_pressure_atm", "ChamberPressure"},
        {"chamber_temperature_k", "ChamberTemperature"},
        {"chamber_energy_kev", "ChamberEnergy"},
        {"chamber_energy_at_excitation", "ChamberAtExcitation"},
        {"flux_from_amplifier", "ChamberByAmplifier", T, nullptr, "ChamberByFlux"},
        {"chamber_flux", "ChamberFlux"},
        {"amplifier_volts", "AmplifierVolts"},
        {"amplifier_gain", "AmplifierGain"},
        {"amplifier_gain_unit", "AmplifierGainUnit"},
        {"noise_floor_mu_t", "NoiseFloor"},
        {"wanted_noise", "WantedNoise"},
    };
    return table;
}

namespace {
// A choice's key text: its data where it has one (the file's word), else its text.
QString choiceText(const QComboBox *box, int i)
{
    const QVariant data = box->itemData(i);
    return data.isValid() ? data.toString() : box->itemText(i);
}
} // namespace

KeyBinding::KeyBinding(QWidget *root, SampleModel &m, FieldGuard &g, QStatusBar *s)
    : QObject(root), model(m), alive(&m), guard(g), status(s)
{
    for (const KeyWidget &k : keyWidgets()) {
        auto *widget = root->findChild<QWidget *>(QLatin1String(k.widget));
        if (!widget)
            continue; // a panel this window leaves out
        Bound b;
        b.key = QLatin1String(k.key);
        b.member = sampleMember(b.key);
        b.shown = k.shown;
        b.text = k.text;
        b.edit = b.key == QLatin1String("wanted_edge_step") ? Edit::SolveEdgeStep
            : b.key == QLatin1String("wanted_mu_t")         ? Edit::SolveMuT
            : b.key == QLatin1String("start_kev") || b.key == QLatin1String("end_kev") ? Edit::EnergyRange
                                                                                        : Edit::Set;
        b.field = qobject_cast<QLineEdit *>(widget);
        b.box = qobject_cast<QComboBox *>(widget);
        b.button = qobject_cast<QAbstractButton *>(widget);
        if (k.offWidget)
            b.off = root->findChild<QAbstractButton *>(QLatin1String(k.offWidget));
        bound.push_back(b);
    }
    for (const Bound &b : bound) {
        if (b.field) {
            if (b.member.number) {
                // An empty filter row means no filter.
                const bool filter = b.key.startsWith(QLatin1String("filter1_")) || b.key.startsWith(QLatin1String("filter2_"));
                numberinput::setUnits(b.field, keyUnits(b.key), filter);
                // A share in % is held to the key's range once it is a fraction.
                numberinput::setRange(b.field, b.shown == Shown::Percent ? ValueRange::Any : keyRange(b.key));
            }
            guard.watch(b.field, [this, b] { typedInto(b); });
        } else if (b.box) {
            connect(b.box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, b] { picked(b); });
        } else if (b.button) {
            connect(b.button, &QAbstractButton::toggled, this, [this, b](bool on) {
                if (!refreshing && alive)
                    model.setFlag(b.key, on);
            });
        }
    }
    connect(&model, &SampleModel::changed, this, &KeyBinding::refresh);
}

QString KeyBinding::problemOf(const QString &key) const
{
    const QString prefix = key + QStringLiteral(": ");
    for (const QString &p : model.results().problems)
        if (p.startsWith(prefix))
            return p;
    return QString();
}

void KeyBinding::typedInto(const Bound &b)
{
    if (!alive)
        return;
    QString error;
    bool taken = false;
    if (b.member.number && !(b.member.autoOn && isAutoText(b.field->text()))) {
        if (!typedNumber(b))
            return;
        taken = true;
    } else {
        // A formula, a filter or "auto": as typed.
        taken = model.set(b.key, b.member.number ? QStringLiteral("auto") : b.field->text(), &error);
        if (taken) {
            numberinput::accepted(b.field);
            // A formula that is none is taken, marked and said.
            error = problemOf(b.key);
            if (error.isEmpty())
                status->clearMessage();
            else
                status->showMessage(error);
        }
    }
    if (!taken) {
        numberinput::markRefused(b.field);
        status->showMessage(error);
        return;
    }
    if (guard.typed())
        emit typed(b.key);
}

bool KeyBinding::typedNumber(const Bound &b)
{
    double v = 0;
    if (!numberinput::take(b.field, v, status))
        return false;
    QString error;
    switch (b.edit) {
    case Edit::SolveEdgeStep:
    case Edit::SolveMuT:
        // A wish that cannot be met is said; the field keeps it, greyed.
        error = b.edit == Edit::SolveEdgeStep ? model.solveEdgeStep(v) : model.solveMuT(v);
        if (!error.isEmpty())
            status->showMessage(error);
        return true;
    case Edit::EnergyRange: {
        // A range that does not increase is refused before it replaces the plotted one.
        const SampleInputs &in = model.inputs();
        const bool start = b.key == QLatin1String("start_kev");
        error = energyRangeProblem(start ? v : in.startKeV, start ? in.endKeV : v);
        if (!error.isEmpty())
            break;
        [[fallthrough]];
    }
    case Edit::Set:
        if (model.setNumber(b.key, b.shown == Shown::Percent ? v / 100 : v, &error))
            return true;
        break;
    }
    numberinput::markRefused(b.field);
    status->showMessage(error);
    return false;
}

void KeyBinding::picked(const Bound &b)
{
    if (refreshing || !alive || b.box->currentIndex() < 0)
        return;
    QString error;
    if (!model.set(b.key, choiceText(b.box, b.box->currentIndex()), &error))
        status->showMessage(error);
}

void KeyBinding::refresh()
{
    refreshing = true;
    const SampleTexts texts = model.document().texts();
    const SampleInputs &in = model.inputs();
    for (const Bound &b : bound) {
        if (b.field) {
            showField(b, texts);
        } else if (b.box) {
            showBox(b);
        } else if (b.button) {
            const bool on = in.*b.member.flag;
            (on || !b.off ? b.button : b.off)->setChecked(on || b.off);
        }
    }
    refreshing = false;
}

void KeyBinding::showField(const Bound &b, const SampleTexts &texts)
{
    QLineEdit *f = b.field;
    const SampleInputs &in = model.inputs();
    if (b.key == QLatin1String("thickness"))
        numberinput::setUnits(f, thicknessUnitTexts(in.thicknessUnit));
    if (guard.editing(f) || b.shown == Shown::Density)
        return;
    // A refused text stays until the document moves the value it stood for.
    const bool refused = numberinput::isRefused(f);
    if (!b.member.number) {
        const QString &text = in.*b.member.text;
        if (refused && text == numberinput::acceptedText(f))
            return;
        if (f->text() != text)
            f->setText(text);
        numberinput::accepted(f);
        // A formula that is none stays marked while the sample holds it.
        markError(f, !problemOf(b.key).isEmpty());
        return;
    }
    if (b.member.autoOn && in.*b.member.autoOn) {
        if (refused && isAutoText(numberinput::acceptedText(f)))
            return;
        numberinput::show(f, std::nan(""), QStringLiteral("auto"));
        return;
    }
    const double v = b.shown == Shown::Percent ? 100 * in.*b.member.number : in.*b.member.number;
    const QString text = b.text ? texts.*b.text : b.shown == Shown::Rounded ? formatResult(v) : formatTyped(v);
    // A value the sample does not know (a thickness without a density) shows blank.
    const bool known = !text.isEmpty();
    const std::optional<double> was = numberinput::shownValue(f);
    if (refused && (known ? was == v : !was))
        return;
    const bool same = known && !refused && !f->text().trimmed().isEmpty() && !isAutoText(f->text())
        && numberinput::read(f) == v;
    numberinput::show(f, known ? v : std::nan(""), same ? f->text() : text); // "1e10" stays as typed
}

void KeyBinding::showBox(const Bound &b)
{
    QComboBox *box = b.box;
    const SampleInputs &in = model.inputs();
    if (b.key == QLatin1String("element")) {
        // The target's elements, in its order.
        QStringList symbols;
        for (const CompositionTerm &t : model.document().calculator().target.terms)
            symbols << t.symbol;
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        if (shown != symbols) {
            box->clear();
            box->addItems(symbols);
        }
    }
    const QString &value = in.*b.member.text;
    int i = box->findData(value);
    if (i < 0)
        i = box->findText(value);
    // An edge may be named L3 as well as LIII; no element named is the first.
    if (i < 0 && b.key == QLatin1String("edge"))
        i = edgeIndex(value);
    if (i < 0 && b.key == QLatin1String("element") && box->count() > 0)
        i = 0;
    if (box->currentIndex() != i)
        box->setCurrentIndex(i);
}
