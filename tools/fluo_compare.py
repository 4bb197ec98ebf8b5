#!/usr/bin/env python3
"""Fluorescence line intensities of norvex-calc against PyMca and fisx.

Runs ten samples through `norvex-calc --lines --json` and through PyMca's
fundamental-parameter primary fluorescence (PyMca5, Debian python3-pymca5)
and fisx with secondary excitation (python3-fisx), beam in and detector out
along the sample normal, the air path (PyMca's own dry air) and filters as
attenuators; then the cases of geometry_cases(): other angles, a detector
close to the sample, light elements behind a long air path. The references know nothing of our detector: they are
multiplied by its efficiency and the share left after escape, worked out here
from xraylib for the default detector (0.45 mm Si, 12.5 um Be). Prints the
ratio norvex / reference for every Table 2 line above 1 % of the sample's
strongest line, and Table 1 against Table 2 for each principal line. Scatter
and escape peaks are not compared here. Then, apart: L lines that a vacancy
cascade from the K shell feeds (E0 above a K edge) against the same
computation on xraylib's data, PyMca's cascade beside, and M lines against
PyMca (see the section on cascades and M lines below).

    fluo_compare.py NORVEX_CALC [--check]

With --check the exit status is 1 when a goal is missed, 77 when PyMca or
fisx cannot be imported (the test is then skipped).
"""
import ctypes
import ctypes.util
import json
import math
import subprocess
import sys

try:
    from PyMca5.PyMcaPhysics.xrf import Elements as PyMcaElements
    import fisx
except ImportError:
    print("PyMca5 and fisx are not importable: nothing compared")
    sys.exit(77)

I0 = 1e10
DISTANCE_CM = 20.0
RADIUS_CM = 0.5


def omega(distance, radius):
    """A disc on its axis sees (1 - D / sqrt(D^2 + R^2)) / 2 of all
    directions: the references give photons per incident photon into the
    full sphere."""
    return 0.5 * (1 - distance / math.hypot(distance, radius))


DIAMETER_MM = 7.0
AREA_CM2 = math.pi * (DIAMETER_MM / 20) ** 2
# Ours: dry air (N2 0.7808, O2 0.2095, Ar 0.0093, CO2 0.0004 by mole) as an
# ideal gas at norvex-calc's chamber temperature and pressure, 295 K and
# 1 atm; the composition is PyMca's "Air" (NIST, by weight).
AIR_MOLAR_MASS = 0.7808 * 2 * 14.007 + 0.2095 * 2 * 15.999 + 0.0093 * 39.948 + 0.0004 * (12.011 + 2 * 15.999)
AIR_DENSITY = 101325 * AIR_MOLAR_MASS / (8.314462618 * 295) * 1e-6
# How the SAMPLES are measured; a case of geometry_cases() may change it.
SETUP = {"angles": (90.0, 90.0), "detector": (DISTANCE_CM, RADIUS_CM)}

# Our line names -> the IUPAC transitions they sum, and their shell.
LINES = {
    "Ka3": ("K", ["KL1"]), "Ka2": ("K", ["KL2"]), "Ka1": ("K", ["KL3"]),
    "Kb3": ("K", ["KM2"]), "Kb1": ("K", ["KM3"]), "Kb5": ("K", ["KM4", "KM5"]),
    "Kb2": ("K", ["KN2", "KN3"]), "Kb4": ("K", ["KN4", "KN5"]),
    "Lb4": ("L1", ["L1M2"]), "Lb3": ("L1", ["L1M3"]), "Lg2": ("L1", ["L1N2"]),
    "Lg3": ("L1", ["L1N3"]),
    "Ln": ("L2", ["L2M1"]), "Lb1": ("L2", ["L2M4"]), "Lg1": ("L2", ["L2N4"]),
    "Lg6": ("L2", ["L2O4"]),
    "LI": ("L3", ["L3M1"]), "La2": ("L3", ["L3M4"]), "La1": ("L3", ["L3M5"]),
    "Lb6": ("L3", ["L3N1"]), "Lb215": ("L3", ["L3N4", "L3N5"]),
    "Lb5": ("L3", ["L3O4", "L3O5"]),
}
# Table 1 principal line -> the Table 2 lines it stands for.
PRINCIPAL = {
    "Ka2": ["Ka2"], "Ka1": ["Ka1"], "Kb": ["Kb3", "Kb1", "Kb5", "Kb2", "Kb4"],
    "La2": ["La2"], "La1": ["La1"], "Lb1": ["Lb1"], "Lb2": ["Lb215"],
}
# Goals: largest |ratio - 1| by shell.
GOAL = {"K": 0.02, "L3": 0.08, "L2": 0.10}
FILM_GOAL = 0.02
TABLES_GOAL = 0.03

