#pragma once

// True when the Japanese interface is wanted: Japanese unless the last of the
// options "-j" / "-e" is "-e", or argument 0 (the program path) contains the
// English-edition marker "Norvexe".
bool japaneseWanted(int argc, const char *const *argv);
