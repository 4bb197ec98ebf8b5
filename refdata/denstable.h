#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>

// Densities of materials: the shipped table and the user's "Dens.dat" in the
// working directory, to which every confirmed density is appended.
class DensTable : public QObject {
    Q_OBJECT
public:
    DensTable(); // loads ":Dens0.dat", then "Dens.dat"

    void load(const QString &path);
    // False when the line could not be written; appendFailure() says why.
    bool append(const QString &name, const QString &density);
    // Why the last append failed, in the user's language.
    QString appendFailure() const { return failure; }

    // The density last recorded for a material: this run's entries, then
    // "Dens.dat", then the shipped table, which also holds every element's
    // own density. `source` names the file; false when nothing matches.
    bool lookup(const QString &name, double &density, QString &source) const;

    QVector<QStringList> rows;

private:
    int shippedRows = 0;
    QVector<QStringList> appended; // this run's entries, also in "Dens.dat"
    QString failure;
};
