// Recounting a ship's summary (size, box, mass, centre) from its blocks. The
// record belongs to the ship (ship.h), whose block changes keep its count and
// box current between recounts; the recount removes a block, so it sits above
// block access.
#pragma once

struct Ship;

// Recomputes and stores the ship's summary, first removing any block at
// (0, 0, 0). SummariseShip takes WorldLock for that removal;
// SummariseShipLocked is for callers that already hold it.
bool SummariseShip(Ship& ship);
bool SummariseShipLocked(Ship& ship);
