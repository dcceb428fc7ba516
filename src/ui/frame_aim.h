// The aim the frame and the input actions work from.
#pragma once

// The aiming ray of the frame: from GamePlayer through its current ship,
// updating the aim fields. Skipped, answering false, while the ship or the
// player is being changed by another thread.
bool RefreshAim();
