#include "app/detectorpanel.h"

#include "document/samplefile.h"
#include "app/columnflow.h"
#include "app/fieldguard.h"
#include "absorption/numberformat.h"
#include "app/styles.h"
#include "app/numberinput.h"
#include "refdata/numbers.h"
#include "plot/uitext.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace {
const QString kDetectorBoxName = QStringLiteral("DetectorBox");
} // namespace

bool isAutoText(const QString &t)
{
    return t.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

DetectorPanel::DetectorPanel(QGroupBox *after, QLineEdit *fwhmField, FieldGuard &guard, QStatusBar *statusBar,
                             QWidget *plot)
    : QObject(after), fwhm(fwhmField), status(statusBar),
      fixedFwhm(numberinput::parsedOr(fwhmField, numberinput::units::keV, 0))
{
    QWidget *holder = after->parentWidget();
    group = new QGroupBox(uiText("Detector and scattering"), holder);
    group->setObjectName(kDetectorBoxName);
    setParent(group); // found through the box
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(4, 4, 4, 4);
    angle = addField(grid, 0, 0, "SetScatterAngle", QT_TRANSLATE_NOOP("MainWindow", "Scatt. angle[deg]"), 90);
    angle->setText(QStringLiteral("auto"));
    polarisation = addField(grid, 0, 2, "SetPolarisation", QT_TRANSLATE_NOOP("MainWindow", "Polarisation"), 0.95);
    showScatterAngle(90);
    polarisation->setToolTip(uiText("Degree of linear polarisation in the orbit plane: 0.95 at a synchrotron, "
                                  "0 for an X-ray tube"));

    // Three label and value pairs a row: a narrower box for the form's columns.
    grid->addWidget(new QLabel(uiText("Crystal"), group), 0, 4);
    material = new QComboBox(group);
    material->setObjectName(QStringLiteral("DetectorMaterial"));
    material->addItems({QStringLiteral("Si"), QStringLiteral("Ge")});
    grid->addWidget(material, 0, 5);
    crystal = addField(grid, 1, 0, "SetCrystalThickness", QT_TRANSLATE_NOOP("MainWindow", "Thick.[mm]"), 0.45);
    window = addField(grid, 1, 2, "SetBeWindow", QT_TRANSLATE_NOOP("MainWindow", "Be window[um]"), 12.5);
    noise = addField(grid, 1, 4, "SetNoiseFwhm", QT_TRANSLATE_NOOP("MainWindow", "Noise FWHM[keV]"), 0.08);
    noise->setToolTip(uiText("Electronic noise; used when Det. Res. is \"auto\""));
    fwhm->setToolTip(uiText("Peak FWHM in keV, or \"auto\" for the resolution from the crystal's Fano "
                          "factor and the noise"));

    // Like the elements' boxes: they show or hide a curve, the total stays.
    auto *curves = new QHBoxLayout;
    scatter = new QCheckBox(uiText("Scatter"), group);
    scatter->setObjectName(QStringLiteral("ShowScatter"));
    escape = new QCheckBox(uiText("Escape"), group);
    escape->setObjectName(QStringLiteral("ShowEscape"));
    for (QCheckBox *b : {scatter, escape}) {
        b->setChecked(true);
        curves->addWidget(b);
        connect(b, &QCheckBox::toggled, this, &DetectorPanel::changed);
    }
    curves->addStretch();
    grid->addLayout(curves, 2, 0, 1, 6);
    grid->setColumnStretch(6, 1); // the fields keep their width in a wide window
    connect(material, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DetectorPanel::changed);
    // Each takes what its sample key takes, as norvex-calc does; an angle is
    // any angle.
    const std::pair<QLineEdit *, const char *> keys[] = {
        {crystal, "crystal_mm"}, {window, "be_window_um"}, {noise, "noise_fwhm_kev"}, {polarisation, "polarisation"}};
    for (const auto &[field, key] : keys) {
        numberinput::setRange(field, keyRange(QLatin1String(key)));
        numberinput::setUnits(field, keyUnits(QLatin1String(key)));
    }
    for (QLineEdit *f : {angle, polarisation, crystal, window, noise, fwhm})
        guard.watch(f, [this, f] { typed(f); });
    if (plot)
        connect(this, &DetectorPanel::changed, plot, QOverload<>::of(&QWidget::update));
    // The row below the fluorescence conditions, across the panel.
    placeBelow(after, group);
}

void placeBelow(QGroupBox *after, QGroupBox *box)
{
    QWidget *holder = after->parentWidget();
    // Folded away with the other fluorescence boxes.
    if (auto *fluorescence = qobject_cast<QGroupBox *>(holder))
        QObject::connect(fluorescence, &QGroupBox::toggled, box, &QWidget::setVisible);
    // Across the panel, or the next place in the form's columns.
    insertBelow(after, box);
}

QLineEdit *DetectorPanel::addField(QGridLayout *grid, int row, int column, const char *name, const char *caption,
                                   double value)
{
    auto *label = new QLabel(uiText(caption), group);
    auto *field = new QLineEdit(formatTyped(value), group);
    field->setObjectName(QLatin1String(name));
    field->setStyleSheet(inputStyle);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumWidth(40);
    field->setMaximumWidth(80);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
    return field;
}

void DetectorPanel::read(FluoFields &f) const
{
    using numberinput::parsedOr;
    f.scatterAngleAuto = isAutoText(angle->text());
    f.scatterAngleDeg = parsedOr(angle, {}, f.scatterAngleDeg);
    f.polarisation = parsedOr(polarisation, {}, f.polarisation);
    f.detector.material = material->currentIndex() == 1 ? DetectorMaterial::Ge : DetectorMaterial::Si;
    f.detector.crystalMm = parsedOr(crystal, numberinput::units::mm, f.detector.crystalMm);
    f.detector.windowUm = parsedOr(window, {}, f.detector.windowUm);
    f.detector.noiseFwhmKeV = parsedOr(noise, numberinput::units::keV, f.detector.noiseFwhmKeV);
    f.detector.fwhmAuto = isAutoText(fwhm->text());
    // The last typed number is kept under "auto" for when it is typed again.
    f.detResolution = fixedFwhm;
}

void DetectorPanel::write(const SampleInputs &in)
{
    angle->setText(in.scatterAngleAuto ? QStringLiteral("auto") : formatTyped(in.scatterAngleDeg));
    polarisation->setText(formatTyped(in.polarisation));
    {
        const QSignalBlocker b(material);
        material->setCurrentIndex(in.detector == QLatin1String("Ge") ? 1 : 0);
    }
    crystal->setText(formatTyped(in.crystalMm));
    window->setText(formatTyped(in.windowUm));
    noise->setText(formatTyped(in.noiseFwhmKeV));
    fixedFwhm = in.fwhmKeV;
    if (in.fwhmAuto)
        fwhm->setText(QStringLiteral("auto"));
}

bool DetectorPanel::scatterShown() const
{
    return scatter->isChecked();
}

bool DetectorPanel::escapeShown() const
{
    return escape->isChecked();
}

void DetectorPanel::showScatterAngle(double degrees)
{
    angle->setToolTip(uiText("Detector against the beam, in the plane of the beam's polarisation; \"auto\": "
                           "incidence + exit, the detector beyond the surface normal from the beam. Now %1 deg")
                          .arg(formatTyped(degrees)));
}

void DetectorPanel::typed(QLineEdit *field)
{
    double v = 0;
    if ((field == fwhm || field == angle) && isAutoText(field->text()))
        status->clearMessage();
    else if (!numberinput::take(field, field == fwhm ? fixedFwhm : v, status))
        return;
    field->setStyleSheet(field == fwhm ? QString() : inputStyle);
    emit changed();
}

DetectorPanel *detectorPanel(const QWidget *window)
{
    const auto *box = window ? window->findChild<QGroupBox *>(kDetectorBoxName) : nullptr;
    return box ? box->findChild<DetectorPanel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
