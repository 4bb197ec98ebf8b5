#include "app/numberinput.h"

#include "absorption/numbertext.h"
#include "refdata/physicstext.h"
#include "plot/uitext.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStatusBar>

#include <cmath>


namespace {
const char *kUnits = "norvexUnits";
const char *kEmptyIsZero = "norvexEmptyIsZero";
const char *kRange = "norvexRange";

// Why v is out of the range, or empty.
QString outOfRange(numberinput::Range range, double v)
{
    const char *why = typedNumberRule(range, v);
    return why ? physicsText(why) : QString();
}
const char *kShownText = "norvexShownText";
const char *kShownValue = "norvexShownValue";

const char *kOwnStyle = "norvexOwnStyle";
const char *kRefused = "norvexRefused";         // the style before the refusal
const char *kAcceptedText = "norvexAcceptedText";


} // namespace

void markError(QWidget *widget, bool error)
{
    if (!widget->property(kOwnStyle).isValid())
        widget->setProperty(kOwnStyle, widget->styleSheet());
    widget->setStyleSheet(error ? errorStyle : widget->property(kOwnStyle).toString());
}

namespace numberinput {

std::optional<double> parse(const QString &text, const QStringList &units)
{
    return parseNumber(text, units);
}

double parsedOr(const QLineEdit *field, const QStringList &units, double previous,
                bool emptyIsZero)
{
    const QString &text = field->text();
    if (emptyIsZero && QStringRef(&text).trimmed().isEmpty())
        return 0;
    return parse(text, units).value_or(previous);
}

void setUnits(QLineEdit *field, const QStringList &units, bool emptyIsZero)
{
    field->setProperty(kUnits, units);
    field->setProperty(kEmptyIsZero, emptyIsZero);
}

void accepted(QLineEdit *field)
{
    field->setProperty(kAcceptedText, field->text());
    if (isRefused(field))
        field->setStyleSheet(field->property(kRefused).toString());
    field->setProperty(kRefused, QVariant());
}

void markRefused(QLineEdit *field)
{
    if (!isRefused(field))
        field->setProperty(kRefused, field->styleSheet());
    field->setStyleSheet(errorStyle);
}

bool isRefused(const QLineEdit *field)
{
    return field->property(kRefused).isValid();
}

std::optional<double> shownValue(const QLineEdit *field)
{
    const QVariant v = field->property(kShownValue);
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

QString acceptedText(const QLineEdit *field)
{
    return field->property(kAcceptedText).toString();
}

bool restoreAccepted(QLineEdit *field)
{
    if (!isRefused(field))
        return false;
    const QVariant text = field->property(kAcceptedText);
    if (text.isValid())
        field->setText(text.toString());
    field->setStyleSheet(field->property(kRefused).toString());
    field->setProperty(kRefused, QVariant());
    return true;
}

void show(QLineEdit *field, double v, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
    accepted(field);
    field->setProperty(kShownText, text);
    field->setProperty(kShownValue, std::isfinite(v) ? QVariant(v) : QVariant());
}

std::optional<double> read(const QLineEdit *field)
{
    const QString text = field->text();
    if (field->property(kShownText).toString() == text && field->property(kShownValue).isValid())
        return field->property(kShownValue).toDouble();
    if (text.trimmed().isEmpty() && field->property(kEmptyIsZero).toBool())
        return 0.0;
    return parse(text, field->property(kUnits).toStringList());
}

void setRange(QLineEdit *field, Range range)
{
    field->setProperty(kRange, int(range));
}

bool take(QLineEdit *field, double &value, QStatusBar *status)
{
    const auto v = read(field);
    QString why;
    if (v) {
        why = outOfRange(Range(field->property(kRange).toInt()), *v);
        if (!why.isEmpty())
            why = why.arg(field->text());
    } else {
        why = ambiguousNumber(field->text(), field->property(kUnits).toStringList());
        if (why.isEmpty())
            why = uiText("Not a number: %1").arg(field->text());
    }
    if (!why.isEmpty()) {
        markRefused(field);
        status->showMessage(why);
        return false;
    }
    accepted(field);
    value = *v;
    status->clearMessage(); // an earlier refusal no longer applies
    return true;
}

bool takeInto(QLineEdit *field, QStatusBar *status, const std::function<bool(double, QString *)> &set)
{
    double v = 0;
    if (!take(field, v, status))
        return false;
    QString error;
    if (set(v, &error))
        return true;
    markRefused(field);
    status->showMessage(error);
    return false;
}

} // namespace numberinput
