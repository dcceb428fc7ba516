// The sound device the mixer plays on: SDL's sound output on Windows. The
// Linux game plays through OpenAL Soft instead, so the mixer built there
// (for its tests, which record to a file) has no device.
#pragma once

#include "audio/mixer.h"

// Opens the default device, which from then on takes the mixer's frames on
// a thread of its own. False, after listing the devices there are, when none opens.
bool OpenDeviceOutput(Mixer& mixer);
// Stops the device; nothing when none is open.
void CloseDeviceOutput();
