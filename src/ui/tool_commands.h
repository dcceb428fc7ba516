// The key commands of the building tools: undo and redo, the mirror planes,
// using the aimed block (E), copy and paste. Main thread, key handler.
#pragma once

// Acts on a pressed key in play mode; false when the key is not a tool's.
bool ToolKey(int key);
