#include "refdata/crosssections.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLnLargestMu = 27.631021115928547; // ln(1e12)
} // namespace

double SmoothCurve::at(double energyKeV, double lnE) const
{
    // The last piece whose lower end lies strictly below E; the first one also
    // below the fitted range.
    const auto it = std::lower_bound(lower.begin() + 1, lower.end(), energyKeV);
    const size_t i = size_t(it - lower.begin()) - 1;
    const std::array<double, 4> &a = coef[i];
    const double x = std::min(std::max(lnE, lnLower.front()), lnTop);
    const double u = x - lnLower[i];
    double y = a[0] + u * (a[1] + u * (a[2] + u * a[3]));
    // Beyond either end, the straight line in ln(mu) over ln(E) that the end
    // piece runs along there; far out (a typed energy of 1e-300 keV) held
    // below 1e12 cm2/g, so that every product of it stays finite.
    if (x != lnE)
        y = std::min(y + (lnE - x) * (a[1] + u * (2 * a[2] + 3 * u * a[3])), kLnLargestMu);
    return std::exp(y);
}

const QStringList &preciseEdgeNames()
{
    static const QStringList names{
        QStringLiteral("K"),    QStringLiteral("LI"),  QStringLiteral("LII"),
        QStringLiteral("LIII"), QStringLiteral("MI"),  QStringLiteral("MII"),
        QStringLiteral("MIII"), QStringLiteral("MIV"), QStringLiteral("MV")};
    return names;
}

const QStringList &crossSectionCurveNames()
{
    static const QStringList names{QStringLiteral("photo"), QStringLiteral("scatter"), QStringLiteral("K"),
                                   QStringLiteral("L1"),    QStringLiteral("L2"),      QStringLiteral("L3"),
                                   QStringLiteral("M1"),    QStringLiteral("M2"),      QStringLiteral("M3"),
                                   QStringLiteral("M4"),    QStringLiteral("M5")};
    return names;
}

