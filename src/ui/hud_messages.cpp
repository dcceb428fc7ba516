#include "ui/hud_messages.h"

#include <utility>

#include "render/frame.h"

HudMessages Messages;

void ResetHudMessages() { Messages = HudMessages{}; }

void AddHudMessage(const std::string& text, double now) {
    for (int i = kHudMessageLines - 1; i > 0; --i) {
        Messages.lines[i] = std::move(Messages.lines[i - 1]);
        Messages.at[i] = Messages.at[i - 1];
    }
    Messages.lines[0] = text;
    Messages.at[0] = now;
    RequestRedraw();
}

int ShownHudMessages(double now, bool entryOpen) {
    if (entryOpen) return kHudMessageLines;
    int shown = 0;
    while (shown < kHudMessageLines && Messages.at[shown] > 0 && now - Messages.at[shown] < kHudMessageSeconds) ++shown;
    return shown;
}
