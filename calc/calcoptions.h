#pragma once

#include <QString>

// What an option does; the rows that are no option make up the help around
// the options.
enum class OptionDoes : unsigned char {
    Heading,    // a section of the help: `option` its title, `help` what it says first
    Note,       // text of the help as it stands, after the options above it
    ReportKeys, // the list of the report's keys
    Set,        // types its value into `key`
    Flag,       // types `fixed` into `key`
    Edge,       // ELEMENT:EDGE into element and edge
    Filter,     // FORMULA:MM:DENSITY into `key`, `key`_mm and `key`_density
    Chamber,    // NAME=GASES@LENGTH into a chamber's gases and length
    Flux,       // into `key`, and whether the flux is read from I0's amplifier
    Gain,       // I0's amplifier gain in A/V
    Solve,      // a wanted value, `key` naming which
    Scan,       // the spectrum file
    Data,       // the data file
    Json,
    Csv,
    Lines,
    Help,
    Version,
};

// One row of norvex-calc's options: it feeds the parser, --help and so the
// man page.
struct CalcOption {
    OptionDoes does;
    const char *option;          // "--target"; a heading's title
    const char *value = nullptr; // the value's placeholder; none: a switch
    const char *key = nullptr;   // the sample key it sets
    const char *fixed = nullptr; // what a switch types into `key`
    const char *help = nullptr;  // none: listed with the option after it
};

// The option `arg` names, or null.
const CalcOption *findCalcOption(const QString &arg);

// The usage text, for --help and the man page.
QString calcUsage();
// Its list of the report's keys, which the README holds too: a key, what it
// is and its unit in brackets.
QString reportKeyList();
