#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A finite number as people type it: "1.5", "1,5" (a comma is the decimal
// sign when there is no point), "1e10", optionally followed by one of `units`
// (case-blind, blank optional: "15 mg", "7.1keV"). Anything else is refused,
// and so is "1,500": a thousands separator to some, 1.5 to others.
std::optional<double> parseNumber(const QString &text, const QStringList &units = {});

// Larger magnitudes are typing slips: no field, option or file takes them.
constexpr double kLargestNumber = 1e15;

// Why parseNumber refuses `text` when the reason is not plain: for "1,500"
// "1,500: write 1500 or 1.5" (translated, context "Physics"); otherwise
// empty.
QString ambiguousNumber(const QString &text, const QStringList &units = {});

// The units numbers of each kind may carry, as the form's fields and
// norvex-calc's options take them.
namespace norvex::units {
extern const QStringList mg, mm, cm, keV, molPercent, wtPercent, percent, density;
}