# name, layers [(components {formula: mg}, density)], E0, filters [(formula, mm, density)], air mm.
# A tablet has one layer: the target components first, the binder last.
SAMPLES = [
    ("Fe2O3 + BN, 10 keV", {"Fe2O3": 10, "BN": 100}, 10.0, [], 150),
    ("CuO + cellulose, 12 keV", {"CuO": 10, "C6H10O5": 100}, 12.0, [], 150),
    ("PbO + BN, 16 keV", {"PbO": 10, "BN": 100}, 16.0, [], 150),
    ("PbO + BN, 14 keV", {"PbO": 10, "BN": 100}, 14.0, [], 150),
    ("CeO2 + BN, 7 keV", {"CeO2": 10, "BN": 100}, 7.0, [], 150),
    ("ZnO + Fe2O3 + BN, 10 keV", {"ZnO": 5, "Fe2O3": 5, "BN": 100}, 10.0, [], 150),
    ("TiO2 + Fe2O3 + BN, 20 um Al, 10 keV", {"TiO2": 5, "Fe2O3": 5, "BN": 100}, 10.0,
     [("Al", 0.02, 2.7)], 150),
    ("100 nm Cu on 0.5 mm Si, 12 keV", "film", 12.0, [], 150),
    ("1 wt % NiO in cellulose, 9 keV", {"NiO": 1, "C6H10O5": 99}, 9.0, [], 150),
    ("Au in cellulose, 14 keV", {"Au": 5, "C6H10O5": 100}, 14.0, [], 150),
]
FILM = (("Cu", 8.96, 100e-7), ("Si", 2.33, 0.05))  # formula, g/cm3, cm


def film_layers(sample):
    """(film, base) layers of a film sample ("film" or its own layers), or None."""
    if sample == "film":
        return FILM
    return sample if isinstance(sample, tuple) else None


# Cases of the measuring geometry, apart from SAMPLES: name, sample, E0,
# filters, air mm as there, then what differs from SETUP.
NI_FILM = (("Ni", 8.9, 200e-7), ("Si", 2.33, 0.05))


def geometry_cases():
    """Beam and detector at other angles to the surface (a thick tablet, a
    thin film), a detector of radius half its distance, and light elements'
    K lines through the default 150 mm of air, where its composition tells."""
    tablet = {"Fe2O3": 10, "BN": 100}
    return [
        ("Fe2O3 + BN, 10 keV, 45/45", tablet, 10.0, [], 150, {"angles": (45.0, 45.0)}),
        ("Fe2O3 + BN, 10 keV, 10/80", tablet, 10.0, [], 150, {"angles": (10.0, 80.0)}),
        ("200 nm Ni on 0.5 mm Si, 10 keV, 45/45", NI_FILM, 10.0, [], 150, {"angles": (45.0, 45.0)}),
        ("200 nm Ni on 0.5 mm Si, 10 keV, 10/80", NI_FILM, 10.0, [], 150, {"angles": (10.0, 80.0)}),
        ("Fe2O3 + BN, 10 keV, detector of 1 cm at 2 cm", tablet, 10.0, [], 150, {"detector": (2.0, 1.0)}),
        ("KCl + CaCO3 + TiO2 + BN, 8 keV, 150 mm of air", {"KCl": 5, "CaCO3": 5, "TiO2": 5, "BN": 100}, 8.0,
         [], 150),
    ]


def formula_parts(f):
    """[(symbol, count text)] of a plain formula such as "BaCO3"."""
    parts, i = [], 0
    while i < len(f):
        j = i + 1
        while j < len(f) and f[j].islower():
            j += 1
        k = j
        while k < len(f) and (f[k].isdigit() or f[k] == "."):
            k += 1
        parts.append((f[i:j], f[j:k] or "1"))
        i = k
    return parts


def pymca_formula(f):
    # PyMca reads "BN" as one symbol; spell every count out.
    return "".join(symbol + count for symbol, count in formula_parts(f))


