// The five settings tabs (screens 7 to 11): toggles and sliders over the
// options, a reset for the graphics settings, and the done button that
// writes the options file and returns to play. While a tab is shown the menu
// cannot be toggled. Main thread.
#pragma once

#include <cstdint>

// Builds settings tab `screen` (ScreenGraphicsTab to ScreenAdvancedTab).
void BuildSettingsTab(uint8_t screen);
