#include "fluorescence/detectionpath.h"

#include "absorption/composition.h"
#include "absorption/scan.h"

#include <QStringList>
#include <QtMath>

#include <cmath>

double scatterAngleDeg(const FluoFields &f)
{
    return f.scatterAngleAuto ? f.incidenceDeg + f.exitDeg : f.scatterAngleDeg;
}

QString airCompositionText()
{
    QStringList shares;
    for (const AirShare &p : kDryAir)
        shares << QStringLiteral("%1 %2").arg(QLatin1String(p.symbol), QString::number(100 * p.massFraction, 'g', 3));
    // No commas: the text is one cell of norvex-calc's CSV.
    return shares.join(QLatin1Char(' ')) + QStringLiteral(" wt%");
}

double solidAngleFraction(double radius, double distance)
{
    if (!(radius > 0 && distance > 0))
        return 0;
    // 1 - D / h = R^2 / (h (h + D)): no cancellation for a small detector.
    const double h = std::hypot(distance, radius);
    const double f = 0.5 * radius * radius / (h * (h + distance));
    return std::isfinite(f) ? f : 0.0;
}

FluoGeometry fluoGeometry(double incidenceDeg, double exitDeg)
{
    // Along the surface or from behind it, nothing reaches the detector.
    auto sine = [](double deg) { return deg > 0 && deg < 180 ? std::sin(qDegreesToRadians(deg)) : 0.0; };
    return {sine(incidenceDeg), sine(exitDeg)};
}

double pathFactor(const FluoGeometry &g, double muTIn, double muTOut)
{
    if (!(g.sinIn > 0 && g.sinOut > 0))
        return 0;
    const double a = muTIn / g.sinIn + muTOut / g.sinOut;
    // (1 - exp(-A)) / A, 1 at A = 0.
    const double f = a == 0 ? 1.0 : -std::expm1(-a) / a;
    return f / g.sinIn;
}

namespace {
// Formula moles per cm2 of a layer given in mm; none for a material that did
// not parse.
double perArea(const Composition &c, double density, double thicknessMm)
{
    if (!c.valid)
        return 0;
    return density / c.molarMass() * (0.1 * thicknessMm);
}

double absorptionOf(const Composition *c, double energyKeV)
{
    return c ? c->absorption(energyKeV) : 0.0;
}
} // namespace

DetectionPath detectionPath(const FluoFields &f, const Composition &air, const Composition &filter1,
                            const Composition &filter2)
{
    DetectionPath path;
    path.air = &air;
    path.filter1 = &filter1;
    path.filter2 = &filter2;
    path.solidAngleFraction = solidAngleFraction(f.detRadius, f.distance);
    path.airDensity = std::isfinite(f.airDensity) && f.airDensity > 0 ? f.airDensity : 0.0;
    path.airPerArea = 0.1 * f.airThicknessMm * (path.airDensity / air.molarMass());
    path.filter1PerArea = perArea(filter1, f.filter1Density, f.filter1ThicknessMm);
    path.filter2PerArea = perArea(filter2, f.filter2Density, f.filter2ThicknessMm);
    return path;
}

double pathTransmission(const DetectionPath &p, double energyKeV)
{
    return std::exp(-(p.airPerArea * absorptionOf(p.air, energyKeV)
                      + p.filter1PerArea * absorptionOf(p.filter1, energyKeV)
                      + p.filter2PerArea * absorptionOf(p.filter2, energyKeV)));
}

double sampleMuT(const FluoSample &s, double energyKeV)
{
    return ::sampleMuT(*s.target, *s.binder, s.tgtPerArea, s.bndPerTgt, energyKeV);
}

double peakWidthParameter(double fwhm)
{
    // 4 ln 2: a Gaussian exp(-x^2 / s) is at half height at x = FWHM / 2.
    return fwhm * fwhm / 2.772588722239781;
}

double integratedFactor(double channelWidth, double fwhm)
{
    // sqrt(4 ln 2) / (sqrt(pi) FWHM) is 1 / sqrt(pi s).
    const double g = std::sqrt(2.772588722239781) / (1.772453850880186 * fwhm);
    return channelWidth * g;
}