def run_norvex(calc, name, sample, e0, filters, air_mm, secondary, setup=SETUP):
    (incidence, exit), (distance, radius) = setup["angles"], setup["detector"]
    args = [calc, "--lines", "--json", "--excitation", str(e0), "--start", "1", "--end", str(e0),
            "--air-mm", str(air_mm), "--distance", str(distance),
            "--detector-radius", str(radius), "--i0", str(I0), "--diameter", str(DIAMETER_MM),
            "--incidence", str(incidence), "--exit", str(exit)]
    args += ["--secondary"] if secondary else ["--no-secondary"]
    for i, (formula, mm, density) in enumerate(filters, 1):
        args += ["--filter%d" % i, "%s:%g:%g" % (formula, mm, density)]
    if film_layers(sample):
        (tf, td, tt), (bf, bd, bt) = film_layers(sample)
        args += ["--film", "--target", tf, "--binder", bf, "--target-density", str(td),
                 "--binder-density", str(bd), "--target-mg", repr(td * tt * AREA_CM2 * 1000),
                 "--binder-mg", repr(bd * bt * AREA_CM2 * 1000)]
    else:
        parts = list(sample.items())
        *target, (binder, binder_mg) = parts
        if len(target) == 1:
            formula, target_mg = target[0][0], target[0][1]
        else:
            formula = "".join("[%s]%g" % (f, mg) for f, mg in target)
            target_mg = sum(mg for _, mg in target)
        # The references' 1 mm tablet: one density for everything in it.
        density = (target_mg + binder_mg) / 1000 / AREA_CM2 / 0.1
        args += ["--target", formula, "--binder", binder, "--target-density", repr(density),
                 "--binder-density", repr(density), "--target-mg", repr(float(target_mg)),
                 "--binder-mg", repr(float(binder_mg))]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    result = json.loads(out)[0]
    if result["errors"]:
        raise RuntimeError("%s: %s" % (name, result["errors"]))
    return result["lines"]


_material_count = [0]


def layers_of(sample):
    """[(material name, density, thickness cm)] defined in both references."""
    if film_layers(sample):
        return [(pymca_formula(f), d, t) for f, d, t in film_layers(sample)]
    total = sum(sample.values())
    _material_count[0] += 1
    name = "NorvexSample%d" % _material_count[0]
    formulas = [pymca_formula(f) for f in sample]
    fractions = [mg / total for mg in sample.values()]
    PyMcaElements.Material[name] = {"Comment": "", "CompoundList": formulas,
                                    "CompoundFraction": fractions, "Density": 1.0,
                                    "Thickness": 1.0}
    m = fisx.Material(name, 1.0, 1.0)
    m.setComposition(dict(zip(formulas, fractions)))
    FISX_ELEMENTS.addMaterial(m)
    thickness = 0.1  # cm; only the mass per area counts
    return [(name, total / 1000 / AREA_CM2 / thickness, thickness)]


def attenuators_of(filters, air_mm):
    # PyMca's dry air by weight at our density: nothing of our own mixture.
    air = PyMcaElements.Material["Air"]
    if "NorvexAir" not in PyMcaElements.Material:
        PyMcaElements.Material["NorvexAir"] = dict(air, Density=AIR_DENSITY)
        m = fisx.Material("NorvexAir", AIR_DENSITY, 1.0)
        m.setComposition(dict(zip(air["CompoundList"], air["CompoundFraction"])))
        FISX_ELEMENTS.addMaterial(m)
    att = [["NorvexAir", AIR_DENSITY, air_mm / 10, 1.0]]
    att += [[pymca_formula(f), d, mm / 10, 1.0] for f, mm, d in filters]
    return att


def pymca_primary(layers, e0, attenuators, setup=SETUP, **options):
    """{(element, IUPAC line): photons per incident photon} over all layers;
    options go to PyMca (cascade=True)."""
    multilayer = [[n, d, t, 1.0] for n, d, t in layers]
    incidence, exit = setup["angles"]
    out = PyMcaElements.getMultilayerFluorescence(multilayer, e0, alphain=incidence, alphaout=exit,
                                                   attenuators=attenuators, **options)
    per_layer = out if isinstance(out, list) else [out]
    rates = {}
    for layer in per_layer:
        for ele, d in layer.items():
            if not isinstance(d, dict):
                continue
            for key in d:
                if key.endswith(" xrays"):
                    for line in d[key]:
                        rates[(ele, line)] = rates.get((ele, line), 0.0) + d[line]["rate"]
    return rates


