#include "document/inputfields.h"

#include "document/samplefile.h"

FluoFields fluoFields(const SampleInputs &in)
{
    FluoFields f;
    f.excitationEnergy = in.excitationKeV;
    f.i0Flux = in.i0;
    f.distance = in.distanceCm;
    f.detRadius = in.detectorRadiusCm;
    f.airThicknessMm = in.airMm;
    f.airTemperatureK = in.chamberTemperatureK;
    f.airPressureAtm = in.chamberPressureAtm;
    f.filter1ThicknessMm = in.filter1Mm;
    f.filter1Density = in.filter1Density;
    f.filter2ThicknessMm = in.filter2Mm;
    f.filter2Density = in.filter2Density;
    f.detResolution = in.fwhmKeV;
    f.mcaResolution = in.mcaKeV;
    f.integrated = in.integrated;
    f.secondary = in.secondary;
    f.filmOnBase = in.filmOnBase;
    f.incidenceDeg = in.incidenceDeg;
    f.exitDeg = in.exitDeg;
    f.scatterAngleDeg = in.scatterAngleDeg;
    f.scatterAngleAuto = in.scatterAngleAuto;
    f.polarisation = in.polarisation;
    f.detector.material = in.detector == QLatin1String("Ge") ? DetectorMaterial::Ge : DetectorMaterial::Si;
    f.detector.crystalMm = in.crystalMm;
    f.detector.windowUm = in.windowUm;
    f.detector.fwhmAuto = in.fwhmAuto;
    f.detector.noiseFwhmKeV = in.noiseFwhmKeV;
    return f;
}

CountRateFields countRateFields(const SampleInputs &in)
{
    CountRateFields f;
    f.deadTimeUs = in.deadTimeUs;
    deadTimeModelFromName(in.deadTimeModel, f.model);
    f.deadTimeLimitPercent = in.deadTimeLimitPercent;
    f.pileup = in.pileup;
    f.pileupTimeUs = in.pileupTimeAuto ? in.deadTimeUs : in.pileupTimeUs;
    f.relativeNoise = in.wantedNoise;
    f.filterContrast = in.filterContrast;
    return f;
}

FxafsGeometry fxafsGeometry(const SampleInputs &in)
{
    return {in.incidenceDeg, in.exitDeg};
}
