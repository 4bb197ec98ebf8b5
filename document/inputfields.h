#pragma once

#include "fluorescence/countrate.h"
#include "fluorescence/dataexport.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/fxafscheck.h"

struct SampleInputs;

// The fluorescence's own settings as a sample's inputs hold them: the
// physics takes these, never the sample file's schema.

// The fluorescence fields.
FluoFields fluoFields(const SampleInputs &in);
// The count-rate fields.
CountRateFields countRateFields(const SampleInputs &in);
// The angles of beam and detector to the surface.
FxafsGeometry fxafsGeometry(const SampleInputs &in);