def fisx_rates(layers, e0, attenuators, elements, setup=SETUP):
    xrf = fisx.XRF()
    xrf.setBeam(e0)
    xrf.setSample([[n, d, t, 1.0] for n, d, t in layers])
    xrf.setGeometry(*setup["angles"])
    xrf.setAttenuators(attenuators)
    families = ["%s %s" % (e, fam) for e in elements for fam in ("K", "L1", "L2", "L3")]
    out = xrf.getMultilayerFluorescence(families, FISX_ELEMENTS, secondary=1,
                                        useGeometricEfficiency=0, useMassFractions=1)
    # fisx also excites with the beam scattered in the sample; our model has
    # no scattered beam, so that part is left out of the reference (and its
    # share reported).
    rates, scattered = {}, {}
    for fam, per_layer in out.items():
        ele = fam.split()[0]
        for layer in per_layer.values():
            for line, d in layer.items():
                scatter = sum(v for k, v in d.items() if k.startswith(("coherent", "compton", "incoherent")))
                key = (ele, line)
                rates[key] = rates.get(key, 0.0) + d["rate"] - scatter * d["efficiency"]
                scattered[key] = scattered.get(key, 0.0) + scatter * d["efficiency"]
    return rates, scattered


def reference_of(rates, element, name):
    shell, transitions = LINES[name]
    found = [rates[(element, t)] for t in transitions if (element, t) in rates]
    return shell, (sum(found) if found else None)


# The default detector: Si crystal and Be window thicknesses (cm).
CRYSTAL_CM = 0.045
WINDOW_CM = 12.5e-4


def detector_factor(e):
    """Efficiency exp(-mu_Be rho t) (1 - exp(-tau_Si rho t)) times 1 - the Si
    K escape fraction of Reed and Ware, from xraylib; 1 without it."""
    if XRL is None:
        return 1.0
    eff = math.exp(-XRL.CS_Total(4, e, None) * XRL.ElementDensity(4, None) * WINDOW_CM)
    eff *= -math.expm1(-XRL.CS_Photo(14, e, None) * XRL.ElementDensity(14, None) * CRYSTAL_CM)
    ka = [(XRL.LineEnergy(14, l, None), XRL.RadRate(14, l, None)) for l in (-1, -2, -3)]
    e_ka = sum(en * r for en, r in ka) / sum(r for _, r in ka)
    if e <= XRL.EdgeEnergy(14, 0, None):
        return eff
    tau, tau_k = XRL.CS_Photo(14, e, None), XRL.CS_Photo_Partial(14, 0, e, None)
    ratio = XRL.CS_Photo(14, e_ka, None) / tau
    escape = 0.5 * XRL.FluorYield(14, 0, None) * tau_k / tau * (1 - ratio * math.log1p(1 / ratio))
    return eff * (1 - escape)


def compare(lines, rates, film, setup=SETUP):
    """Rows (element, line, shell, norvex, reference, ratio) of Table 2 lines
    above 1 % of the strongest."""
    sphere = omega(*setup["detector"])
    t2 = [l for l in lines if l["table"] == 2 and l["line"] in LINES]
    strongest = max(l["intensity"] for l in t2)
    rows = []
    for l in t2:
        if l["intensity"] < 0.01 * strongest:
            continue
        shell, ref = reference_of(rates, l["element"], l["line"])
        det = detector_factor(l["energy_kev"])
        ratio = l["intensity"] / (ref * I0 * sphere * det) if ref else float("nan")
        rows.append((l["element"], l["line"], shell, l["intensity"], ref, ratio))
    return rows


def fixed_kb_ratio(element):
    """Table 1's Kb weight 2/17 over the element's own Kb share of its K
    lines (xraylib): what Table 1 / Table 2 is for Kb; nan without xraylib."""
    if XRL is None:
        return float("nan")
    z = FISX_ELEMENTS.getAtomicNumber(element)
    own = 1 - sum(XRL.RadRate(z, line, None) for line in (-1, -2, -3))
    return (2 / 17) / own if own > 0 else float("nan")


