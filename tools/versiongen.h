#pragma once

#include <string>

namespace refgen {

// The text of DataVersion.txt: the xraylib release the generator was built
// against, so that a number can be traced to the data behind it.
std::string dataVersionText();

// Writes DataVersion.txt into outDir; false when it cannot be written.
bool writeDataVersion(const std::string &outDir);

} // namespace refgen
