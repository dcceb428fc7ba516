/*
 * Plays the jet sounds as a small state machine: a start sound, a loop while the jets are on, and
 * a stop sound. UpdateThrusterSound decides whether the jets count as on and hands the time to
 * JetsOn or JetsOff, which move Sound.thrusterState along. A timed change waits until now has
 * passed thrusterTime.
 */
#include "audio/sound_local.h"

namespace {

// The start sound plays this long before the loop takes over.
constexpr double JetStartSeconds = 0.5;

void StartLoop() {
    StopSourceLocked(JetStartSound);
    PlaySourceLocked(JetLoopSound);
    Sound.thrusterState = ThrusterRunning;
}

void PlayStop() {
    StopSourceLocked(JetStartSound);
    StopSourceLocked(JetLoopSound);
    // ALURE refuses a source still in its play list, so the stop sound is stopped before it is
    // started again.
    StopSourceLocked(JetStopSound);
    PlaySourceLocked(JetStopSound);
    Sound.thrusterState = ThrusterIdle;
    Sound.thrusterTime = 0;
}

void JetsOn(double now) {
    switch (Sound.thrusterState) {
        case ThrusterIdle:
            PlaySourceLocked(JetStartSound);
            Sound.thrusterState = ThrusterStarting;
            Sound.thrusterTime = now + JetStartSeconds;
            break;
        case ThrusterStarting:
            if (now > Sound.thrusterTime) StartLoop();
            break;
        case ThrusterStopping:
            // Jets back on while stopping still get the stop sound first; the update after that
            // starts them from idle.
            if (now > Sound.thrusterTime) PlayStop();
            break;
        default: break;
    }
}

void JetsOff(double now) {
    switch (Sound.thrusterState) {
        case ThrusterStarting:
            if (now > Sound.thrusterTime) {
                StartLoop();
                // and at once on to stopping, as from running
                Sound.thrusterState = ThrusterStopping;
                Sound.thrusterTime = now - 0.2;
            } else {
                // Released during the start sound: the stop sound follows at the next update.
                Sound.thrusterTime = Sound.thrusterTime - 0.6;
                // The limit is now past: started at 10.0 it was 10.5 and becomes 9.9.
                Sound.thrusterState = ThrusterStopping;
            }
            break;
        case ThrusterRunning:
            Sound.thrusterState = ThrusterStopping;
            Sound.thrusterTime = now - 0.2;
            break;
        case ThrusterStopping:
            if (now > Sound.thrusterTime) PlayStop();
            break;
        default: break;
    }
}

}  // namespace

void ResetThrusterSound() {
    std::lock_guard<std::mutex> hold(SoundMutex);
    Sound.thrusterState = ThrusterIdle;
    Sound.thrusterTime = 0;
}

void UpdateThrusterSound(double now, bool moving, uint8_t dampeningMode, int32_t speed, float thrustLevel) {
    std::lock_guard<std::mutex> hold(SoundMutex);
    if (Sound.soundOff) return;
    // Gain follows the thrust only while moving, so the stop sound keeps the last level; a
    // thrustLevel of 90 gives 0.5 before the sound volume.
    if (moving) {
        const float gain = thrustLevel * (1.0f / 180.0f);
        SetSourceGainLocked(JetStartSound, gain);
        SetSourceGainLocked(JetLoopSound, gain);
        SetSourceGainLocked(JetStopSound, gain);
    }
    const bool jetsOn = moving || ((dampeningMode == 1 || dampeningMode == 2) && speed != 0);
    if (jetsOn) {
        JetsOn(now);
    } else {
        JetsOff(now);
    }
}
