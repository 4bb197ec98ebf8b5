#include "app/densitysuggest.h"

#include "absorption/numberformat.h"
#include "app/numberinput.h"
#include "app/styles.h"
#include "document/results.h"
#include "plot/uitext.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {
const char *kState = "norvexDensityState";
const char *kOwnToolTip = "norvexOwnToolTip";
enum State { Typed = 0, Suggested = 1, Unknown = 2 };

} // namespace

void showDensityField(QLineEdit *field, const QString &formula, const DensityUsed &d)
{
    if (!field->property(kOwnToolTip).isValid())
        field->setProperty(kOwnToolTip, field->toolTip());
    const QString ownTip = field->property(kOwnToolTip).toString();
    field->setPlaceholderText(QString());
    State state = Typed;
    QString tip = ownTip;
    if (!d.known()) {
        numberinput::show(field, 0, QString());
        if (!formula.isEmpty()) {
            state = Unknown;
            tip = uiText("No density known for %1: type one").arg(formula);
            field->setPlaceholderText(tip);
            tip += QLatin1Char('\n')
                + uiText("Without it the thickness and the volume are not known; the rest follows from the weights");
        }
    } else {
        numberinput::show(field, d.value, formatTyped(d.value));
        switch (d.source) {
        case DensitySource::Element:
            state = Suggested;
            tip = uiText("Density of the element, from xraylib");
            break;
        case DensitySource::Shipped:
        case DensitySource::UserTable: {
            state = Suggested;
            const QString table = d.source == DensitySource::Shipped ? QStringLiteral(":Dens0.dat")
                                                                     : QStringLiteral("Dens.dat");
            // A compound of several phases: say which one the density is of.
            tip = d.form.isEmpty() ? uiText("Density last recorded for %1 in %2").arg(formula, table)
                                   : uiText("Density last recorded for %1 in %2, of %3").arg(formula, table, d.form);
            break;
        }
        default:
            break;
        }
    }
    field->setProperty(kState, int(state));
    field->setToolTip(tip);
    field->setStyleSheet(densityFieldStyle(field));
}

const QString &densityFieldStyle(const QLineEdit *field)
{
    switch (field->property(kState).toInt()) {
    case Suggested:
        return suggestionStyle;
    case Unknown:
        return errorStyle;
    default:
        return inputStyle;
    }
}
