#include "app/detectorpanel.h"

#include "absorption/numberformat.h"
#include "app/columnflow.h"
#include "app/styles.h"
#include "plot/uitext.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kDetectorBoxName = QStringLiteral("DetectorBox");
} // namespace

DetectorPanel::DetectorPanel(QGroupBox *after, QLineEdit *fwhm, QWidget *plot) : QObject(after)
{
    QWidget *holder = after->parentWidget();
    group = new QGroupBox(uiText("Detector and scattering"), holder);
    group->setObjectName(kDetectorBoxName);
    setParent(group); // found through the box
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(4, 4, 4, 4);
    angle = addField(grid, 0, 0, "SetScatterAngle", QT_TRANSLATE_NOOP("MainWindow", "Scatt. angle[deg]"));
    QLineEdit *polarisation = addField(grid, 0, 2, "SetPolarisation", QT_TRANSLATE_NOOP("MainWindow", "Polarisation"));
    polarisation->setToolTip(uiText("Degree of linear polarisation in the orbit plane: 0.95 at a synchrotron, "
                                  "0 for an X-ray tube"));

    // Three label and value pairs a row: a narrower box for the form's columns.
    grid->addWidget(new QLabel(uiText("Crystal"), group), 0, 4);
    auto *material = new QComboBox(group);
    material->setObjectName(QStringLiteral("DetectorMaterial"));
    material->addItems({QStringLiteral("Si"), QStringLiteral("Ge")});
    grid->addWidget(material, 0, 5);
    addField(grid, 1, 0, "SetCrystalThickness", QT_TRANSLATE_NOOP("MainWindow", "Thick.[mm]"));
    addField(grid, 1, 2, "SetBeWindow", QT_TRANSLATE_NOOP("MainWindow", "Be window[um]"));
    QLineEdit *noise = addField(grid, 1, 4, "SetNoiseFwhm", QT_TRANSLATE_NOOP("MainWindow", "Noise FWHM[keV]"));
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
        if (plot)
            connect(b, &QCheckBox::toggled, plot, QOverload<>::of(&QWidget::update));
    }
    curves->addStretch();
    grid->addLayout(curves, 2, 0, 1, 6);
    grid->setColumnStretch(6, 1); // the fields keep their width in a wide window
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

QLineEdit *DetectorPanel::addField(QGridLayout *grid, int row, int column, const char *name, const char *caption)
{
    auto *label = new QLabel(uiText(caption), group);
    auto *field = new QLineEdit(group);
    field->setObjectName(QLatin1String(name));
    field->setStyleSheet(inputStyle);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumWidth(40);
    field->setMaximumWidth(80);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
    return field;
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
    if (degrees == shownAngle)
        return;
    shownAngle = degrees;
    angle->setToolTip(uiText("Detector against the beam, in the plane of the beam's polarisation; \"auto\": "
                           "incidence + exit, the detector beyond the surface normal from the beam. Now %1 deg")
                          .arg(formatTyped(degrees)));
}

DetectorPanel *detectorPanel(const QWidget *window)
{
    const auto *box = window ? window->findChild<QGroupBox *>(kDetectorBoxName) : nullptr;
    return box ? box->findChild<DetectorPanel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
