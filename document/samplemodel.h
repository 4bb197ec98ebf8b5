#pragma once

#include "document/sampledocument.h"

#include <QObject>

#include <utility>
#include <vector>

// The sample document for views: every change goes through here and is
// announced once, with what it touched (SampleDocument::Change bits).
class SampleModel : public QObject {
    Q_OBJECT
public:
    SampleModel(const XrayDatabase &db, const DensTable *densities, QObject *parent = nullptr);

    const SampleDocument &document() const { return doc; }
    const SampleInputs &inputs() const { return doc.inputs(); }
    const Results &results() const { return doc.results(); }

    void load(const SampleInputs &inputs);
    bool set(const QString &key, const QString &text, QString *error = nullptr);
    bool setNumber(const QString &key, double v, QString *error = nullptr);
    bool setFlag(const QString &key, bool on);
    // Several keys as one edit (a button filling a row), announced once;
    // false, with why, at the first text refused (those before it stay).
    bool setAll(const std::vector<std::pair<QString, QString>> &keyTexts, QString *error = nullptr);
    void setRange(double start, double end);
    // Within changed(): the change is the plot's range moved (zoom, pan),
    // not an input typed.
    bool movingRange() const { return ranging; }
    QString solveEdgeStep(double wanted);
    QString solveMuT(double wanted);
    void suggestChamberGases();

signals:
    void changed(unsigned changes);

private:
    SampleDocument doc;
    bool ranging = false;
};
