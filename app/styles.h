#pragma once

#include <QString>

// The form's backgrounds: white for what the user types, cream for what the
// program computes, pale red for a refused text, pale blue for a value the
// program proposed in a field the user types in; grey text for a wish the
// sample no longer meets; rose for a result that warns (a damped F-XAFS
// sample, a detector past its maximum).
extern const QString inputStyle;
extern const QString resultStyle;
extern const QString errorStyle;
extern const QString suggestionStyle;
extern const QString staleStyle;
extern const QString warningStyle;
