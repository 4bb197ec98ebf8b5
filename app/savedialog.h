#pragma once

#include <QString>

class QWidget;

// Asks where to save: a name typed without a suffix gets `suffix`, and the
// question whether to replace an existing file is about that full name
// ("keep" asks about keep.norvex). Empty when the user cancels.
QString askSavePath(QWidget *parent, const QString &title, const QString &filter, const QString &suffix);
