// The sound table on the game's own mixer (the Windows output): effects
// decoded whole at start-up, the music decoded on a thread of its own in
// chunks of 2.5 s, three of them ahead at a song's start, and the mix going
// to the sound device or, when QUARNEL_SOUND_RECORDING names a file, into
// that wave file instead.
#pragma once

#include "audio/mixer.h"

// The mixer of the open output; its own lock guards it.
extern Mixer SoundMixer;
