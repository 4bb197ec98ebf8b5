#include "app/language.h"

#include <cstring>

bool japaneseWanted(int argc, const char *const *argv)
{
    bool japanese = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-j") == 0)
            japanese = true;
        else if (std::strcmp(argv[i], "-e") == 0)
            japanese = false;
    }
    if (argc > 0 && argv[0] && std::strstr(argv[0], "Norvexe"))
        japanese = false;
    return japanese;
}
