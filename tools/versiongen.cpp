#include "tools/versiongen.h"

#include <filesystem>
#include <fstream>

namespace refgen {

std::string dataVersionText()
{
    // xraylib's headers carry no version; CMake reads it from libxrl.pc.
    return std::string("xraylib ") + NORVEX_XRAYLIB_VERSION + "\n";
}

bool writeDataVersion(const std::string &outDir)
{
    std::ofstream f(std::filesystem::path(outDir) / "DataVersion.txt", std::ios::binary | std::ios::trunc);
    f << dataVersionText();
    return bool(f);
}

} // namespace refgen
