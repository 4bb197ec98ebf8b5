#include "document/samplemodel.h"

SampleModel::SampleModel(const XrayDatabase &db, const DensTable *densities, QObject *parent)
    : QObject(parent), doc(db, densities)
{
}

void SampleModel::load(const SampleInputs &inputs)
{
    doc.load(inputs);
    emit changed(doc.lastChanges());
}

bool SampleModel::set(const QString &key, const QString &text, QString *error)
{
    if (!doc.set(key, text, error))
        return false;
    emit changed(doc.lastChanges());
    return true;
}

bool SampleModel::setNumber(const QString &key, double v, QString *error)
{
    if (!doc.setNumber(key, v, error))
        return false;
    emit changed(doc.lastChanges());
    return true;
}

bool SampleModel::setFlag(const QString &key, bool on)
{
    if (!doc.setFlag(key, on))
        return false;
    emit changed(doc.lastChanges());
    return true;
}

bool SampleModel::setAll(const std::vector<std::pair<QString, QString>> &keyTexts, QString *error)
{
    bool all = true;
    {
        const SampleDocument::Batch batch(doc);
        for (const auto &[key, text] : keyTexts)
            if (!(all = doc.set(key, text, error)))
                break;
    }
    emit changed(doc.lastChanges());
    return all;
}

void SampleModel::setRange(double start, double end)
{
    doc.setRange(start, end);
    ranging = true;
    emit changed(doc.lastChanges());
    ranging = false;
}

QString SampleModel::solveEdgeStep(double wanted)
{
    const QString why = doc.solveEdgeStep(wanted);
    emit changed(doc.lastChanges());
    return why;
}

QString SampleModel::solveMuT(double wanted)
{
    const QString why = doc.solveMuT(wanted);
    emit changed(doc.lastChanges());
    return why;
}

void SampleModel::suggestChamberGases()
{
    doc.suggestChamberGases();
    emit changed(doc.lastChanges());
}
