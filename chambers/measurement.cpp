#include "chambers/measurement.h"
#include "refdata/physicstext.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>
#include "refdata/numbers.h"

using norvex::kNaN;


double bestMuT(double a0, double a1, double passed0)
{
    if (!(a0 > 0 && a1 > 0 && passed0 > 0))
        return kNaN;
    const double c = 2 * passed0 * a1 / a0;
    // e^x (x - 2) rises from 0 at x = 2: bracket, then halve.
    auto g = [](double x) { return std::exp(x) * (x - 2); };
    double lo = 2, hi = 3;
    while (g(hi) < c && hi < 700)
        hi += hi - 2;
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (g(mid) < c ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double transmissionSecondsPerPoint(const TransmissionPoint &p)
{
    const double reaching1 = p.passed0 * std::exp(-p.sampleMuT);
    if (!(p.flux > 0 && p.a0 > 0 && p.a1 > 0 && reaching1 > 0 && p.edgeStep > 0 && p.wantedNoise > 0
          && p.floorMuT >= 0 && std::isfinite(p.edgeStep)))
        return kNaN;
    // Counts per second of beam behind each term of 1/N0 + 1/N1.
    const double perSecond = 1 / p.a0 + 1 / (reaching1 * p.a1);
    const double wanted = p.wantedNoise * p.edgeStep;
    const double room = wanted * wanted - p.floorMuT * p.floorMuT;
    if (!(room > 0))
        return std::numeric_limits<double>::infinity();
    const double seconds = perSecond / (p.flux * room);
    return std::isfinite(seconds) ? seconds : std::numeric_limits<double>::infinity();
}

QString modeName(MeasurementMode m)
{
    switch (m) {
    case MeasurementMode::Transmission:
        return QStringLiteral("transmission");
    case MeasurementMode::Fluorescence:
        return QStringLiteral("fluorescence");
    case MeasurementMode::Neither:
        return QStringLiteral("neither");
    case MeasurementMode::Unknown:
        break;
    }
    return QString();
}

QString secondsText(double seconds)
{
    if (std::isnan(seconds))
        return QStringLiteral("\u2014");
    if (!std::isfinite(seconds))
        return physicsText("never");
    return physicsText("%1 s").arg(QString::number(seconds, 'g', 3));
}

ModeAdvice recommendMode(double transmissionSeconds, std::optional<double> fluorescenceSeconds)
{
    const double t = transmissionSeconds;
    const double f = fluorescenceSeconds ? *fluorescenceSeconds : kNaN;
    ModeAdvice a;
    if (std::isnan(t) && std::isnan(f))
        return a;
    if (std::isnan(f)) {
        a.mode = std::isfinite(t) ? MeasurementMode::Transmission : MeasurementMode::Unknown;
        a.text = std::isfinite(t)
            ? physicsText("Transmission: %1 per point (fluorescence not estimated)").arg(secondsText(t))
            : physicsText("Transmission never reaches the wanted noise (fluorescence not estimated)");
        return a;
    }
    if (std::isnan(t)) {
        a.mode = std::isfinite(f) ? MeasurementMode::Fluorescence : MeasurementMode::Unknown;
        a.text = std::isfinite(f)
            ? physicsText("Fluorescence: %1 per point (transmission not estimated)").arg(secondsText(f))
            : physicsText("Fluorescence never reaches the wanted noise (transmission not estimated)");
        return a;
    }
    if (!std::isfinite(t) && !std::isfinite(f)) {
        a.mode = MeasurementMode::Neither;
        a.text = physicsText("Neither mode reaches the wanted noise: the noise floor is above it");
        return a;
    }
    const bool transmission = t <= f;
    a.mode = transmission ? MeasurementMode::Transmission : MeasurementMode::Fluorescence;
    a.text = transmission
        ? physicsText("Transmission: %1 per point, fluorescence %2").arg(secondsText(t), secondsText(f))
        : physicsText("Fluorescence: %1 per point, transmission %2").arg(secondsText(f), secondsText(t));
    return a;
}
