// The keys' actions: what a key press or release does once the input
// handler's entry has resolved its code to a key (a mouse button bound to
// no button action counts as a key here).
#pragma once

// A press (action 1) or release (0): in the text-entry line, the block
// menu's filter, the menus, movement, the bound commands, the tool keys and
// the function keys.
void RunKeyAction(int key, int action);
