#include "ui/input_state.h"

InputState Input;
Relaxed<uint8_t> DebugBlocks{0};
