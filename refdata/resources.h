#pragma once

// Registers the compiled-in data files; they live in a static library, so
// every executable that needs them calls this once before reading them.
void initNorvexResources();
