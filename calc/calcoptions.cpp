#include "calc/calcoptions.h"

#include "document/reportschema.h"

#include <QStringList>

#include <iterator>

namespace {

using D = OptionDoes;

constexpr CalcOption kOptions[] = {
    {D::Heading, "Sample inputs", nullptr, nullptr, nullptr,
     "Each option is typed into its field, in the order given, as in the window."},
    {D::Set, "--target", "FORMULA", "target", nullptr, "the target (Fe2O3, CuSO4.5H2O)"},
    {D::Set, "--binder", "FORMULA", "binder", nullptr, "the binder of a tablet or the base of a film ('' for none)"},
    {D::Set, "--target-mg", "MG", "target_mg", nullptr, "the target's weight"},
    {D::Set, "--binder-mg", "MG", "binder_mg", nullptr, "the binder's weight"},
    {D::Set, "--diameter", "MM", "diameter_mm", nullptr, "the tablet's diameter"},
    {D::Set, "--thickness", "X", "thickness", nullptr, "the thickness, in the unit of --unit"},
    {D::Set, "--unit", "mm|cm|um|nm", "thickness_unit", nullptr, "the thickness unit"},
    {D::Flag, "--film", nullptr, "film_on_base", "true", "a film on a base instead of a tablet"},
    {D::Set, "--base-thickness", "MM", "base_thickness_mm", nullptr,
     "the base under a film (the binder); --thickness is then the film's own"},
    {D::Set, "--target-density", "D", "target_density", nullptr, "the target's density (g/cm3)"},
    {D::Set, "--binder-density", "D", "binder_density", nullptr, "the binder's density (g/cm3)"},
    {D::Set, "--mol-percent", "X", "mol_percent", nullptr, "the target's share of target and binder, mol %"},
    {D::Set, "--wt-percent", "X", "wt_percent", nullptr, "the same in wt %"},
    {D::Edge, "--edge", "EL:EDGE", nullptr, nullptr,
     "the edge of the calculation point, as Fe:K (K, LI, LII, LIII, MI..MV)"},
    {D::Set, "--calc-point", "KEV", "calc_point_kev", nullptr, "the calculation point"},
    {D::Set, "--start", "KEV", "start_kev", nullptr, "the energy range's start"},
    {D::Set, "--end", "KEV", "end_kev", nullptr, "the energy range's end"},
    {D::Set, "--incidence", "DEG", "incidence_deg", nullptr,
     "the beam's angle to the surface, 45 (F-XAFS check, lines and scatter)"},
    {D::Set, "--exit", "DEG", "exit_deg", nullptr, "the detector's angle to the surface, 45 (the same)"},

    {D::Heading, "Fluorescence and detector"},
    {D::Set, "--excitation", "KEV", "excitation_kev", nullptr, "the incident energy E0"},
    {D::Set, "--distance", "CM", "distance_cm", nullptr, "sample to detector"},
    {D::Set, "--detector-radius", "CM", "detector_radius_cm", nullptr, "the detector's radius"},
    {D::Set, "--air-mm", "MM", "air_mm", nullptr, "air between sample and detector"},
    {D::Filter, "--filter1", "FORMULA:MM:DENSITY", "filter1", nullptr,
     "the first filter before the detector (:0:0: none)"},
    {D::Filter, "--filter2", "FORMULA:MM:DENSITY", "filter2", nullptr, "the second filter"},
    {D::Set, "--i0", "N", "i0", nullptr, "incident photons per second"},
    {D::Set, "--mca", "KEV", "mca_kev", nullptr, "the width of a channel"},
    {D::Set, "--fwhm", "KEV|auto", "fwhm_kev", nullptr,
     "the detector's resolution; auto: from the crystal's statistics and --noise-fwhm"},
    {D::Flag, "--peak", nullptr, "intensity", "peak"},
    {D::Flag, "--integrated", nullptr, "intensity", "integrated",
     "photons/s of each peak, or counts per channel per second"},
    {D::Flag, "--log-intensity", nullptr, "intensity_log", "true",
     "the plot's intensity axis logarithmic (the --data header says which)"},
    {D::Flag, "--secondary", nullptr, "secondary_fluorescence", "true"},
    {D::Flag, "--no-secondary", nullptr, "secondary_fluorescence", "false",
     "secondary fluorescence of a tablet (on unless the sample says otherwise)"},
    {D::Set, "--scatter-angle", "DEG|auto", "scatter_angle_deg", nullptr,
     "the detector's scattering angle, in the orbit plane; auto: incidence + exit"},
    {D::Set, "--polarisation", "P", "polarisation", nullptr, "the beam's linear polarisation in the orbit plane, 0..1"},
    {D::Set, "--detector", "Si|Ge", "detector", nullptr, "the detector crystal"},
    {D::Set, "--crystal-mm", "MM", "crystal_mm", nullptr, "the crystal's thickness"},
    {D::Set, "--be-um", "UM", "be_window_um", nullptr, "the Be window's thickness"},
    {D::Set, "--noise-fwhm", "KEV", "noise_fwhm_kev", nullptr, "the electronic noise (with --fwhm auto)"},

    {D::Heading, "Count rate"},
    {D::Set, "--dead-time-us", "US", "dead_time_us", nullptr, "the detector's dead time, 1 (also the pile-up time)"},
    {D::Set, "--deadtime-model", "paralysable|non-paralysable", "deadtime_model", nullptr,
     "OCR = ICR exp(-ICR tau) (the default) or ICR / (1 + ICR tau)"},
    {D::Set, "--dead-time-limit", "PCT", "dead_time_limit_percent", nullptr,
     "the dead-time fraction the distance advice aims at, 10"},
    {D::Flag, "--pileup", nullptr, "pileup", "true"},
    {D::Flag, "--no-pileup", nullptr, "pileup", "false",
     "sum peaks of piled-up photons in Table 2 (off unless the sample says otherwise)"},
    {D::Set, "--pileup-time-us", "US|auto", "pileup_time_us", nullptr,
     "the pile-up time of those peaks; auto (the default): the dead time"},
    {D::Set, "--wanted-noise", "N", "wanted_noise", nullptr,
     "the noise per point, relative to the edge jump, that the counting times aim at, 1e-3"},
    {D::Set, "--filter-contrast", "C", "filter_contrast", nullptr,
     "[mu(E0) - mu(line)] rho t of the advised filter, 1 to 6, 3"},

    {D::Heading, "Ion chambers (I0 before the sample, It after it, Iref after It)"},
    {D::Chamber, "--chamber", "NAME=GAS:FRACTION[,GAS:FRACTION...]@LENGTH_CM", nullptr, nullptr,
     "one chamber's gases by mole fraction and its length; NAME is I0, It or Iref, GAS one of He, N2, Ne, Ar, Kr, "
     "Xe, air (I0=N2:0.5,He:0.5@20); repeat it for each chamber"},
    {D::Set, "--chamber-pressure", "ATM", "chamber_pressure_atm", nullptr, "the gases' pressure, 1"},
    {D::Set, "--chamber-temperature", "K", "chamber_temperature_k", nullptr, "the gases' temperature, 295"},
    {D::Set, "--energy", "KEV|auto", "chamber_energy_kev", nullptr,
     "the beam's energy in the chambers; auto: the calculation point"},
    {D::Flux, "--flux", "N", "chamber_flux", nullptr, "photons per second into I0"},
    {D::Flux, "--amplifier-volts", "V", "amplifier_volts", nullptr,
     "instead of --flux: the output of I0's current amplifier,"},
    {D::Gain, "--gain", "A_PER_V", "amplifier_gain", nullptr, "at this sensitivity (1e-6 for 1 uA/V)"},

    {D::Heading, "Solving and files"},
    {D::Solve, "--solve-edge-step", "X", "solve_edge_step", nullptr,
     "the thickness for edge step X (as \"wanted edge step\")"},
    {D::Solve, "--solve-mu-t", "Y", "solve_mu_t", nullptr,
     "the binder for mu t Y (\"wanted mu t\"); without a binder (--binder ''), the target amount: tablet "
     "weight or film thickness"},
    {D::Scan, "--scan", "FILE", nullptr, nullptr, "write the spectrum file as \"Save Spectrum\" does"},
    {D::Data, "--data", "FILE", nullptr, nullptr, "write the CSV as \"Export Data (CSV)...\" does"},
    {D::Note, "FILE \"-\" writes that file to standard output instead of the results. A FILE\n"
              "that is a sample of the run, a density table (Dens.dat) or the other FILE is\n"
              "refused: nothing the run reads is overwritten.\n"},

    {D::Heading, "Numbers"},
    {D::Note, "Numbers are read as the fields read them: a decimal comma (1,5) and the option's\n"
              "unit (--diameter '13 mm', --excitation '9 keV', --mol-percent '5 %',\n"
              "--target-density '5.2 g/cm3'; --thickness '200 nm' also sets the unit). \"1,500\"\n"
              "is refused as ambiguous: write 1500 or 1.5.\n"
              "Options apply in order, each keeping what the window keeps when it is typed (a\n"
              "weight keeps the other weight, a ratio or density keeps the thickness). An option\n"
              "that would undo an earlier one (--wt-percent 0.5 --binder-mg 160, or --wt-percent\n"
              "before --target) is refused, naming both: give one, or reorder them. Repeating an\n"
              "option replaces it.\n"},

    {D::Heading, "Output"},
    {D::Note, "  (default)             an aligned table, one column per sample\n"},
    {D::Csv, "--csv", nullptr, nullptr, nullptr, "one row per sample"},
    {D::Json, "--json", nullptr, nullptr, nullptr, "an array of one object per sample"},
    {D::Lines, "--lines", nullptr, nullptr, nullptr,
     "also the fluorescence lines of both tables, with Table 2's scatter (Elastic, Compton) and escape peaks"},
    {D::Note, "Each gives the densities used and where each came from (typed, Dens.dat here or\n"
              "in your data folder, shipped, element, or none: then what needs it is empty), and\n"
              "the F-XAFS check: thin x, thick a, amplitude factor, case and the largest target\n"
              "amount keeping the amplitude at 0.95 (mol %, mg); the angles, the scattering angle\n"
              "in use, the detector's solid angle and the air by weight. A quantity that cannot\n"
              "be known is null in JSON, empty in CSV and - in the table.\n"},

    {D::Heading, "Output keys", nullptr, nullptr, nullptr,
     "The JSON keys and CSV columns, each with what it is and its unit:"},
    {D::ReportKeys, ""},
    {D::Note, "The count rates (photons/s at the detector) take Table 2's lines, scatter and\n"
              "escape peaks: input_count_rate all of them, roi_count_rate those within one FWHM\n"
              "of the strongest line of the chosen edge; output_count_rate and\n"
              "dead_time_fraction follow from the dead time. The distance (or the share of I0,\n"
              "i0_share_for_dead_time_limit) brings the dead time to its limit. filter_suggestion\n"
              "is an object (element, thickness_um and the transmissions of the line, the elastic\n"
              "and the Compton peak; CSV: filter_suggestion_element...). edge_jump_rate and\n"
              "roi_background_rate are counted rates in the window at the edge +- 50 eV, and\n"
              "seconds_per_point the counting time for --wanted-noise of the jump.\n"
              "JSON adds \"chambers\": for I0, It and Iref, objects with name, gases, length_cm,\n"
              "absorbed (photo_absorbed + compton_absorbed), transmitted (after coherent\n"
              "scattering too), and with a flux the photons/s reaching the chamber (flux_in) and\n"
              "its current (current_a). best_mu_t is the sample's mu t that gives the edge the\n"
              "best signal to noise for I0 and It. With a flux, transmission_seconds_per_point is\n"
              "the counting time per point for the wanted noise (\"never\" when the noise floor\n"
              "is above it); fluorescence_seconds_per_point the same from the count rates at\n"
              "the flux I0 passes on (null without them);\n"
              "recommended_mode is transmission, fluorescence or neither.\n"
              "fxafs_case is thin, thick_dilute, damped or empty. With --lines, JSON adds \"lines\":\n"
              "objects with table (1 or 2), element, line, energy_kev and intensity (photons/s at\n"
              "the detector); CSV adds a second table with these columns after source. With\n"
              "--pileup the sum peaks are there too, element \"Pile-up\", line naming the pair.\n"},

    {D::Heading, "Exit status"},
    {D::Note, "  0                     every sample computed; nothing on standard error\n"
              "  2                     the reasons on standard error: an unknown option, a value\n"
              "                        no sample takes or options that undo each other stop the run\n"
              "                        before any result; a sample that cannot be read or\n"
              "                        computed, or a wanted value it cannot meet, is still\n"
              "                        reported with its errors, as are the others\n"},

    {D::Heading, "Examples"},
    {D::Note, "  norvex-calc sample.norvex\n"
              "                        the sample as an aligned table\n"
              "  norvex-calc --target Fe2O3 --binder BN --mol-percent 5 --unit mm --thickness 1\n"
              "                        a sample from options alone\n"
              "  norvex-calc --csv *.norvex > batch.csv\n"
              "                        one CSV row per sample\n"
              "  norvex-calc --json --lines a.norvex --target-mg 20 b.norvex\n"
              "                        two samples, the second with 20 mg of target\n"
              "  norvex-calc fe.norvex --solve-edge-step 1 --solve-mu-t 2.5 --scan fe.dat\n"
              "                        edge step 1 and mu t 2.5, and the spectrum file\n"
              "  norvex-calc --json fe.norvex --chamber I0=N2:1@20 --chamber It=Ar:0.25,N2:0.75@30\n"
              "              --amplifier-volts 1.25 --gain 1e-6\n"
              "                        the chambers, the flux read from I0 and the time per point\n"},

    {D::Heading, "Other options"},
    {D::Help, "-h"},
    {D::Help, "--help", nullptr, nullptr, nullptr, "print this help and exit"},
    {D::Version, "--version", nullptr, nullptr, nullptr,
     "print the version and the xraylib release of the reference data, then exit"},
};

bool isOption(const CalcOption &o)
{
    return o.does != D::Heading && o.does != D::Note && o.does != D::ReportKeys;
}

// `words` in lines of at most kWidth columns (a word longer stays whole),
// the first after `first`, the others indented by `indent`.
QString wrapped(const QString &first, const QStringList &words, int indent)
{
    constexpr int kWidth = 80;
    QString out, line = first;
    bool empty = true;
    for (const QString &word : words) {
        if (!empty && line.size() + 1 + word.size() > kWidth) {
            out += line + QLatin1Char('\n');
            line = QString(indent, QLatin1Char(' ')) + word;
        } else {
            line += (empty ? QString() : QStringLiteral(" ")) + word;
        }
        empty = false;
    }
    return out + line + QLatin1Char('\n');
}

QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

const CalcOption *findCalcOption(const QString &arg)
{
    for (const CalcOption &o : kOptions)
        if (isOption(o) && arg == QLatin1String(o.option))
            return &o;
    return nullptr;
}

QString reportKeyList()
{
    // As the options are, the key in the place of the option.
    constexpr int kTextColumn = 35;
    QString list;
    for (const ReportKey &k : reportKeys()) {
        QStringList text = words(k.help);
        if (*k.unit) // the unit on one line
            text << QStringLiteral("[%1]").arg(QLatin1String(k.unit));
        list += wrapped(QStringLiteral("  ") + QString::fromLatin1(k.key).leftJustified(kTextColumn - 2), text,
                        kTextColumn);
    }
    return list;
}

QString calcUsage()
{
    // Items as the man page reads them: two spaces, the options, at least
    // two spaces, the text, whose further lines are indented as deep.
    constexpr int kTextColumn = 24;
    QString usage = QStringLiteral(
        "Usage: norvex-calc [OPTION...] [SAMPLE.norvex [OPTION...]]...\n"
        "Computes samples as the Norvex window does, without a display.\n"
        "Each sample file (as the window's \"Save Sample...\" writes it) is one sample.\n"
        "Options after a sample file override its values for that sample; options before\n"
        "the first file apply to every sample. Without a file, the options alone make one\n"
        "sample.\n");
    QStringList names; // options listed with the next one
    for (const CalcOption &o : kOptions) {
        switch (o.does) {
        case D::Heading:
            usage += QStringLiteral("\n%1:\n").arg(QLatin1String(o.option));
            if (o.help)
                usage += QLatin1String(o.help) + QLatin1Char('\n');
            continue;
        case D::Note:
            usage += QLatin1String(o.option);
            continue;
        case D::ReportKeys:
            usage += reportKeyList();
            continue;
        default:
            break;
        }
        names << QLatin1String(o.option);
        if (!o.help)
            continue;
        QString tag = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (o.value)
            tag += QLatin1Char(' ') + QLatin1String(o.value);
        names.clear();
        if (tag.size() <= kTextColumn - 2)
            usage += wrapped(tag.leftJustified(kTextColumn), words(o.help), kTextColumn);
        else
            usage += tag + QLatin1Char('\n')
                + wrapped(QString(kTextColumn, QLatin1Char(' ')), words(o.help), kTextColumn);
    }
    return usage;
}
