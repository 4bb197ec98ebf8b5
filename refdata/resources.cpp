#include "refdata/resources.h"

#include <QtGlobal>

void initNorvexResources()
{
    Q_INIT_RESOURCE(norvex);
    Q_INIT_RESOURCE(norvex_translations);
}