def tables_agree(lines):
    """(element, principal line, Table 1 / Table 2) for every Table 1 line."""
    t2 = {}
    for l in lines:
        if l["table"] == 2:
            t2[(l["element"], l["line"])] = t2.get((l["element"], l["line"]), 0) + l["intensity"]
    out = []
    strongest = max([l["intensity"] for l in lines if l["table"] == 1] + [0])
    for l in lines:
        if l["table"] != 1 or l["intensity"] <= 0.01 * strongest:
            continue
        s = sum(t2.get((l["element"], n), 0) for n in PRINCIPAL[l["line"]])
        out.append((l["element"], l["line"], l["intensity"] / s if s > 0 else float("nan")))
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    calc = sys.argv[1]
    check = "--check" in sys.argv[2:]
    missed, by_data, by_weights = [], [], []
    for case in SAMPLES + geometry_cases():
        name, sample, e0, filters, air_mm = case[:5]
        setup = dict(SETUP, **(case[5] if len(case) > 5 else {}))
        film = film_layers(sample) is not None
        layers = layers_of(sample)
        att = attenuators_of(filters, air_mm)
        primary_lines = run_norvex(calc, name, sample, e0, filters, air_mm, False, setup)
        elements = sorted({l["element"] for l in primary_lines if l["line"] in LINES or l["table"] == 1})
        passes = [("primary vs PyMca", primary_lines, pymca_primary(layers, e0, att, setup))]
        scattered = {}
        if not film:
            rates, scattered = fisx_rates(layers, e0, att, elements, setup)
            passes.append(("with secondary vs fisx (fisx's excitation by the scattered beam left out)",
                           run_norvex(calc, name, sample, e0, filters, air_mm, True, setup), rates))
        print("\n== %s" % name)
        factors = {e: data_factor(e, e0) for e in elements}
        for label, lines, rates in passes:
            print("  %s" % label)
            for ele, line, shell, ours, ref, ratio in compare(lines, rates, film, setup):
                goal = FILM_GOAL if film else GOAL.get(shell)
                f = factors.get(ele, {}).get(shell)
                corrected = ratio * f if f else float("nan")
                ok = goal is None or abs(ratio - 1) <= goal
                mark = ""
                what = "%s, %s: %s %s %.4f (with PyMca's yields %.4f)" % (name, label.split(" (")[0], ele,
                                                                         line, ratio, corrected)
                if not ok and shell != "K" and not film and abs(corrected - 1) <= goal:
                    mark = "  missed by the data (goal %g %%)" % (goal * 100)
                    by_data.append(what)
                elif not ok:
                    mark = "  MISSED (goal %g %%)" % (goal * 100)
                    missed.append(what)
                elif goal is not None:
                    mark = "  ok"
                extra = ""
                if rates is not passes[0][2]:
                    sc = sum(scattered.get((ele, t), 0) for t in LINES[line][1])
                    extra = "  (scattered beam +%.1f %%)" % (100 * sc / ref) if ref else ""
                print("    %-3s %-6s %-3s norvex %11.5g  reference %11.5g  ratio %.4f  with PyMca's yields "
                      "%.4f%s%s" % (ele, line, shell, ours, (ref or 0) * I0 * omega(*setup["detector"]), ratio,
                                    corrected, mark,
                                    extra))
        print("  Table 1 / Table 2 (principal lines above 1 % of the strongest)")
        for ele, line, ratio in tables_agree(primary_lines):
            ok = abs(ratio - 1) <= TABLES_GOAL
            what = "%s: %s %s %.4f" % (name, ele, line, ratio)
            # The L weights are fixed shares of the whole L family: they cannot
            # follow each shell's own rates; nor can Kb's 2/17 of light elements.
            by_fixed = not line.startswith("K") or (line == "Kb" and abs(ratio / fixed_kb_ratio(ele) - 1) <= TABLES_GOAL)
            mark = "  ok" if ok else ("  missed by the fixed weights" if by_fixed else "  MISSED")
            print("    %-3s %-4s %.4f%s" % (ele, line, ratio, mark))
            if not ok:
                (by_weights if by_fixed else missed).append(what)
    print("\n%d goal(s) missed" % len(missed))
    for m in missed:
        print("  " + m)
    print("%d missed only by the yields and Coster-Kronig factors of our data (xraylib) against PyMca's"
          % len(by_data))
    for m in by_data:
        print("  " + m)
    print("%d Table 1 lines off by their fixed branching weights" % len(by_weights))
    for m in by_weights:
        print("  " + m)
    cascade_missed = compare_cascades(calc) + compare_m_lines(calc)
    print("\n%d cascade or M-line goal(s) missed" % len(cascade_missed))
    for m in cascade_missed:
        print("  " + m)
    return 1 if (check and (missed or cascade_missed)) else 0


# --- Vacancy cascades and M lines ---------------------------------------------
#
# E0 above a K edge: the L lines come mostly from K vacancies moving out (the
# cascade). They are held to the same computation on xraylib's data (its
# Kissel photoionisation with the full cascade, CS_FluorLine_Kissel_Cascade,
# through the same sample, air and detector), within CASCADE_GOAL; PyMca's
# ratio (cascade on) is shown beside it: its L yields and Coster-Kronig
# factors differ from xraylib's by up to 13 %, and its cascade is a coarse
# one (a fixed share of Auger vacancies), which is data and model, not code.
# M lines (E0 below the L edges) are held to PyMca within M_GOAL.

