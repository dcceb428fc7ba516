// Diagnostic print of one block and its side data on standard output.
#pragma once

struct Ship;

void DumpBlock(Ship& ship, int x, int y, int z);
