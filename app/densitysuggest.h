#pragma once

class DensTable;
class QLineEdit;
class QString;

// Fills a density field the user has not typed in from the density table,
// in the suggestion style with a tool tip naming the source. False (nothing
// changed) when the table knows no density for the formula.
bool suggestDensity(const DensTable &table, const QString &formula, QLineEdit *field,
                    double &density);

// Whether the field shows a suggestion; typing in it ends that.
bool isSuggested(const QLineEdit *field);
void endSuggestion(QLineEdit *field);
