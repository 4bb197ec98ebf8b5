#include "absorption/numberformat.h"

QString formatResult(double v)
{
    return QString::number(v, 'g', 3);
}

QString formatTyped(double v)
{
    return QString::number(v, 'g', 6);
}

QString formatEnergy(double v)
{
    return QString::number(v, 'f', 4);
}
