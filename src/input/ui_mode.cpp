/*
 * Holds the shared UI mode, which starts in play mode.
 */
#include "input/ui_mode.h"

Relaxed<uint8_t> UiMode{UiPlay};

void ResetUiMode() { UiMode = UiPlay; }
