// The background music: slow ambient tracks made of pad chords, a low drone,
// sparse bell notes and a faint wind of noise, all through a long reverb.
#pragma once

#include <cstdint>
#include <vector>

#include "synth.h"

struct TrackPlan {
    const char* name;                      // file name under config/audio/music/
    float seconds;                         // length of the track
    float chordSeconds;                    // how long each chord holds
    std::vector<std::vector<int>> chords;  // MIDI notes, played in turn
    std::vector<int> bellNotes;            // MIDI notes the bells choose from
    float bellGapMin, bellGapMax;          // pause between bell notes, seconds
    int droneNote;                         // MIDI note of the drone
    uint32_t seed;                         // the track's own random stream
};

const std::vector<TrackPlan>& MusicTracks();

// Renders a plan into two channels of equal length.
void RenderTrack(const TrackPlan& plan, Samples& left, Samples& right);
