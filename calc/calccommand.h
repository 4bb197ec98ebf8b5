#pragma once

#include <QStringList>

class QTextStream;
class XrayDatabase;

// The command-line calculator: sample files and options in, for each sample
// what the window shows out (table, CSV or JSON). Returns the exit status: 0,
// or 2 when any input was bad (the other samples are still computed).
int runCalcCommand(const QStringList &args, const XrayDatabase &db, QTextStream &out, QTextStream &err);
