#pragma once

#include "refdata/xraydatabase.h"

#include <QByteArrayList>
#include <QTemporaryFile>

// Loads a small X-ray table written from element rows ("Sym,Z,weight,K edge,
// K wavelength,C1,D1,...", the fixed columns of the shipped table), so tests
// know every number the calculations read.
inline bool loadFixture(XrayDatabase &db, const QByteArrayList &rows)
{
    QTemporaryFile f;
    if (!f.open())
        return false;
    f.write(rows.join("\r\n") + "\r\n");
    f.close();
    return db.loadFrom(f.fileName());
}

// Weights as in a classic table, so that formula examples come out digit for
// digit; no absorption data.
inline QByteArrayList formulaElements()
{
    return {"H,1,1.00794", "C,6,12.011",   "N,7,14.0067", "O,8,15.9994", "Si,14,28.0855", "S,16,32.066", "Na,11,22.98977", "Cl,17,35.453",
            "Ar,18,39.948", "K,19,39.0983", "Ca,20,40.078", "Fe,26,55.847"};
}
