#include "support/window_close.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool HasTitle(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    const bool same = XFetchName(display, window, &name) && name != nullptr && title == name;
    if (name) XFree(name);
    return same;
}

}  // namespace

void SendWindowClose(void* connection, unsigned long window) {
    Display* display = static_cast<Display*>(connection);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

bool CloseWindowsTitled(const std::string& displayName, const std::string& title) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            if (!HasTitle(display, children[i], title)) continue;
            SendWindowClose(display, children[i]);
            found = true;
        }
        if (children) XFree(children);
    }
    XFlush(display);
    XCloseDisplay(display);
    return found;
}
