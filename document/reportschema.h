#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <vector>

class JsonWriter;
struct Results;
struct SampleInputs;

// One sample as norvex-calc reports it: where it came from, its inputs and
// results (none for a file that could not be read), and what went wrong.
struct ReportSample {
    QString source;
    const SampleInputs *inputs = nullptr;
    const Results *results = nullptr;
    QStringList errors;
};

// One reported value: its JSON key (also the CSV column), its unit, its row
// in the table (none: JSON and CSV only), what it is, its value, and its
// table text when not the value's own (numbers: 6 significant digits; null,
// an empty text: "-").
struct ReportKey {
    const char *key;
    const char *unit;  // "" for none
    const char *title; // nullptr: JSON and CSV only
    const char *help;
    QJsonValue (*value)(const ReportSample &);
    QString (*text)(const ReportSample &) = nullptr;
    bool needsResults = true; // empty for a sample that was not computed
};

// The values norvex-calc reports, in its order.
const std::vector<ReportKey> &reportKeys();

// The parts of "filter_suggestion", an object in JSON and columns
// "filter_suggestion_<part>" in CSV.
const QStringList &filterSuggestionParts();
bool isFilterSuggestion(const ReportKey &k);

// A key's value and table text for a sample; nothing for one not computed.
QJsonValue reportValue(const ReportKey &k, const ReportSample &s);
QString reportText(const ReportKey &k, const ReportSample &s);

// One sample as a JSON object, its keys in the order QJsonObject sorts
// them: the values above, for a computed sample "chambers" (I0, It and Iref
// with their fills, absorption and currents) and with `lines` "lines", both
// tables' lines.
void writeReportJson(JsonWriter &w, const ReportSample &s, bool lines);
