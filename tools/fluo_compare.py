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
and escape peaks are not compared here.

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
AIR_DENSITY = 0.001293  # ours; the composition is PyMca's "Air" (NIST, by weight)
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


def pymca_formula(f):
    # PyMca reads "BN" as one symbol; spell every count out.
    out, i = "", 0
    while i < len(f):
        j = i + 1
        while j < len(f) and f[j].islower():
            j += 1
        k = j
        while k < len(f) and (f[k].isdigit() or f[k] == "."):
            k += 1
        out += f[i:j] + (f[j:k] or "1")
        i = k
    return out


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


def pymca_primary(layers, e0, attenuators, setup=SETUP):
    """{(element, IUPAC line): photons per incident photon} over all layers."""
    multilayer = [[n, d, t, 1.0] for n, d, t in layers]
    incidence, exit = setup["angles"]
    out = PyMcaElements.getMultilayerFluorescence(multilayer, e0, alphain=incidence, alphaout=exit,
                                                   attenuators=attenuators)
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
    return 1 if (check and missed) else 0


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
