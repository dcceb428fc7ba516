// The buttons' actions: what a press or release does once the input
// handler's entry has resolved its code to a button action (placing,
// removing or picking, or a menu click; a key bound to one counts here).
#pragma once

// A press (action 1) or release (0): a menu click in menu mode, placing,
// removing, picking, box drags, selections and pasting in play.
void RunButtonAction(int button, int action);
