#include "app/fxafspanel.h"

#include "document/samplefile.h"
#include "absorption/scanfile.h"
#include "app/styles.h"
#include "plot/uitext.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {
const char *const kVerdicts[] = {QT_TRANSLATE_NOOP("MainWindow", "Thin: no correction needed"),
                                 QT_TRANSLATE_NOOP("MainWindow", "Thick and dilute: no correction needed"),
                                 QT_TRANSLATE_NOOP("MainWindow", "Damped by %1 %: dilute or thin the sample")};

// Advised amounts rounded down to three digits: typing the shown number
// keeps the sample within the limit.
QString floor3(double v)
{
    if (!(v > 0) || !std::isfinite(v))
        return formatResult(v);
    const double unit = std::pow(10.0, std::floor(std::log10(v)) - 2);
    return formatResult(std::floor(v / unit * (1 + 1e-12)) * unit);
}

QLabel *resultLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setStyleSheet(resultStyle);
    return l;
}
} // namespace

FxafsPanel::FxafsPanel(QGroupBox *box, QLabel *caseCaption, QLabel *thinField, QLabel *thickField)
    : QObject(box), thin(thinField), thick(thickField)
{
    // Beside "Case:" when the box is the form's grid, else below what it holds.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    int caseRow = 0, caseColumn = 1, rowSpan = 1, columnSpan = 1;
    const int at = grid ? grid->indexOf(caseCaption) : -1;
    if (at >= 0) {
        grid->getItemPosition(at, &caseRow, &caseColumn, &rowSpan, &columnSpan);
        caseColumn += columnSpan;
    } else {
        auto *holder = new QWidget(box);
        grid = new QGridLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        if (box->layout())
            box->layout()->addWidget(holder);
        else
            (new QGridLayout(box))->addWidget(holder);
        caseColumn = 0;
    }
    caseLabel = resultLabel(box, "FxafsCase");
    // Room for the longest verdict in two or three lines: the panel keeps its
    // size as the verdict changes and never widens the window.
    caseLabel->setWordWrap(true);
    QStringList verdicts;
    int widest = 0;
    for (const char *v : kVerdicts) {
        verdicts << uiText(v).replace(QLatin1String("%1"), QLatin1String("100"));
        widest = std::max(widest, caseLabel->fontMetrics().horizontalAdvance(verdicts.back()));
    }
    const int width = widest * 3 / 5;
    int height = 0;
    for (const QString &v : verdicts) {
        caseLabel->setText(v);
        height = std::max(height, caseLabel->heightForWidth(width));
    }
    caseLabel->clear();
    caseLabel->setMinimumSize(width, height);
    grid->addWidget(caseLabel, caseRow, caseColumn);

    const int row = grid->rowCount();
    addAngle(grid, row, "SetIncAngle", QT_TRANSLATE_NOOP("MainWindow", "Incidence φ [deg]"));
    addAngle(grid, row + 1, "SetExitAngle", QT_TRANSLATE_NOOP("MainWindow", "Exit θ [deg]"));
    const int span = std::max(2, grid->columnCount());
    advice = new QLabel(box);
    advice->setObjectName(QStringLiteral("FxafsAdvice"));
    advice->setWordWrap(true);
    grid->addWidget(advice, row + 2, 0, 1, span);
    warning = resultLabel(box, "FxafsWarning");
    warning->hide();
    grid->addWidget(warning, row + 3, 0, 1, span);
}

void FxafsPanel::addAngle(QGridLayout *grid, int row, const char *name, const char *caption)
{
    QWidget *box = grid->parentWidget();
    auto *label = new QLabel(uiText(caption), box);
    label->setObjectName(QLatin1String(name).mid(3) + QStringLiteral("Label"));
    auto *field = new QLineEdit(box);
    field->setObjectName(QLatin1String(name));
    field->setStyleSheet(inputStyle);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumWidth(40);
    field->setMaximumWidth(80);
    field->setToolTip(uiText("Against the sample surface; the fluorescence spectrum uses the same angles"));
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

void FxafsPanel::setStyles(const QString &style)
{
    for (QLabel *l : {thin, thick, caseLabel})
        l->setStyleSheet(style);
}

void FxafsPanel::show(const FxafsCheck &c)
{
    if (c == shown)
        return;
    shown = c;
    thin->setText(c.valid ? formatResult(c.thinX) : QString());
    thick->setText(c.valid ? formatResult(c.thickA) : QString());

    QString verdict;
    switch (c.kind) {
    case FxafsCase::Thin:
        verdict = uiText(kVerdicts[0]);
        break;
    case FxafsCase::ThickDilute:
        verdict = uiText(kVerdicts[1]);
        break;
    case FxafsCase::Damped:
        verdict = uiText(kVerdicts[2]).arg(QString::number(100 * (1 - c.amplitude), 'f', 0));
        break;
    case FxafsCase::None:
        break;
    }
    caseLabel->setText(verdict);
    setStyles(c.kind == FxafsCase::Damped ? warningStyle : resultStyle);

    QStringList tips;
    QString amounts;
    if (c.valid) {
        tips << uiText("Amplitude factor of the EXAFS oscillations: %1 (1: undistorted)")
                    .arg(formatResult(c.amplitude));
        if (c.adviceUnlimited)
            amounts = uiText("0.95 or more with any amount of target");
        else if (c.adviceMolPercent && c.adviceTargetMg)
            amounts = uiText("0.95 or more up to %1 mol % of target (%2 mg in this tablet)")
                          .arg(floor3(*c.adviceMolPercent), floor3(*c.adviceTargetMg));
        else if (c.adviceTargetMg)
            amounts = uiText("0.95 or more up to %1 mg of target").arg(floor3(*c.adviceTargetMg));
        if (!amounts.isEmpty())
            tips << amounts;
        tips << uiText("E = %1 keV (edge + 50 eV), E_f = %2 keV (%3 %4)")
                    .arg(formatEnergy(c.energy), formatEnergy(c.fluoEnergy), c.element, c.line);
    }
    caseLabel->setToolTip(tips.join(QLatin1Char('\n')));
    // The advice beside the verdict, not only in its tool tip.
    advice->setText(c.valid ? uiText("Amplitude %1: %2").arg(formatResult(c.amplitude), amounts) : QString());
    advice->setVisible(c.valid);

    QStringList warnings;
    if (!c.chosenElement.isEmpty() && !c.onChosenElement)
        warnings << uiText("Calc. point: no edge of %1").arg(c.chosenElement);
    if (!c.inRange)
        warnings << uiText("Calc. point: outside the plot");
    if (!c.element.isEmpty() && c.line.isEmpty())
        warnings << uiText("No fluorescence line at %1 %2").arg(c.element, edgeNameList().value(c.edge));
    warning->setText(warnings.join(QLatin1Char('\n')));
    warning->setVisible(!warnings.isEmpty());
}
