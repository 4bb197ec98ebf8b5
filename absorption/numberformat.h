#pragma once

#include <QString>

// Number formats shared by the window, norvex-calc and the files: computed
// results get 3 significant digits, typed values and file columns 6, the
// calculation point 4 decimals.
QString formatResult(double v);
QString formatTyped(double v);
QString formatEnergy(double v);
