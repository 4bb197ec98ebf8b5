#pragma once

#include <QString>

#include <optional>

// What both programs say about themselves, before any window or display:
// the version, the data's origin, the window program's usage. The compiled-in
// resources must be registered first (initNorvexResources).

// CMake's project version.
QString norvexVersion();
// The xraylib release the shipped reference data was generated from, as the
// generator recorded it; empty when none is recorded.
QString dataXraylibVersion();
// The text of --version: "<program> <version>", then the data's origin.
QString versionText(const QString &program);
// The text of norvex --help; its man page is made from it.
QString windowUsage();
// Answers --version, --help or -h among norvex's arguments on standard
// output: the exit status, or nothing when none was asked for.
std::optional<int> answerWindowInfoOption(int argc, const char *const *argv);
