#include "refdata/scattering.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
bool readNumbers(const QStringList &fields, int from, int count, std::vector<double> &out)
{
    out.clear();
    for (int i = from; i < from + count; ++i) {
        bool ok = false;
        const double v = fields[i].toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0)
            return false;
        out.push_back(v);
    }
    return true;
}

// ln of positive values; a value of 0 (F of hydrogen far out) as a very
// small one, so interpolation stays finite.
std::vector<double> logs(const std::vector<double> &v, size_t from)
{
    std::vector<double> out;
    for (size_t i = from; i < v.size(); ++i)
        out.push_back(std::log(std::max(v[i], 1e-300)));
    return out;
}
} // namespace

void ScatteringTable::load(const QString &path)
{
    *this = ScatteringTable();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << QStringLiteral("Can't open [%1]").arg(path);
        return;
    }
    QTextStream in(&file);
    QString line;
    std::vector<double> grid, f, s;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.value(0) == QLatin1String("x")) {
            // The grid starts at 0 and rises.
            if (!readNumbers(fields, 1, fields.size() - 1, grid) || grid.size() < 3 || grid[0] != 0
                || !std::is_sorted(grid.begin(), grid.end()) || std::adjacent_find(grid.begin(), grid.end()) != grid.end())
                return;
            x.assign(grid.begin() + 1, grid.end());
            for (double v : x)
                lnX.push_back(std::log(v));
            continue;
        }
        const int n = int(grid.size());
        bool ok = false;
        const int z = fields.value(0).toInt(&ok);
        std::vector<double> head;
        if (!ok || z <= 0 || z > 200 || n == 0 || fields.size() != 4 + 2 * n || !readNumbers(fields, 2, 2, head)
            || !readNumbers(fields, 4, n, f) || !readNumbers(fields, 4 + n, n, s))
            continue;
        if (int(elements.size()) <= z)
            elements.resize(size_t(z) + 1);
        Element &e = elements[size_t(z)];
        e.present = true;
        e.density = head[0];
        e.profileFwhm = head[1];
        e.f0 = f[0];
        e.lnF = logs(f, 1);
        e.lnS = logs(s, 1);
    }
}

ScatteringTable::GridPoint ScatteringTable::locate(double xv) const
{
    GridPoint p;
    p.x = xv;
    if (x.empty() || !(xv > x.front() && xv < x.back()))
        return p; // at or outside the ends: interpolate() holds them
    p.node = int(std::upper_bound(x.begin(), x.end(), xv) - x.begin()) - 1;
    const size_t i = size_t(p.node);
    p.fraction = (std::log(xv) - lnX[i]) / (lnX[i + 1] - lnX[i]);
    return p;
}

double ScatteringTable::interpolate(const std::vector<double> &ln, const GridPoint &p, bool quadraticBelow,
                                    double atZero) const
{
    const double xv = p.x;
    if (!(xv > 0))
        return atZero;
    if (xv <= x.front()) {
        // Below the first node: S rises as x^2 from 0, F barely moves from F(0).
        const double first = std::exp(ln.front());
        const double r = xv / x.front();
        return quadraticBelow ? first * r * r : atZero + (first - atZero) * r;
    }
    if (xv >= x.back())
        return std::exp(ln.back());
    const size_t i = size_t(p.node);
    return std::exp(ln[i] + p.fraction * (ln[i + 1] - ln[i]));
}

double ScatteringTable::formFactor(int z, double xv) const
{
    if (!has(z))
        return 0;
    const Element &e = elements[size_t(z)];
    return interpolate(e.lnF, locate(xv), false, e.f0);
}

double ScatteringTable::incoherent(int z, const GridPoint &p) const
{
    if (!has(z))
        return 0;
    return interpolate(elements[size_t(z)].lnS, p, true, 0.0);
}

const ScatteringTable &scatteringTable()
{
    static const ScatteringTable table = [] {
        ScatteringTable t;
        t.load(QStringLiteral(":Scattering.txt"));
        return t;
    }();
    return table;
}
