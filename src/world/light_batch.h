// Relighting many changed cells at once: the batches of the building tools
// and the lighting of a whole ship.
#pragma once

struct Ship;

// Light batches, for tools that change many blocks in one step: between
// BeginLightBatch and the matching EndLightBatch, PlaceBlock and RemoveBlock
// leave the lighting alone and note the cells they change; the outermost end
// casts every light that reaches a changed cell once, which gives the lists
// that changing the cells one by one gives: the same entries, in another
// order; where more than twelve lights reach a block, which ones stay
// depends on the order either way (without shadows the batch keeps the
// twelve nearest). The lights are worked on several threads. Batches nest.
// The caller must not hold WorldLock; the ...Locked form is for one who does.
void BeginLightBatch();
void EndLightBatch();
void EndLightBatchLocked();
// Ends a batch as EndLightBatchLocked does, but the outermost end forgets
// the changed cells instead of lighting them: for a copy of the world that
// is never drawn (a headless bot's), which needs the blocks, not their light.
void EndUnlitBatchLocked();
// For PlaceBlock and RemoveBlock, under WorldLock: true while a batch is
// open, and the note of one changed cell.
bool LightBatchOpen();
void NoteLightChange(Ship& ship, int x, int y, int z);

// Casts every light source of the ship at once, as the end of a light batch
// that changed every one of them does (above), replacing any entries they
// gave before. The caller holds WorldLock or owns the ship alone.
void LightAll(Ship& ship);
