#include "fluorescence/secondary.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// F(x) = (1 - exp(-x t)) / x, t at x = 0.
double slabF(double x, double t)
{
    const double y = x * t;
    return y == 0 ? t : -std::expm1(-y) / x;
}

// F'(x) = t^2 (y e^-y - 1 + e^-y) / y^2 with y = x t; a series where that
// cancels.
double slabFPrime(double x, double t)
{
    const double y = x * t;
    if (std::fabs(y) < 1e-3)
        return t * t * (-0.5 + y / 3 - y * y / 8);
    const double e = std::exp(-y);
    return t * t * (y * e + std::expm1(-y)) / (y * y);
}

// (F(x1) - F(x2)) / (x1 - x2), taken as the slope at the midpoint where the
// difference would lose its digits; f2 is F(x2), the same for every node.
double dividedF(double x1, double x2, double f2, double t)
{
    const double h = x1 - x2;
    if (std::fabs(h) <= 1e-4 * std::max(std::fabs(x1), std::fabs(x2)))
        return slabFPrime(0.5 * (x1 + x2), t);
    return (slabF(x1, t) - f2) / h;
}

// Panels of this width in ln k keep the quadrature within 1e-10 of the
// closed forms; the integrand changes over about one unit of ln k.
constexpr double kPanel = 2;

// Gauss-Legendre on [-1, 1], the nodes of one side and their weights: 8
// points for a panel of up to kPanel, fewer for the narrow stretches between
// close exciting lines, within 1e-10 of the stretch there too.
struct Rule {
    int half; // points on one side
    std::array<double, 4> nodes;
    std::array<double, 4> weights;
    double widest; // panel width in ln k it serves
};
constexpr std::array<Rule, 3> kRules{{
    {1, {{0.5773502691896257}}, {{1.0}}, 0.02},
    {2, {{0.3399810435848563, 0.8611363115940526}}, {{0.6521451548625461, 0.3478548451374538}}, 0.5},
    {4, {{0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363}},
     {{0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763}}, kPanel},
}};
const Rule &ruleFor(double width)
{
    for (const Rule &r : kRules)
        if (width <= r.widest)
            return r;
    return kRules.back();
}

} // namespace

namespace {

// int of G over s = ln k from ln lo to ln hi, G(k) = -D(a + k, a + b) -
// D(b + k, a + b), in panels no wider than kPanel; fab is F(a + b).
double integrandOver(double a, double b, double fab, double t, double lo, double hi)
{
    const double span = std::log(hi / lo);
    const int panels = std::max(1, int(std::ceil(span / kPanel)));
    const double half = 0.5 * span / panels;
    const Rule &rule = ruleFor(2 * half);
    double sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double mid = (2 * p + 1) * half;
        double panel = 0;
        for (int i = 0; i < rule.half; ++i) {
            for (const double sign : {-1.0, 1.0}) {
                const double k = lo * std::exp(mid + sign * half * rule.nodes[i]);
                panel += rule.weights[i] * (-dividedF(a + k, a + b, fab, t) - dividedF(b + k, a + b, fab, t));
            }
        }
        sum += half * panel;
    }
    return sum;
}

} // namespace

void slabSecondaryIntegrals(double a, double b, const double *m, int n, double t, double *out)
{
    if (n <= 0)
        return;
    std::fill(out, out + n, 0.0);
    if (!(a >= 0 && b >= 0 && t > 0) || !std::isfinite(a + b + t) || !(m[0] > 0) || !std::isfinite(m[0]))
        return;
    // From the far end down to each m in turn, the tail as for one line.
    const double kEnd = 1e4 * std::max({a, b, m[0], 1 / t});
    const double fab = slabF(a + b, t);
    double sum = 2 * fab / kEnd;
    double from = kEnd;
    for (int i = 0; i < n && m[i] > 0 && m[i] <= from; ++i) {
        // Lines of one energy share an m: nothing lies between them.
        if (m[i] < from)
            sum += integrandOver(a, b, fab, t, m[i], from);
        from = m[i];
        out[i] = std::isfinite(sum) && sum > 0 ? sum : 0.0;
    }
}

double slabSecondaryIntegral(double a, double b, double m, double t)
{
    if (!(a >= 0 && b >= 0 && m > 0 && t > 0) || !std::isfinite(a + b + m + t))
        return 0;
    // E1(m x) = int_1^inf exp(-m x u) du / u; with k = m u the depth integrals
    // are elementary:
    //   I = int_m^inf G(k) dk / k,
    //   G(k) = -D(a + k, a + b) - D(b + k, a + b),
    // D the divided difference of F (the parts z' < z and z' > z).
    // Taken over s = ln(k / m) in panels; beyond K the integrand is
    // 2 F(a + b) / k^2 to within 1e-8 of the whole.
    const double fab = slabF(a + b, t);
    const double kEnd = 1e4 * std::max({a, b, m, 1 / t});
    const double sEnd = std::log(kEnd / m);
    double sum = 0;
    for (double s0 = 0; s0 < sEnd; s0 += kPanel) {
        const double s1 = std::min(s0 + kPanel, sEnd);
        const double half = 0.5 * (s1 - s0);
        const double mid = 0.5 * (s1 + s0);
        double panel = 0;
        for (int i = 0; i < 4; ++i) {
            for (const double sign : {-1.0, 1.0}) {
                const double k = m * std::exp(mid + sign * half * kRules.back().nodes[i]);
                const double g = -dividedF(a + k, a + b, fab, t) - dividedF(b + k, a + b, fab, t);
                panel += kRules.back().weights[i] * g;
            }
        }
        sum += half * panel;
    }
    sum += 2 * fab / kEnd;
    return std::isfinite(sum) && sum > 0 ? sum : 0.0;
}
