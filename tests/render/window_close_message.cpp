#include "window_close_message.h"

#include "support/window_close.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

void SendCloseMessage(GLFWwindow* glfwWindow) {
    Display* display = glfwGetX11Display();
    SendWindowClose(display, glfwGetX11Window(glfwWindow));
    XFlush(display);
}