CASCADE_GOAL = 0.05
M_GOAL = 0.20

# name, components {formula: mg} (target first, binder last), E0 keV, air mm
CASCADE_SAMPLES = [
    ("SnO2 + cellulose, 35 keV", {"SnO2": 10, "C6H10O5": 100}, 35.0, 150),
    ("BaCO3 + BN, 40 keV", {"BaCO3": 10, "BN": 100}, 40.0, 150),
    ("CeO2 + BN, 45 keV", {"CeO2": 10, "BN": 100}, 45.0, 150),
]
M_SAMPLES = [
    ("UO2 + BN, 5 keV", {"UO2": 10, "BN": 100}, 5.0, 150),
    ("PbO + BN, 3.5 keV", {"PbO": 10, "BN": 100}, 3.5, 150),
    ("Bi2O3 + BN, 3 keV", {"Bi2O3": 10, "BN": 100}, 3.0, 150),
]
# Our M line names -> the IUPAC transitions they sum.
M_LINES = {
    "Ma": ("M5", ["M5N6", "M5N7"]), "Mb": ("M4", ["M4N6"]), "Mg": ("M3", ["M3N5"]),
    "Mz1": ("M5", ["M5N3"]), "Mz2": ("M4", ["M4N2"]),
}
for _n in ("M1N2", "M1N3", "M2M4", "M2N1", "M2N4", "M2O1", "M2O4", "M2P4", "M3M5", "M3N1", "M3N4", "M3O1",
           "M4N3", "M4O2", "M4O6", "M5O3"):
    M_LINES[_n] = (_n[:2], [_n])
# xraylib's line macros (xraylib-lines.h) of the transitions compared here;
# its numbering has gaps, so they are listed rather than worked out.
XRL_LINES = {
    "KL1": -1, "KL2": -2, "KL3": -3, "KM2": -5, "KM3": -6, "KM4": -7, "KM5": -8, "KN2": -10, "KN3": -11,
    "KN4": -12, "KN5": -13, "L1M2": -33, "L1M3": -34, "L1N2": -38, "L1N3": -39, "L2M1": -60, "L2M4": -63,
    "L2N4": -68, "L2O4": -75, "L3M1": -86, "L3M4": -89, "L3M5": -90, "L3N1": -91, "L3N4": -94, "L3N5": -95,
    "L3O4": -101, "L3O5": -103, "M1N2": -119, "M1N3": -120, "M2M4": -138, "M2N1": -140, "M2N4": -143,
    "M2O1": -147, "M2O4": -150, "M2P4": -157, "M3M5": -160, "M3N1": -161, "M3N4": -164, "M3N5": -165,
    "M3O1": -168, "M4N2": -183, "M4N3": -184, "M4N6": -187, "M4O2": -190, "M4O6": -194, "M5N3": -203,
    "M5N6": -206, "M5N7": -207, "M5O3": -210,
}


def _xraylib_for_cascades():
    lib = XRL
    lib.CS_FluorLine_Kissel_Cascade.restype = ctypes.c_double
    lib.CS_FluorLine_Kissel_Cascade.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_double, ctypes.c_void_p]
    lib.AtomicWeight.restype = ctypes.c_double
    lib.AtomicWeight.argtypes = [ctypes.c_int, ctypes.c_void_p]
    lib.SymbolToAtomicNumber.restype = ctypes.c_int
    lib.SymbolToAtomicNumber.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    return lib


def mass_fractions(sample):
    """{Z: mass fraction} of a sample {formula: mg}."""
    lib = _xraylib_for_cascades()
    total = sum(sample.values())
    out = {}
    for formula, mg in sample.items():
        atoms = {}
        for symbol, count in formula_parts(formula):
            z = lib.SymbolToAtomicNumber(symbol.encode(), None)
            atoms[z] = atoms.get(z, 0) + float(count)
        molar = sum(n * lib.AtomicWeight(z, None) for z, n in atoms.items())
        for z, n in atoms.items():
            out[z] = out.get(z, 0) + mg / total * n * lib.AtomicWeight(z, None) / molar
    return out


