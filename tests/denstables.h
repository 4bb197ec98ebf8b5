#pragma once

#include "refdata/denstable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A test starts without density tables of its own: neither "Dens.dat" in the
// working directory nor the per-user table, with its folder. False, and
// nothing removed, when the per-user table is not in the test's home
// (testhome.cpp): a user's own table is never touched.
inline bool removeDensityTables()
{
    const QString user = DensTable::userTablePath();
    if (!user.startsWith(QDir::tempPath() + QStringLiteral("/norvex-test-home-")))
        return false;
    QFile::remove(QStringLiteral("Dens.dat"));
    return QDir(QFileInfo(user).absolutePath()).removeRecursively();
}
