#pragma once

// The tablet (or film) as plain numbers: weights in g, lengths in cm,
// densities in g/cm3, ratios in %.
struct SampleState {
    double tgtWeight = 0;
    double bndWeight = 0;
    double cylDiam = 0;
    double tgtBndMolR = 0;
    double tgtBndWtR = 0;
    double tgtDens = 0;
    double bndDens = 0;
    double cylThick = 0;
    double bndPerTgt = 0;  // binder formula units per target formula unit
    double tgtPerArea = 0; // moles of target formula units per cm2 of the face
};

// Area (cm2) of the tablet face; this value of pi is part of the results users
// compare with earlier calculations.
double tabletArea(double diameterCm);

// Target share in weight % for a share x in mol %, and the reverse; Mt and Mb
// are the molar masses of target and binder.
double molToWeightPercent(double molPercent, double mt, double mb);
double weightToMolPercent(double weightPercent, double mt, double mb);

// From mol ratio, densities, thickness and diameter to bndPerTgt, tgtPerArea
// and the two weights. An invalid binder has mb = 0 and so no weight.
void recomputeWeights(SampleState &s, double mt, double mb);

// From the weights, diameter and densities to bndPerTgt, tgtPerArea, both
// ratios and the thickness. Returns the volume in cm3.
double recomputeFromWeights(SampleState &s, double mt, double mb, bool binderValid);

// The binder amount (formula units per target formula unit) that gives the
// wanted mu t at fixed target amount; negative when the target alone absorbs
// more. muT and muB are the absorptions (cm2/mol) of target and binder.
double binderForMuT(double wantedMuT, double tgtPerArea, double muT, double muB);