void setExcitation(FluoSetup &s, double e0)
{
    s.excitationEnergy = e0;
    s.muTAtExcitation = sampleMuT(s.sample, e0);
    s.filmMuTAtExcitation = s.sample.tgtPerArea * absorptionOf(s.sample.target, e0);
}

FluoSetup makeFluoSetup(const FluoFields &f, const FluoSample &sample, const DetectionPath &path,
                        const DetectorElements &d)
{
    FluoSetup s;
    s.sample = sample;
    s.path = path;
    s.i0Flux = f.i0Flux;
    s.geometry = fluoGeometry(f.incidenceDeg, f.exitDeg);
    setExcitation(s, f.excitationEnergy);
    const bool ge = f.detector.material == DetectorMaterial::Ge;
    s.detector = makeDetector(f.detector, f.detResolution, d.beryllium, d.berylliumDensity,
                              ge ? d.germanium : d.silicon, ge ? d.germaniumDensity : d.siliconDensity);
    // With "auto" every peak has its own width; s and c are those of Mn Ka,
    // the energy detectors are specified at, and peaks scale from them.
    s.fwhm = f.detector.fwhmAuto ? s.detector.fwhm(5.9) : f.detResolution;
    s.peakWidth = peakWidthParameter(s.fwhm);
    s.integratedFactor = integratedFactor(f.mcaResolution, s.fwhm);
    s.scatter.angle = qDegreesToRadians(scatterAngleDeg(f));
    s.scatter.polarisation = f.polarisation;
    s.scatter.halfAngle = f.distance > 0 ? std::atan(f.detRadius / f.distance) : 0.0;
    s.integrated = f.integrated;
    s.secondary = f.secondary && !sample.film;
    return s;
}

namespace {
double filmLineIntensity(const FluoSetup &s, double energyKeV, double lineFactor, double excitation,
                         bool baseTerm)
{
    const FluoSample &smp = s.sample;
    const FluoGeometry &g = s.geometry;
    const double filmOut = smp.tgtPerArea * absorptionOf(smp.target, energyKeV);
    double emitted = 0;
    if (baseTerm) {
        const double baseOut = smp.tgtPerArea * smp.bndPerTgt * absorptionOf(smp.binder, energyKeV);
        // The beam crosses the film on its way in, the line on its way out.
        const double film = s.filmMuTAtExcitation / g.sinIn + filmOut / g.sinOut;
        emitted = std::exp(-film) * smp.tgtPerArea * smp.bndPerTgt * excitation
                  * pathFactor(g, s.muTAtExcitation - s.filmMuTAtExcitation, baseOut);
    } else {
        emitted = smp.tgtPerArea * excitation * pathFactor(g, s.filmMuTAtExcitation, filmOut);
    }
    return detectedIntensity(s, energyKeV, lineFactor, emitted);
}
} // namespace

double detectedIntensity(const FluoSetup &s, double energyKeV, double lineFactor, double emitted)
{
    const double intensity = pathTransmission(s.path, energyKeV) * lineFactor * s.i0Flux * emitted
                             * s.path.solidAngleFraction * s.detector.efficiency(energyKeV);
    return std::isfinite(intensity) ? intensity : 0.0;
}

double lineIntensity(const FluoSetup &s, double energyKeV, double lineFactor, double excitation, bool binderTerm)
{
    const FluoSample &smp = s.sample;
    if (smp.film)
        return filmLineIntensity(s, energyKeV, lineFactor, excitation, binderTerm);
    // A tablet of no thickness is no tablet to show; one whose thickness is
    // unknown (no density) still has its amounts, all its lines need.
    if (!(smp.thickness > 0 || std::isnan(smp.thickness)) || std::isinf(smp.thickness)
        || !std::isfinite(smp.tgtPerArea))
        return 0;
    // Incoming and outgoing beam both cross the whole thickness, slanted.
    double j = smp.tgtPerArea * excitation;
    if (binderTerm)
        j *= smp.bndPerTgt;
    return detectedIntensity(s, energyKeV, lineFactor,
                             j * pathFactor(s.geometry, s.muTAtExcitation, sampleMuT(smp, energyKeV)));
}
