#pragma once

// Painting can leave the upper halves of the x86 vector registers in use
// (wide code that does not clear them on return); plain SSE arithmetic
// afterwards then runs several times slower until they are cleared. Called
// where number crunching follows painting. Does nothing elsewhere.
void clearUpperVectorState();
