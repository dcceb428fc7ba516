// Encodes float samples to an Ogg Vorbis file with libvorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

// One Samples per channel, all the same length. The file is written beside
// its final name and renamed into place, so a reader (or a second build tree
// writing the same file) never sees half a file. Returns false on failure.
bool WriteOggVorbis(const std::string& path, const std::vector<Samples>& channels, float quality, uint32_t serial);
