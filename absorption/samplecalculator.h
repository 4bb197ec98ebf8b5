#pragma once

#include "absorption/composition.h"
#include "absorption/sample.h"

#include <QString>

class XrayDatabase;

// The tablet (or film on a base) as the user edits it: one step per quantity
// the user can type, each keeping the others consistent. The window and the
// command-line calculator both drive it, so they give the same numbers.
class SampleCalculator {
public:
    explicit SampleCalculator(const XrayDatabase &db) : db(&db) {}
    const XrayDatabase &database() const { return *db; }

    Composition target;
    Composition binder;
    SampleState sample;
    double calcPointE = 0; // keV
    QString targetDisplay; // the parser's text for the last target formula
    QString binderDisplay;

    // A new target formula with the mol % the form shows; false when it parses
    // to the formula already in place, which leaves everything as it was.
    bool setTargetFormula(const QString &formula, double molPercent);
    void setBinderFormula(const QString &formula, double molPercent);

    // mol % -> wt % and the reverse; false (nothing changed) unless target and
    // binder are both valid.
    bool molToWeightPercent(double molPercent);
    bool weightToMolPercent(double weightPercent);
    // Weights from ratio, densities, thickness and diameter; false without a
    // valid target.
    bool recomputeWeights();
    // Ratios and thickness from the weights; false without a valid target.
    bool recomputeFromWeights();
    // A film's base for the ratio in place, at the film's weight; false
    // without a valid target.
    bool recomputeBaseFromRatio();

    // Calculation point on edge `edge` (K, LI, ...) of target term `term`;
    // false when there is no such term or the element lacks the edge.
    bool selectEdge(int term, int edge);
    // Whether term `term` has edge `edge` where the cross sections are known
    // (kDataLowKeV to kDataHighKeV): below, they are extrapolated into
    // nonsense (H K at 0.0136 keV steps down by 20 000). No other edge is
    // ever selected.
    bool usableEdge(int term, int edge) const;
    // The first term with a usable edge `edge`, the default calculation
    // point of a new target; -1 when none has it.
    int firstTermWithEdge(int edge) const;

    // The thickness for a wanted edge step at the calculation point, at fixed
    // ratio; false when the sample has no edge step there.
    bool applyWantedEdgeStep(double wanted);
    // The binder weight for a wanted mu t just above the calculation point, at
    // fixed target weight; false when the target alone absorbs more. Without
    // a binder, the target's amount (thickness and weight) for it.
    bool applyWantedMuT(double wanted);
    // Both refuse, changing nothing, whatever the checks below refuse.
    // Why a wanted value cannot be met with this sample, for the user; empty
    // when it can.
    QString wantedEdgeStepProblem(double wanted) const;
    QString wantedMuTProblem(double wanted) const;

    // Through the whole sample: a film's two layers add.
    double muT(double energyKeV) const;
    double muTAbove() const { return muT(calcPointE + kEdgeOffset); }
    // The target weight (g) alone that gives a mu t just above the edge:
    // mu/rho and the area are all it needs, no density.
    double weightForMuT(double wanted) const;
    // The step of the target across the calculation point: a film's own, the
    // base below it being background; a tablet's whole mixture.
    double edgeStep() const;
    double volumeCm3() const; // both layers of a film
    double totalWeight() const; // g; an invalid binder weighs nothing

    // mu t is read this far (keV) on either side of the calculation point.
    static constexpr double kEdgeOffset = 0.0001;

private:
    const XrayDatabase *db;
};
