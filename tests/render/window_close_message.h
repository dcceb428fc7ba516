// Sends the close message a window manager sends when the player clicks the
// window's close button. Kept apart: the X headers' macros clash with the
// test framework's names.
#pragma once

struct GLFWwindow;

void SendCloseMessage(GLFWwindow* window);