def xraylib_primary(sample, e0, air_mm, element, transitions, energy):
    """Photons/s at the detector of one line from xraylib's data alone: the
    cascade cross sections of its transitions, self-absorption of a layer
    with beam in and detector out along the normal, air and detector."""
    lib = _xraylib_for_cascades()
    z = lib.SymbolToAtomicNumber(element.encode(), None)
    w = mass_fractions(sample)
    mass = sum(sample.values()) / 1000 / AREA_CM2  # g/cm2
    mu = lambda e: sum(f * lib.CS_Total(zz, e, None) for zz, f in w.items())
    chi = (mu(e0) + mu(energy)) * mass
    sigma = sum(lib.CS_FluorLine_Kissel_Cascade(z, XRL_LINES[t], e0, None) for t in transitions)
    # NIST "Air, Dry (near sea level)" by weight, as PyMca's "Air".
    air_mass = {"N": 0.755267, "O": 0.231781, "Ar": 0.012827, "C": 0.000124}
    air_mu = sum(m * lib.CS_Total(lib.SymbolToAtomicNumber(k.encode(), None), energy, None)
                 for k, m in air_mass.items()) / sum(air_mass.values())
    path = math.exp(-air_mu * AIR_DENSITY * air_mm / 10)
    return I0 * omega(DISTANCE_CM, RADIUS_CM) * detector_factor(energy) * path * w[z] * sigma * mass * -math.expm1(-chi) / chi


M_SHELLS = ("M1", "M2", "M3", "M4", "M5")


def m_vacancies(tau, ck):
    """Vacancies in M1..M5 after the Coster-Kronig transfers ck["f12"].."f45"."""
    n = list(tau)
    for i in range(5):
        for j in range(i + 1, 5):
            n[j] += ck.get("f%d%d" % (i + 1, j + 1), 0.0) * n[i]
    return n


def m_data_factor(element, e0):
    """{M shell: PyMca's yield after transfer / xraylib's}, both from the same
    shell cross sections at E0 (below the L edges): what PyMca's M yields and
    Coster-Kronig factors would multiply our line by."""
    lib = _xraylib_for_cascades()
    z = FISX_ELEMENTS.getAtomicNumber(element)
    mu = FISX_ELEMENTS.getMassAttenuationCoefficients(element, e0)
    tau = [mu[s][0] for s in M_SHELLS]
    constants = [FISX_ELEMENTS.getShellConstants(element, s) for s in M_SHELLS]
    theirs_ck = {k: v for c in constants for k, v in c.items() if k.startswith("f")}
    ours_ck = {"f%d%d" % (i + 1, j + 1): max(0.0, lib.CosKronTransProb(z, t, None))
               for (i, j), t in zip([(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)],
                                    range(5, 15))}
    ours = [max(0.0, lib.FluorYield(z, 4 + k, None)) * n for k, n in enumerate(m_vacancies(tau, ours_ck))]
    theirs = [c["omega"] * n for c, n in zip(constants, m_vacancies(tau, theirs_ck))]
    return {s: (t / o if o > 0 else float("nan")) for s, o, t in zip(M_SHELLS, ours, theirs)}


def _compare_lines(calc, title, samples, lines_of, goal, against_pymca, pymca_options):
    """Prints each listed line's ratios; returns the lines that miss `goal`
    against xraylib (against_pymca False) or PyMca (True). Against PyMca a
    line that meets the goal once PyMca's yields stand in for xraylib's is
    missed by the data only, and said so."""
    missed = []
    print("\n== %s" % title)
    for name, sample, e0, air_mm in samples:
        lines = [l for l in run_norvex(calc, name, sample, e0, [], air_mm, False)
                 if l["table"] == 2 and l["line"] in lines_of]
        pymca = pymca_primary(layers_of(sample), e0, attenuators_of([], air_mm), **pymca_options)
        print("  %s" % name)
        for ele in sorted({l["element"] for l in lines}):
            own = [l for l in lines if l["element"] == ele]
            strongest = max(l["intensity"] for l in own)
            for l in own:
                if l["intensity"] < 0.01 * strongest:
                    continue
                transitions = lines_of[l["line"]][1]
                ref_x = xraylib_primary(sample, e0, air_mm, ele, transitions, l["energy_kev"])
                found = [pymca[(ele, t)] for t in transitions if (ele, t) in pymca]
                ref_p = sum(found) * I0 * omega(DISTANCE_CM, RADIUS_CM) * detector_factor(l["energy_kev"]) if found else 0
                rx = l["intensity"] / ref_x if ref_x > 0 else float("nan")
                rp = l["intensity"] / ref_p if ref_p > 0 else float("nan")
                ratio = rp if against_pymca else rx
                ok = abs(ratio - 1) <= goal
                mark = "ok" if ok else "MISSED (goal %g %%)" % (goal * 100)
                corrected = ""
                if against_pymca:
                    f = m_data_factor(ele, e0).get(lines_of[l["line"]][0], float("nan"))
                    corrected = "  with PyMca's yields %.4f" % (ratio * f)
                    if not ok and abs(ratio * f - 1) <= goal:
                        ok, mark = True, "missed by the data: PyMca's M yields differ from xraylib's"
                if not ok:
                    missed.append("%s: %s %s %.4f" % (name, ele, l["line"], ratio))
                print("    %-3s %-5s %7.3f keV  norvex %11.5g  xraylib cascade %11.5g  ratio %.4f  "
                      "PyMca %11.5g  ratio %.4f%s  %s" % (ele, l["line"], l["energy_kev"], l["intensity"], ref_x,
                                                          rx, ref_p, rp, corrected, mark))
    return missed


