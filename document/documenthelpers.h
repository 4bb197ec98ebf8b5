#pragma once

// What the sample document's files share among themselves.

#include <QString>

class Composition;
class XrayDatabase;

namespace sampledoc {

// The term of `symbol` in `c`: 0 for none named, -1 for one not in it.
int termIndex(const Composition &c, const QString &symbol);
QString invalidFormula(const QString &key, const QString &text, const QString &why);
QString filterProblem(const QString &key, const QString &text, const XrayDatabase &db);
QString chamberTextProblem(const QString &key, const QString &text);
bool meetsWanted(double got, double wanted);

} // namespace sampledoc
