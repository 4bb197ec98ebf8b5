#include "app/countratepanel.h"

#include "document/inputfields.h"
#include "absorption/numberformat.h"
#include "document/samplefile.h"
#include "app/detectorpanel.h"
#include "app/styles.h"
#include "document/samplemodel.h"
#include "plot/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <cmath>

namespace {
const QString kCountRateBoxName = QStringLiteral("CountRateBox");

// A rate, a time or a share as a result field shows it; "-" when unknown.
QString shownNumber(double v)
{
    return std::isfinite(v) ? formatResult(v) : QStringLiteral("-");
}

// Three digits of a filter thickness in mm: what the filter field takes.
double roundedMm(double um)
{
    const double mm = um / 1000;
    return QString::number(mm, 'g', 3).toDouble();
}
} // namespace

CountRatePanel::CountRatePanel(QGroupBox *after, SampleModel &m, QStatusBar *statusBar)
    : QObject(after), model(m), status(statusBar)
{
    QWidget *holder = after->parentWidget();
    group = new QGroupBox(uiText("Count rate"), holder);
    group->setObjectName(kCountRateBoxName);
    setParent(group); // found through the box
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(4, 4, 4, 4);

    // Two label and value pairs a row: a box as narrow as the form's other
    // panels, so that it shares a column with them.
    addField(grid, 0, 0, "SetDeadTime", QT_TRANSLATE_NOOP("MainWindow", "Dead time [us]"));
    auto *deadTimeModel = new QComboBox(group);
    deadTimeModel->setObjectName(QStringLiteral("DeadTimeModel"));
    // Item data: the words of files and norvex-calc.
    deadTimeModel->addItem(uiText("Paralysable"), deadTimeModelName(DeadTimeModel::Paralysable));
    deadTimeModel->addItem(uiText("Non-paralysable"), deadTimeModelName(DeadTimeModel::NonParalysable));
    deadTimeModel->setToolTip(uiText("Paralysable: OCR = ICR exp(-ICR tau), as a digital pulse processor; "
                                   "non-paralysable: OCR = ICR / (1 + ICR tau)"));
    grid->addWidget(deadTimeModel, 0, 2, 1, 2);
    addField(grid, 1, 0, "SetDeadTimeLimit", QT_TRANSLATE_NOOP("MainWindow", "Dead-time limit [%]"));
    auto *pileup = new QCheckBox(uiText("Pile-up"), group);
    pileup->setObjectName(QStringLiteral("ShowPileUp"));
    pileup->setToolTip(uiText("Sum peaks of two photons within the pile-up time, in Table 2"));
    grid->addWidget(pileup, 1, 2);
    // Beside its switch, without a caption of its own: the row has no room.
    QLineEdit *pileupTime = newField("SetPileUpTime");
    pileupTime->setToolTip(uiText("Pile-up time [us]; auto: the dead time"));
    grid->addWidget(pileupTime, 1, 3);
    QLineEdit *contrast = addField(grid, 2, 0, "SetFilterContrast", QT_TRANSLATE_NOOP("MainWindow", "Filter contrast"));
    contrast->setToolTip(uiText("[mu(E0) - mu(line)] rho t of the advised filter, 1 to 6"));
    useAsFilter1 = new QPushButton(uiText("Use as filter 1"), group);
    useAsFilter1->setObjectName(QStringLiteral("UseFilter1"));
    grid->addWidget(useAsFilter1, 2, 2, 1, 2);

    inputRate = addResult(grid, 3, 0, "InputCountRate", QT_TRANSLATE_NOOP("MainWindow", "ICR [1/s]"));
    outputRate = addResult(grid, 3, 2, "OutputCountRate", QT_TRANSLATE_NOOP("MainWindow", "OCR [1/s]"));
    roiRate = addResult(grid, 4, 0, "RoiCountRate", QT_TRANSLATE_NOOP("MainWindow", "ROI rate [1/s]"));
    fraction = addResult(grid, 4, 2, "DeadTimeFraction", QT_TRANSLATE_NOOP("MainWindow", "Dead time [%]"));
    jumpRate = addResult(grid, 5, 0, "EdgeJumpRate", QT_TRANSLATE_NOOP("MainWindow", "Edge jump [1/s]"));
    background = addResult(grid, 5, 2, "RoiBackground", QT_TRANSLATE_NOOP("MainWindow", "Background [1/s]"));
    seconds = addResult(grid, 6, 0, "SecondsPerPoint", QT_TRANSLATE_NOOP("MainWindow", "Seconds per point"));
    filter = new QLabel(group);
    filter->setObjectName(QStringLiteral("FilterSuggestion"));
    filter->setWordWrap(true);
    grid->addWidget(filter, 6, 2, 1, 2);
    advice = new QLabel(group);
    advice->setObjectName(QStringLiteral("DeadTimeAdvice"));
    advice->setWordWrap(true);
    grid->addWidget(advice, 7, 0, 1, 4);
    grid->setColumnStretch(4, 1);

    connect(useAsFilter1, &QPushButton::clicked, this, &CountRatePanel::useFilter);
    connect(&model, &SampleModel::changed, this, &CountRatePanel::showResults);
    placeBelow(after, group);
    showResults();
}

