#pragma once

// The tablet (or film) as plain numbers: weights in g, lengths in cm,
// densities in g/cm3, ratios in %. A tablet is one mixed layer of thickness
// cylThick; a film is two layers of the face's area: the target, cylThick
// thick at its own density, on the binder as its base, baseThick thick.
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
    bool film = false;
    double baseThick = 0; // cm; read only for a film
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
// A film: from each layer's thickness to its weight, and the ratios follow;
// a layer of unknown density keeps its weight, its thickness unknown.
void recomputeWeights(SampleState &s, double mt, double mb);

// From the weights, diameter and densities to bndPerTgt, tgtPerArea, both
// ratios and the thickness (a film: each layer's). Returns the volume in cm3.
double recomputeFromWeights(SampleState &s, double mt, double mb, bool binderValid);

// A film's base weight for the typed mol ratio at the film's weight; the
// base thickness follows. An invalid base (mb = 0) has none.
void recomputeBaseFromRatio(SampleState &s, double mt, double mb);

// The binder amount (formula units per target formula unit) that gives the
// wanted mu t at fixed target amount; negative when the target alone absorbs
// more. muT and muB are the absorptions (cm2/mol) of target and binder.
double binderForMuT(double wantedMuT, double tgtPerArea, double muT, double muB);
