#pragma once

#include "absorption/composition.h"
#include "refdata/xraydatabase.h"

// A material from its formula, as the form builds it; the tests' one way.
inline Composition composition(const XrayDatabase &db, const char *formula)
{
    Composition c;
    c.buildFromFormula(QString::fromLatin1(formula), db);
    return c;
}
