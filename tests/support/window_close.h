// Closes a window the way a window manager does when the player clicks its
// close button. Kept apart: the X headers' macros clash with the test
// framework's names, so the X types stay out of this header.
#pragma once

#include <string>

// Sends the close message to the window on the open display connection
// (an X Display* and Window).
void SendWindowClose(void* display, unsigned long window);

// Sends the close message to every top-level window on the display whose
// title is `title`; false when none was found.
bool CloseWindowsTitled(const std::string& display, const std::string& title);
