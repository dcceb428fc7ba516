// The four process-wide locks. Wherever two are held together, WorldLock is
// taken first, or the second one is only tried (the movement steps hold
// MotionLock and try WorldLock); no code holds two of the other three at once.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/relaxed.h"

// The ship list and block trees against structural change.
extern std::mutex WorldLock;
// TempUnstable marks and the ActiveCounts that follow them.
extern std::mutex ActiveListLock;
// Ship and player motion and the current-ship index.
extern std::mutex MotionLock;
// The hand-over of the visible-voxel lists to the GPU upload.
extern std::mutex GpuLinkLock;

// Set by the close handler, quit actions and SIGINT/SIGTERM; ends every loop.
extern Relaxed<uint8_t> QuitFlag;