def compare_cascades(calc):
    if XRL is None:
        return []
    return _compare_lines(calc, "E0 above a K edge: L lines from the cascade against xraylib's data "
                          "(goal %g %%; PyMca's cascade beside)" % (CASCADE_GOAL * 100), CASCADE_SAMPLES,
                          {n: v for n, v in LINES.items() if v[0] != "K"}, CASCADE_GOAL, False,
                          {"cascade": True})


def compare_m_lines(calc):
    if XRL is None:
        return []
    return _compare_lines(calc, "M lines against PyMca (goal %g %%; xraylib's data beside)" % (M_GOAL * 100),
                          M_SAMPLES, M_LINES, M_GOAL, True, {})


def open_xraylib():
    """xraylib (Debian libxrl), whose yields and Coster-Kronig factors our
    data carries; None when it cannot be loaded."""
    try:
        lib = ctypes.CDLL(ctypes.util.find_library("xrl") or "libxrl.so.11")
    except OSError:
        return None
    for f in (lib.FluorYield, lib.CosKronTransProb, lib.LineEnergy, lib.RadRate, lib.EdgeEnergy):
        f.restype = ctypes.c_double
        f.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]
    for f in (lib.CS_Total, lib.CS_Photo):
        f.restype = ctypes.c_double
        f.argtypes = [ctypes.c_int, ctypes.c_double, ctypes.c_void_p]
    lib.CS_Photo_Partial.restype = ctypes.c_double
    lib.CS_Photo_Partial.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_double, ctypes.c_void_p]
    lib.ElementDensity.restype = ctypes.c_double
    lib.ElementDensity.argtypes = [ctypes.c_int, ctypes.c_void_p]
    return lib


SHELLS = ("K", "L1", "L2", "L3")


def vacancy_yields(tau, omega, f12, f13, f23):
    """Fluorescence per shell after Coster-Kronig transfer."""
    n = [tau[0], tau[1], tau[2] + f12 * tau[1], tau[3] + f23 * tau[2] + (f13 + f12 * f23) * tau[1]]
    return [w * v for w, v in zip(omega, n)]


def data_factor(element, e0):
    """{shell: PyMca's yield after transfer / xraylib's}, both from PyMca's
    shell cross-sections at E0: what rerunning with PyMca's yields and
    Coster-Kronig factors would multiply our line by."""
    if XRL is None:
        return {}
    z = FISX_ELEMENTS.getAtomicNumber(element)
    mu = FISX_ELEMENTS.getMassAttenuationCoefficients(element, e0)
    tau = [mu[s][0] for s in SHELLS]
    c = {s: FISX_ELEMENTS.getShellConstants(element, s) for s in SHELLS}
    ours = vacancy_yields(tau, [XRL.FluorYield(z, k, None) for k in range(4)],
                          *(XRL.CosKronTransProb(z, t, None) for t in (1, 2, 4)))
    theirs = vacancy_yields(tau, [c[s]["omega"] for s in SHELLS], c["L1"].get("f12", 0),
                            c["L1"].get("f13", 0), c["L2"].get("f23", 0))
    return {s: (t / o if o > 0 else float("nan")) for s, o, t in zip(SHELLS, ours, theirs)}


XRL = open_xraylib()
FISX_ELEMENTS = fisx.Elements()
FISX_ELEMENTS.initializeAsPyMca()

if __name__ == "__main__":
    sys.exit(main())
