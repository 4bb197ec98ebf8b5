// Writes Norvex's reference-data files from xraylib:
//   norvex_gen_refdata <output folder>     (the repository keeps them in resources/)
#include "tools/refgen.h"
#include "tools/versiongen.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    if (!refgen::writeReferenceData(argv[1]) || !refgen::writeDataVersion(argv[1])) {
        std::fprintf(stderr, "cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