namespace {

bool finiteNumber(const QStringRef &field, double &v)
{
    bool ok = false;
    v = field.toDouble(&ok);
    return ok && std::isfinite(v);
}

// One curve: tag, piece count n, n times (lower end, a0..a3), upper end.
// Returns the column after it, or -1 when the cells do not make a curve.
int readCurve(const QVector<QStringRef> &fields, int column, SmoothCurve &curve)
{
    bool ok = false;
    const int n = column + 1 < fields.size() ? fields[column + 1].toInt(&ok) : 0;
    if (!ok || n < 1 || column + 3 + 5 * n > fields.size())
        return -1;
    int c = column + 2;
    for (int i = 0; i < n; ++i) {
        double lo;
        std::array<double, 4> a;
        if (!finiteNumber(fields[c], lo) || !(lo > 0)
            || (!curve.lower.empty() && !(lo > curve.lower.back())))
            return -1;
        for (int j = 0; j < 4; ++j)
            if (!finiteNumber(fields[c + 1 + j], a[j]))
                return -1;
        curve.lower.push_back(lo);
        curve.lnLower.push_back(std::log(lo));
        curve.coef.push_back(a);
        c += 5;
    }
    double top;
    if (!finiteNumber(fields[c], top) || !(top > curve.lower.back()))
        return -1;
    curve.lnTop = std::log(top);
    return c + 1;
}

void findJumpRatios(CrossSections &cs)
{
    const SmoothCurve &p = cs.photo;
    for (int k = 0; k < kPreciseEdgeCount; ++k) {
        const double e = cs.edgeEnergy[k];
        const auto it = std::find(p.lower.begin(), p.lower.end(), e);
        if (e > 0 && it != p.lower.begin() && it != p.lower.end()) {
            const double above = std::exp(p.coef[size_t(it - p.lower.begin())][0]);
            cs.jumpRatio[k] = above / p.at(e, std::log(e));
        }
    }
}

// Adds the curve's values at the grid's nodes to out. Along one piece the
// exponent is a cubic in the node number, so each value follows from the last
// through three running factors (its forward differences): four exponentials
// per run of kRestart nodes instead of one per node, which keeps the load
// quick.
void addAtNodes(const SmoothCurve &c, std::vector<double> &out)
{
    constexpr size_t kRestart = 1024; // bounds the rounding the products gather (~1e-8)
    const double h = 1 / kTotalGridPerLn;
    size_t piece = 0;
    for (size_t i = 0; i < out.size();) {
        const double x = kTotalGridLowLn + double(i) * h;
        // The last piece whose lower end lies below the node, as at() finds it.
        while (piece + 1 < c.lnLower.size() && c.lnLower[piece + 1] < x)
            ++piece;
        const double next = piece + 1 < c.lnLower.size() ? c.lnLower[piece + 1] : c.lnTop;
        const std::array<double, 4> &a = c.coef[piece];
        auto exponent = [&](double u) { return a[0] + u * (a[1] + u * (a[2] + u * a[3])); };
        const double u = std::min(std::max(x, c.lnLower.front()), c.lnTop) - c.lnLower[piece];
        const double p0 = exponent(u), p1 = exponent(u + h), p2 = exponent(u + 2 * h);
        double value = std::exp(p0);
        double ratio = std::exp(p1 - p0);
        double change = std::exp(p2 - 2 * p1 + p0);
        const double third = std::exp(6 * a[3] * h * h * h);
        const size_t end = std::min(out.size(), i + kRestart);
        for (; i < end && kTotalGridLowLn + double(i) * h <= std::min(next, c.lnTop); ++i) {
            out[i] += value;
            value *= ratio;
            ratio *= change;
            change *= third;
        }
        if (i < end && !(kTotalGridLowLn + double(i) * h <= c.lnTop)) {
            // Past the fitted range the curve's own continuation.
            for (; i < out.size(); ++i) {
                const double ln = kTotalGridLowLn + double(i) * h;
                out[i] += c.at(std::exp(ln), ln);
            }
        }
    }
}

void buildTotalGrid(CrossSections &cs)
{
    const double lnTop = std::min(cs.photo.lnTop, cs.scattering.lnTop);
    const int cells = int((lnTop - kTotalGridLowLn) * kTotalGridPerLn);
    if (cells < 2)
        return;
    cs.totalNode.assign(size_t(cells) + 1, 0.0);
    addAtNodes(cs.photo, cs.totalNode);
    addAtNodes(cs.scattering, cs.totalNode);
    // A straight line between nodes strays by about an eighth of the second
    // difference at them.
    const std::vector<double> &m = cs.totalNode;
    auto bend = [&](int j) {
        const int c = std::min(std::max(j, 1), cells - 1);
        return std::fabs(m[size_t(c) - 1] - 2 * m[size_t(c)] + m[size_t(c) + 1]) / m[size_t(c)];
    };
    cs.exactCell.assign(size_t(cells), 0);
    for (int i = 0; i < cells; ++i)
        cs.exactCell[size_t(i)] = !(std::max(bend(i), bend(i + 1)) / 8 <= 5e-5);
    for (const SmoothCurve *c : {&cs.photo, &cs.scattering})
        for (size_t p = 1; p < c->lnLower.size(); ++p) {
            const double pos = (c->lnLower[p] - kTotalGridLowLn) * kTotalGridPerLn;
            // The piece may start on a node: both cells beside it.
            for (double at : {pos - 1e-9, pos + 1e-9})
                if (at >= 0 && at < cells)
                    cs.exactCell[size_t(at)] = 1;
        }
}

// The transfers: count, then to[i][j] for i < j; -1 when malformed.
int readTransfer(const QVector<QStringRef> &fields, int column, VacancyTransfer &t)
{
    bool ok = false;
    const int n = column + 1 < fields.size() ? fields[column + 1].toInt(&ok) : 0;
    if (!ok || n != kTransferCount || column + 2 + n > fields.size())
        return -1;
    int c = column + 2;
    for (int i = 0; i < kCascadeShells; ++i)
        for (int j = i + 1; j < kCascadeShells; ++j) {
            double v;
            if (!finiteNumber(fields[c++], v) || v < 0)
                return -1;
            t.to[i][j] = v;
        }
    return c;
}

// A table without transfers: the L Coster-Kronig factors it gives.
void transferByCosterKronig(CrossSections &cs)
{
    auto f = [&cs](CosterKronig w) { return std::max(0.0, cs.costerKronig[w]); };
    cs.transfer = VacancyTransfer{};
    cs.transfer.to[ShellL1][ShellL2] = f(CkF12);
    cs.transfer.to[ShellL1][ShellL3] = f(CkF13);
    cs.transfer.to[ShellL2][ShellL3] = f(CkF23);
}

} // namespace

CrossSections readCrossSections(const QVector<QStringRef> &fields)
{
    CrossSections cs;
    if (fields.size() <= kPreciseCurveColumn)
        return cs;
    for (int k = 0; k < kPreciseEdgeCount; ++k) {
        double e;
        if (finiteNumber(fields[kPreciseFirstColumn + k], e) && e > 0)
            cs.edgeEnergy[k] = e;
    }
    for (int i = 0; i < kCosterKronigCount; ++i) {
        double f;
        if (finiteNumber(fields[kPreciseFirstColumn + kPreciseEdgeCount + i], f) && f >= 0)
            cs.costerKronig[i] = f;
    }
    const QStringList &names = crossSectionCurveNames();
    int c = kPreciseCurveColumn;
    while (c < fields.size() && !fields[c].isEmpty()) {
        if (fields[c] == QLatin1String(kTransferTag)) {
            c = cs.transferFromTable ? -1 : readTransfer(fields, c, cs.transfer);
            if (c < 0)
                return CrossSections{};
            cs.transferFromTable = true;
            continue;
        }
        const int which = names.indexOf(fields[c].toString());
        SmoothCurve curve;
        c = which < 0 ? -1 : readCurve(fields, c, curve);
        if (c < 0)
            return CrossSections{};
        if (which == 0)
            cs.photo = std::move(curve);
        else if (which == 1)
            cs.scattering = std::move(curve);
        else
            cs.shell[which - 2] = std::move(curve);
    }
    if (cs.photo.empty() || cs.scattering.empty())
        return CrossSections{};
    cs.present = true;
    if (!cs.transferFromTable)
        transferByCosterKronig(cs);
    findJumpRatios(cs);
    buildTotalGrid(cs);
    return cs;
}
