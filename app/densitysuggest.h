#pragma once

class QLineEdit;
class QString;
struct DensityUsed;

// Shows the density the sample uses for `formula` in its field: a typed one
// in the input style, one from a table in the suggestion style with a tool
// tip naming the table, none in the error style with "No density known for
// <formula>: type one". An empty formula leaves the field empty.
void showDensityField(QLineEdit *field, const QString &formula, const DensityUsed &density);

// The style a density field (or any input field) goes back to.
const QString &densityFieldStyle(const QLineEdit *field);
