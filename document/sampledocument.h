#pragma once

#include "absorption/samplecalculator.h"
#include "document/samplefile.h"
#include "document/results.h"
#include "fluorescence/fluocalculator.h"

#include <QString>

#include <memory>

class DensTable;
class XrayDatabase;

// Why a plotted range from `start` to `end` keV is none: it must increase
// (each end is held to the data's span by its key); empty when it is one.
QString energyRangeProblem(double start, double end);

// One sample: every input, and the results they give. Each change is applied
// as the user types it (a weight sets the tablet and the thickness follows, a
// thickness sets it and the weights follow) and then everything is computed
// once. The window, norvex-calc and sample files all go through it.
class SampleDocument {
public:
    // What the last change touched, for views that redo only that.
    enum Change : unsigned {
        SampleChanged = 1,       // the calculator's quantities and densities
        ScanChanged = 2,         // the mu t scan or the edge markers
        FluorescenceChanged = 4, // the spectra, lines or the F-XAFS check
        ElementsChanged = 8,     // Table 2's element list
    };

    // `densities` (may be null) is looked up for a formula's density.
    SampleDocument(const XrayDatabase &db, const DensTable *densities);
    ~SampleDocument();
    SampleDocument(const SampleDocument &) = delete;
    SampleDocument &operator=(const SampleDocument &) = delete;

    // The inputs as a sample file holds them, kept in step with the sample.
    const SampleInputs &inputs() const { return in; }
    // Several changes at once (a file's keys, a command line's options):
    // while a Batch lives, the results are worked out only when read, and
    // once more as it ends if anything changed since.
    class Batch {
    public:
        explicit Batch(SampleDocument &d) : doc(d) { ++doc.batchDepth; }
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SampleDocument &doc;
    };

    const Results &results() const;
    const SampleCalculator &calculator() const { return calc; }
    const FluoCalculator &fluorescence() const { return fluo; }
    unsigned lastChanges() const;

    // A whole sample (a file, a fresh window): its given keys are typed in
    // the form's order over the defaults.
    void load(const SampleInputs &inputs);
    // One input as typed, from text as a file or the command line gives it;
    // false, with why and nothing changed, for text the key does not take.
    bool set(const QString &key, const QString &text, QString *error = nullptr);
    bool setNumber(const QString &key, double v, QString *error = nullptr);
    bool setFlag(const QString &key, bool on);
    // Both ends of the plotted range at once (zoom and pan).
    void setRange(double start, double end);
    // The thickness for a wanted edge step, the binder for a wanted mu t (the
    // target's amount for a sample without a binder): empty, or why it
    // cannot be met (nothing changed then).
    QString solveEdgeStep(double wanted);
    QString solveMuT(double wanted);
    // The fills closest to the wanted absorptions (I0's for I0, It's for It
    // and Iref), as if typed; the chambers' lengths stay.
    void suggestChamberGases();

    // Why inputs read from a file cannot be opened although each key took
    // its value: a filter whose formula is none. Empty when they can.
    QString openProblem(const SampleInputs &inputs) const;
    // A sample file read whole and checked as above, for the window and
    // norvex-calc alike: false, with why ("path: reason"), when it cannot be
    // opened; `inputs` then holds what was read.
    bool readSample(const QString &path, SampleInputs &inputs, QString &error) const;

    // The field texts a saved spectrum's header records.
    const SampleTexts &texts() const { return results().texts; }

private:
    void applyKey(const QString &key);
    void applyFormula(bool target);
    void applyDensity(bool target);
    void fillUnknownWeights();
    void recomputeAtRatio();
    void applyRatio();
    void syncInputs();
    // Works the results out now, or marks them out of date within a Batch.
    void compute();
    void computeNow();
    void computeScan();
    void computeFluorescence();
    void computeChambers();
    void computeTexts();
    // The mu t the results show: just above the calculation point, none
    // where that is outside the data.
    double shownMuT() const;
    const GasTable &gasesAt(double energyKeV, unsigned wanted = kAllGases);

    const XrayDatabase *db;
    const DensTable *densities;
    SampleInputs in;
    SampleCalculator calc;
    FluoCalculator fluo;
    // The formula a kept density belongs to; another formula looks its own up.
    QString targetDensityFor;
    QString binderDensityFor;
    // The phase the table names for each looked-up density, else empty.
    QString targetDensityForm;
    QString binderDensityForm;
    // The chambers' gases at the energy they were last worked out for: those
    // of `gasesKnown` (a sample's chambers hold two or three of the seven).
    double gasEnergy = 0;
    unsigned gasesKnown = 0;
    GasTable gasTable{};
    // Air's molar mass, for the air between sample and detector.
    GasTable gasMasses{};
    unsigned changes = 0;
    bool stale = true;
    int batchDepth = 0;
    std::unique_ptr<Results> res;
};
