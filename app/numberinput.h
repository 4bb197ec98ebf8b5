#pragma once

#include "absorption/numbertext.h"
#include "document/samplefile.h"
#include "app/styles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;
class QStatusBar;
class QWidget;


// Shows a widget in the error style, or back in the style it had before.
void markError(QWidget *widget, bool error);

namespace numberinput {

// parseNumber (absorption/numbertext.h), for the fields.
std::optional<double> parse(const QString &text, const QStringList &units = {});

// The units a field accepts after its number, and whether an empty field
// means 0 (optional absorbers) rather than a refused text.
void setUnits(QLineEdit *field, const QStringList &units, bool emptyIsZero = false);

// Values a field takes, as the sample key it stands for takes them.
using Range = ValueRange;
void setRange(QLineEdit *field, Range range);

// Writes `text` for `v` and remembers `v`: reading the field while it still
// shows this text gives `v` exactly, so rounded texts never feed back.
void show(QLineEdit *field, double v, const QString &text);

// The field's number: the remembered value while its text is unchanged,
// otherwise the text parsed with the field's units.
std::optional<double> read(const QLineEdit *field);

// Reads for an action: a refused text marks the field in the error style and
// says "Not a number: <text>" on `status` (or which values the field takes);
// `value` is then left alone.
bool take(QLineEdit *field, double &value, QStatusBar *status);

// take(), then `set` with the number: a number `set` refuses (false, and
// why) marks the field refused and says why on `status`.
bool takeInto(QLineEdit *field, QStatusBar *status, const std::function<bool(double, QString *)> &set);

// A field whose text the sample does not use: the error style stays until a
// text is accepted, or Escape (restoreAccepted) brings back the last one.
void markRefused(QLineEdit *field);
// The field's text is what the sample uses (its initial text, a typed one).
void accepted(QLineEdit *field);
bool isRefused(const QLineEdit *field);
// The number and the text the field last showed as the sample's, kept while
// a refused text stands in their place.
std::optional<double> shownValue(const QLineEdit *field);
QString acceptedText(const QLineEdit *field);
// The last accepted (or shown) text and the style it had; false when the
// field was not refused.
bool restoreAccepted(QLineEdit *field);

// For what a paint reads: the text's number, or `previous` while the text
// is refused; an empty text is 0 where `emptyIsZero`. No lookups, and no
// allocation for a plain number.
double parsedOr(const QLineEdit *field, const QStringList &units, double previous,
                bool emptyIsZero = false);

// The units the form's fields take after their numbers.
namespace units = norvex::units;

} // namespace numberinput
