#include "refdata/xraydatabase.h"

#include "refdata/numbers.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using norvex::readInteger;
using norvex::readNumber;

double massAbsorption(const ElementRecord &el, double energyKeV)
{
    // No photon has zero or negative energy; the wavelength would not be finite.
    if (!(energyKeV > 0))
        return 0.0;
    if (el.precise.present)
        return el.precise.total(energyKeV, std::log(energyKeV));
    const int k = absorptionRegion(el, energyKeV);
    return k < 0 ? 0.0 : regionAbsorption(el, k, kHcKeVAngstrom / energyKeV);
}

double edgeEnergyAt(const ElementRecord &el, int edge)
{
    if (edge < 0 || edge >= kPreciseEdgeCount)
        return -1;
    if (el.precise.present)
        return el.precise.edgeEnergy[edge];
    return edge < kEdgeCount ? el.edgeEnergy[edge] : -1;
}

double photoAbsorption(const ElementRecord &el, double energyKeV)
{
    if (!(energyKeV > 0) || !el.precise.present)
        return 0.0;
    return el.precise.photo.at(energyKeV, std::log(energyKeV));
}

double shellPhotoAbsorption(const ElementRecord &el, int shell, double energyKeV)
{
    return energyKeV > 0 ? shellPhotoAbsorption(el, shell, energyKeV, std::log(energyKeV)) : 0.0;
}

double shellPhotoAbsorption(const ElementRecord &el, int shell, double energyKeV, double lnE)
{
    if (shell < 0 || shell >= kShellCurveCount)
        return 0.0;
    const SmoothCurve &c = el.precise.shell[shell];
    if (c.empty() || !(energyKeV > c.lower.front()))
        return 0.0;
    return c.at(energyKeV, lnE);
}

namespace {

struct ShellColumn {
    QString shell;
    int column;
};

struct LineColumns {
    QString line;
    QString shell;
    int energyColumn = -1;
    int rateColumn = -1;
};

struct Schema {
    std::vector<ShellColumn> edges;
    std::vector<ShellColumn> yields;
    std::vector<LineColumns> lines;
};

void addShellColumn(std::vector<ShellColumn> &defs, const QString &shell, int column,
                    const char *duplicateMessage)
{
    for (const ShellColumn &d : defs) {
        if (d.shell == shell) {
            qDebug() << duplicateMessage << shell << d.column << column;
            return;
        }
    }
    defs.push_back({shell, column});
}

void addLineColumn(std::vector<LineColumns> &defs, const QString &shell, const QString &line,
                   int column, bool isEnergy)
{
    for (LineColumns &d : defs) {
        if (d.shell == shell && d.line == line) {
            int &slot = isEnergy ? d.energyColumn : d.rateColumn;
            if (slot < 0)
                slot = column;
            else
                qDebug() << "Duplicate line-def" << shell << line << slot << column;
            return;
        }
    }
    LineColumns d;
    d.line = line;
    d.shell = shell;
    (isEnergy ? d.energyColumn : d.rateColumn) = column;
    defs.push_back(d);
}

void readSchema(const QVector<QStringRef> &fields, Schema &schema)
{
    for (int j = 2; j < fields.size(); ++j) {
        const QStringList parts = fields[j].toString().simplified().split(QLatin1Char('-'));
        const QString &kind = parts[0];
        if (parts.size() == 2 && kind == QLatin1String("AE"))
            addShellColumn(schema.edges, parts[1], j, "Duplicate AE-def");
        else if (parts.size() == 2 && kind == QLatin1String("w"))
            addShellColumn(schema.yields, parts[1], j, "Duplicate w-def");
        else if (parts.size() == 3 && kind == QLatin1String("E"))
            addLineColumn(schema.lines, parts[1], parts[2], j, true);
        else if (parts.size() == 3 && kind == QLatin1String("Rate"))
            addLineColumn(schema.lines, parts[1], parts[2], j, false);
        else if (kind != QLatin1String("#"))
            qDebug() << "unknow type of f-line definition" << fields[j];
    }
}

ElementRecord readElement(const QVector<QStringRef> &fields, const Schema &schema,
                          const QStringList &shellNames)
{
    const int n = fields.size();
    auto number = [&](int column) { return readNumber(fields[column]); };
    auto absentIfZero = [](double v) { return v == 0.0 ? -1.0 : v; };

    ElementRecord rec;
    rec.symbol = fields[0].toString();
    rec.atomicNumber = readInteger(fields[1]);
    rec.atomicWeight = number(2);
    for (int k = 0; k < kEdgeCount; ++k) {
        if (6 + 4 * k >= n)
            break;
        rec.edgeEnergy[k] = absentIfZero(number(3 + 4 * k));
        rec.coefC[k] = absentIfZero(number(5 + 4 * k));
        rec.coefD[k] = absentIfZero(number(6 + 4 * k));
    }
    for (int j = 0; j < kMainLineCount && 25 + j < n; ++j)
        rec.mainLineEnergy[j] = number(25 + j) / 1000.0;
    rec.precise = readCrossSections(fields);

    for (const ShellColumn &y : schema.yields) {
        if (y.column >= n)
            continue;
        const double v = number(y.column);
        const int p = shellNames.indexOf(y.shell);
        if (v > 0 && p >= 0 && p < kShellSlots)
            rec.yieldByShell[p] = {y.shell, v};
    }
    for (const LineColumns &l : schema.lines) {
        if (l.energyColumn < 0 || l.rateColumn < 0 || l.energyColumn >= n || l.rateColumn >= n)
            continue;
        const double e = number(l.energyColumn);
        const double r = number(l.rateColumn);
        const int p = shellNames.indexOf(l.shell);
        if (e > 0 && r > 0 && p >= 0 && p < kShellSlots)
            rec.linesByShell[p].push_back({l.line, l.shell, e / 1000.0, r});
    }
    return rec;
}

} // namespace

QStringList XrayDatabase::defaultShellNames()
{
    return {QStringLiteral("K"),  QStringLiteral("L1"), QStringLiteral("L2"),
            QStringLiteral("L3"), QStringLiteral("M1"), QStringLiteral("M2"),
            QStringLiteral("M3"), QStringLiteral("M4"), QStringLiteral("M5")};
}

bool XrayDatabase::loadFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    elementsByZ.clear();
    elementsBySymbol.clear();
    shellNames = defaultShellNames();

    const QString hash = QStringLiteral("#");
    Schema schema;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        // After simplified() the only blanks next to a comma are single spaces,
        // which trimming each field removes: the same as splitting at
        // "\s*,\s*", without a regular expression or a string per field over
        // every long row.
        const QString simple = line.simplified();
        QVector<QStringRef> fields = simple.splitRef(QLatin1Char(','));
        for (QStringRef &f : fields)
            f = f.trimmed();
        if (fields.size() < 3)
            continue;
        if (!fields[0].isEmpty() && fields[0] != hash) {
            ElementRecord rec = readElement(fields, schema, shellNames);
            const int z = rec.atomicNumber;
            elementsBySymbol[rec.symbol] = rec;
            elementsByZ[z] = std::move(rec);
        } else if (fields[0] == hash && fields[1] == QLatin1String("IDLINE")) {
            readSchema(fields, schema);
        }
    }
    return true;
}

void XrayDatabase::load()
{
    const QString path = QStringLiteral(":XrayDataBase2.txt");
    if (!loadFrom(path)) {
        std::printf("Cannot open [%s]\n", qPrintable(path));
        std::fflush(stdout);
        std::exit(1);
    }
}
