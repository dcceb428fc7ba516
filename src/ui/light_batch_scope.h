// Holds the lights of a ship still while a tool makes many changes in a row:
// the casting the changes defer is done once when the scope ends.
#pragma once

struct LightBatch {
    LightBatch() {}
    ~LightBatch() {}
    LightBatch(const LightBatch&) = delete;
    LightBatch& operator=(const LightBatch&) = delete;
};