QLineEdit *CountRatePanel::newField(const char *name)
{
    auto *field = new QLineEdit(group);
    field->setObjectName(QLatin1String(name));
    field->setStyleSheet(inputStyle);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumWidth(40);
    field->setMaximumWidth(80);
    return field;
}

QLineEdit *CountRatePanel::addField(QGridLayout *grid, int row, int column, const char *name, const char *caption)
{
    QLineEdit *field = newField(name);
    grid->addWidget(new QLabel(uiText(caption), group), row, column);
    grid->addWidget(field, row, column + 1);
    return field;
}

QLabel *CountRatePanel::addResult(QGridLayout *grid, int row, int column, const char *name, const char *caption)
{
    // Cream, framed and right-aligned like the form's results.
    auto *result = new QLabel(group);
    result->setObjectName(QLatin1String(name));
    result->setFrameShape(QFrame::StyledPanel);
    result->setStyleSheet(resultStyle);
    result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    result->setMinimumWidth(60);
    grid->addWidget(new QLabel(uiText(caption), group), row, column);
    grid->addWidget(result, row, column + 1);
    return result;
}

void CountRatePanel::showResults()
{
    const CountRates &c = model.results().counts;
    if (model.inputs().wantedNoise != shownNoise) {
        shownNoise = model.inputs().wantedNoise;
        seconds->setToolTip(uiText("Counting time per energy point for a noise of %1 of the edge jump")
                                .arg(formatTyped(shownNoise)));
    }
    inputRate->setText(shownNumber(c.inputRate));
    roiRate->setText(shownNumber(c.roiRate));
    roiRate->setToolTip(c.roiLine.valid ? uiText("%1 %2 +- one FWHM: %3 to %4 keV")
                                              .arg(c.roiLine.symbol, c.roiLine.name, formatEnergy(c.roiLo),
                                                   formatEnergy(c.roiHi))
                                        : QString());
    outputRate->setText(shownNumber(c.outputRate));
    fraction->setText(shownNumber(100 * c.deadTimeFraction));
    fraction->setStyleSheet(c.pastMaximum ? warningStyle : resultStyle);
    fraction->setToolTip(c.pastMaximum ? uiText("Past the detector's maximum: more beam gives fewer counts")
                                       : QString());

    QStringList says;
    if (c.pastMaximum)
        says << uiText("Past the detector's maximum: more beam gives fewer counts");
    const double wanted = countRateFields(model.inputs()).deadTimeLimitPercent;
    if (std::isfinite(c.i0ShareForLimit)) {
        const QString share = formatResult(c.i0ShareForLimit);
        says << (std::isfinite(c.distanceForLimitCm)
                     ? uiText("%1 % dead time at a distance of %2 cm, or at %3 of I0")
                           .arg(formatResult(wanted), formatResult(c.distanceForLimitCm), share)
                     : uiText("%1 % dead time at %2 of I0").arg(formatResult(wanted), share));
    }
    advice->setText(says.join(QLatin1Char('\n')));
    advice->setStyleSheet(c.pastMaximum ? warningStyle : QString());

    const FilterSuggestion &s = c.filter;
    useAsFilter1->setEnabled(s.valid);
    if (s.valid)
        filter->setText(uiText("%1 (%2 edge) %3 um: line %4, elastic %5, Compton %6")
                            .arg(s.element, s.edge == 0 ? QStringLiteral("K") : QStringLiteral("L3"),
                                 formatResult(s.thicknessUm), formatResult(s.lineTransmission),
                                 formatResult(s.elasticTransmission), shownNumber(s.comptonTransmission)));
    else
        filter->setText(c.roiLine.valid ? uiText("No filter edge between the line and E0") : QString());

    jumpRate->setText(shownNumber(c.edgeJumpRate));
    background->setText(shownNumber(c.roiBackgroundRate));
    seconds->setText(c.secondsPerPoint ? formatResult(*c.secondsPerPoint)
                                       : (std::isfinite(c.edgeJumpRate) ? uiText("never") : QStringLiteral("-")));
}

void CountRatePanel::useFilter()
{
    const FilterSuggestion s = model.results().counts.filter;
    if (!s.valid)
        return;
    const double mm = roundedMm(s.thicknessUm);
    // One edit: the three fields of the row at once.
    model.setAll({{QStringLiteral("filter1"), s.element},
                  {QStringLiteral("filter1_mm"), QString::number(mm, 'g', 17)},
                  {QStringLiteral("filter1_density"), QString::number(s.density, 'g', 17)}});
    status->showMessage(uiText("Filter 1: %1, %2 mm").arg(s.element, formatTyped(mm)));
}

CountRatePanel *countRatePanel(const QWidget *window)
{
    const auto *box = window ? window->findChild<QGroupBox *>(kCountRateBoxName) : nullptr;
    return box ? box->findChild<CountRatePanel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
