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
    void append(const QString &name, const QString &density);

    QVector<QStringList> rows;
};
