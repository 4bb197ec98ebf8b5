#include "app/densitysuggest.h"

#include "absorption/scanfile.h"
#include "app/numberinput.h"
#include "refdata/denstable.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
const char *kSuggested = "norvexSuggested";
const char *kOwnToolTip = "norvexOwnToolTip";

QString tr(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}
} // namespace

bool suggestDensity(const DensTable &table, const QString &formula, QLineEdit *field,
                    double &density)
{
    double v = 0;
    QString source;
    if (!table.lookup(formula, v, source))
        return false;
    if (!field->property(kOwnToolTip).isValid())
        field->setProperty(kOwnToolTip, field->toolTip());
    static const QRegularExpression symbol(QStringLiteral("^[A-Z][a-z]?$"));
    const bool element = source.startsWith(QLatin1Char(':')) && symbol.match(formula.trimmed()).hasMatch();
    field->setToolTip(element ? tr("Density of the element, from xraylib")
                              : tr("Density last recorded for %1 in %2").arg(formula.trimmed(), source));
    numberinput::show(field, v, formatTyped(v));
    field->setStyleSheet(suggestionStyle);
    field->setProperty(kSuggested, true);
    density = v;
    return true;
}

bool isSuggested(const QLineEdit *field)
{
    return field->property(kSuggested).toBool();
}

void endSuggestion(QLineEdit *field)
{
    if (!isSuggested(field))
        return;
    field->setProperty(kSuggested, false);
    field->setToolTip(field->property(kOwnToolTip).toString());
}
