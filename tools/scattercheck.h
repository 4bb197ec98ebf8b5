#pragma once

#include <string>
#include <vector>

class XrayDatabase;

namespace refgen {

// Our scatter peaks, detector efficiency and escape fractions against
// references worked out from xraylib alone, for the samples of the detector
// spectrum's validation.
struct CheckRow {
    std::string sample;
    std::string quantity; // "elastic", "Compton", "efficiency Si 6.4 keV", ...
    double ours = 0;
    double reference = 0;
    double goal = 0; // largest |ours / reference - 1|

    double deviation() const { return ours / reference - 1; }
};

// Tablets: Fe2O3 in BN at 10 keV, 1 wt % NiO in cellulose at 9 keV, PbO in
// BN at 16 keV (10 + 100 mg, 1 + 99 mg, 10 + 100 mg, 7 mm), with the form's
// fluorescence defaults: beam and detector at 45 degrees to the surface, the
// detector of 0.5 cm at 20 cm at 90 degrees in the orbit plane, polarisation
// 0.95, 150 mm of dry air, 0.45 mm Si behind 12.5 um Be.
// Elastic and Compton intensities against xraylib's polarised DCSP_Rayl and
// DCSP_Compt integrated over the detector's disc (3 %), the efficiency of Si
// and Ge crystals against CS_Total of Be and CS_Photo of the crystal (1 %),
// and the escape fractions against Reed and Ware's expression with xraylib's
// numbers (2 %).
std::vector<CheckRow> scatterCheck(const XrayDatabase &db);

// The references, from xraylib alone, for the default detector (0.45 mm
// crystal of element `crystal` behind 12.5 um of Be): its efficiency at E,
// and the share of K escape through the crystal's K lines `first` down to
// `last` (xraylib's line macros) that carry `share` of its K emission.
double referenceEfficiency(int crystal, double energyKeV);
double referenceEscape(int crystal, int first, int last, double share, double energyKeV);

} // namespace refgen
