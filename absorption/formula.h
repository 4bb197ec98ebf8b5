#pragma once

#include <QString>
#include <vector>

class XrayDatabase;

struct FormulaToken {
    enum Kind { Element, Number, OpenParen, CloseParen, OpenBracket, CloseBracket };
    Kind kind = Number;
    QString symbol;       // Element only
    double value = 0;     // number read, element amount, group multiplier or weight
    double atomicWeight = 0; // Element only, g/mol
};

struct FormulaTerm {
    QString symbol;
    double amount = 0;
    double atomicWeight = 0;
};

struct ParsedFormula {
    std::vector<FormulaTerm> terms; // one per symbol, in order of first appearance
    QString display;                // extended formula, or why there is none
};

// Parses a chemical formula such as "Fe2O3", "K4(Fe(CN)6)" or
// "[Fe2O3]30[SiO2]70" (square groups: parts by weight, amounts become moles).
// Hydrates ("CuSO4·5H2O", also with "•" or "*", and "CuSO4.5H2O" or
// "CuSO4 5H2O" where water follows) are sums of groups; other points are
// decimal points ("La0.7Sr0.3MnO3"), and a formula whose points could be
// either is refused with both readings. Subscript digits are digits and a
// comma between digits is a decimal comma. A symbol the database lacks, or
// letters that start none, make the formula invalid.
// Runs in time linear in the text's length, whatever the text holds.
ParsedFormula parseFormula(const QString &formula, const XrayDatabase &db);

// The formula as tables write it: hydrate parts after "·", plain digits, no
// blanks ("CuSO4 5H2O" and "CuSO4.5H2O" are "CuSO4·5H2O"), for looking up
// what is known of it.
QString tableFormula(const QString &formula);
