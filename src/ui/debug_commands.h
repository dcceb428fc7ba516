// The maintenance and test commands of the function keys, on the player's
// current ship. Main thread.
#pragma once

// Ctrl+F2: removes the aimed block and throws 300 x ExplosionScale loose
// voxels of its colour around it.
void TestExplosion();
// F5: walks the view ray 16 blocks, marking each cell green before its test
// and red after it; "Found one" at the first block.
void TestRay();
// F7 and F8: moves both scruffiness values by step (within 0.1 and 0.95)
// and lets the voxel pass rebuild the ship's colours.
void ChangeScruffiness(float step);
// F9: the aimed block's side data on standard output.
void DumpAimedBlock();
// F12: empties and rebuilds the ship's lights and caches (with Left Control
// also every block's cache at once); answers false while the 5 s cooldown
// after the last rebuild runs.
bool RebuildCaches(double now);
