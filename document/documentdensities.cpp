// The sample's densities: typed, brought by a file, or looked up for the
// formula in place.
#include "document/sampledocument.h"

#include "absorption/formula.h"
#include "refdata/denstable.h"
#include "refdata/numbers.h"
#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"

#include <QRegularExpression>

using norvex::kNaN;

QString densitySourceName(DensitySource s)
{
    switch (s) {
    case DensitySource::Typed:
        return QStringLiteral("typed");
    case DensitySource::UserTable:
        return QStringLiteral("Dens.dat");
    case DensitySource::Shipped:
        return QStringLiteral("shipped");
    case DensitySource::Element:
        return QStringLiteral("element");
    case DensitySource::None:
        break;
    }
    return QStringLiteral("none");
}

bool densitySourceFromName(const QString &name, DensitySource &s)
{
    for (DensitySource d : {DensitySource::None, DensitySource::Typed, DensitySource::UserTable,
                            DensitySource::Shipped, DensitySource::Element}) {
        if (densitySourceName(d) == name) {
            s = d;
            return true;
        }
    }
    return false;
}

// The density of the formula in place: the one kept for it (typed, or
// brought by a file), else the user's table, the shipped one, the element's.
void SampleDocument::applyDensity(bool target)
{
    const QString formula = (target ? in.target : in.binder).trimmed();
    QString &keptFor = target ? targetDensityFor : binderDensityFor;
    double &value = target ? in.targetDensity : in.binderDensity;
    QString &sourceName = target ? in.targetDensitySource : in.binderDensitySource;
    QString &form = target ? targetDensityForm : binderDensityForm;
    DensitySource source = DensitySource::None;
    densitySourceFromName(sourceName, source);
    bool keptZero = false;
    if (source != DensitySource::None && (keptFor == formula || keptFor.isEmpty())) {
        // Kept for this formula; a density of 0 (a file's) is none, and
        // stays none rather than being looked up.
        keptZero = !(value > 0);
    } else {
        source = DensitySource::None;
        value = 0;
        form.clear();
        QString file;
        double v = 0;
        static const QRegularExpression symbol(QStringLiteral("^[A-Z][a-z]?$"));
        const bool element = symbol.match(formula).hasMatch();
        // As typed, else as the tables write it ("CuSO4.5H2O" is CuSO4·5H2O).
        const QString written = tableFormula(formula);
        if (!formula.isEmpty() && densities
            && (densities->lookup(formula, v, file, &form)
                || (written != formula && densities->lookup(written, v, file, &form)))) {
            value = v;
            source = file.startsWith(QLatin1Char(':'))
                ? (element ? DensitySource::Element : DensitySource::Shipped)
                : DensitySource::UserTable;
        } else if (const Composition &c = target ? calc.target : calc.binder; c.valid && c.terms.size() == 1) {
            const double d = scatteringTable().density(c.terms.front().element->atomicNumber);
            if (d > 0) {
                value = d;
                source = DensitySource::Element;
            }
        }
    }
    keptFor = formula;
    sourceName = densitySourceName(source);
    const bool known = source != DensitySource::None && !keptZero;
    (target ? calc.sample.tgtDens : calc.sample.bndDens) = known ? value : kNaN;
}
