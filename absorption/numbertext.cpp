#include "absorption/numbertext.h"

#include "refdata/physicstext.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {

// Whether the number before any unit has a comma that could group
// thousands: one to three digits (not a lone 0), a comma, exactly three
// digits. "0,500" and "12345,678" can only be decimals.
bool groupingComma(const QStringRef &t)
{
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const int first = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    const int lead = i - first;
    if (lead < 1 || lead > 3 || t[first] == QLatin1Char('0') || i >= t.size() || t[i] != QLatin1Char(','))
        return false;
    ++i;
    int tail = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++tail;
    }
    return tail == 3 && i == t.size();
}

std::optional<double> plainNumber(const QStringRef &text)
{
    bool ok = false;
    double v = 0;
    if (text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('.'))) {
        if (groupingComma(text))
            return std::nullopt;
        v = text.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    } else {
        v = text.toDouble(&ok);
    }
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The number part of `text`: all of it, or what stands before one of the
// units.
template <typename F>
auto withUnits(const QString &text, const QStringList &units, F f) -> decltype(f(QStringRef()))
{
    const QStringRef t = QStringRef(&text).trimmed();
    if (auto r = f(t))
        return r;
    for (const QString &unit : units)
        if (t.endsWith(unit, Qt::CaseInsensitive))
            if (auto r = f(t.left(t.size() - unit.size()).trimmed()))
                return r;
    return {};
}

} // namespace

std::optional<double> parseNumber(const QString &text, const QStringList &units)
{
    return withUnits(text, units, plainNumber);
}

QString ambiguousNumber(const QString &text, const QStringList &units)
{
    const std::optional<QStringRef> grouped = withUnits(text, units, [](const QStringRef &t) {
        return groupingComma(t) ? std::optional<QStringRef>(t) : std::nullopt;
    });
    if (!grouped)
        return QString();
    QString digits = grouped->toString();
    const double thousands = QString(digits).remove(QLatin1Char(',')).toDouble();
    const double decimal = digits.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    auto shortest = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    return physicsText("%1: write %2 or %3")
        .arg(grouped->toString(), shortest(thousands), shortest(decimal));
}

namespace norvex::units {
const QStringList mg{QStringLiteral("mg")};
const QStringList mm{QStringLiteral("mm")};
const QStringList cm{QStringLiteral("cm")};
const QStringList keV{QStringLiteral("keV")};
const QStringList molPercent{QStringLiteral("%"), QStringLiteral("mol%")};
const QStringList wtPercent{QStringLiteral("%"), QStringLiteral("wt%")};
const QStringList percent{QStringLiteral("%")};
const QStringList density{QStringLiteral("g/cm3"), QStringLiteral("g/cm\u00b3"),
                          QStringLiteral("g/cm-3"), QStringLiteral("g cm-3")};
} // namespace norvex::units
