// Any yield-curve file: the load writes only inside the array it is given
// (AddressSanitizer watches its ends) and leaves finite numbers there.
#include "refdata/yieldcurve.h"

#include "fuzzinput.h"

#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeInputFile(data, size);
    // The size the main window passes; a heap block of exactly that size.
    const int count = 130;
    std::vector<double> values(count, -1.0);
    loadYieldCurve(values.data(), count, path);
    for (double v : values)
        FUZZ_CHECK(std::isfinite(v));
    return 0;
}
