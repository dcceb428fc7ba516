#include "ui/menus_key_help.h"

#include <string>

#include "defs/language.h"
#include "render/gui_images.h"
#include "ui/key_bindings.h"
#include "ui/menu_state.h"
#include "ui/tutorial.h"
#include "ui/widgets.h"

namespace {

constexpr int kTopLine = 380;
constexpr int kLineStep = 44;

// A plain label of any length: AddWidget leaves out one-character texts ("W").
void AddText(const std::string& text, int x, int y) {
    if (AddWidget(GuiPlainLabel, 0, "", static_cast<int16_t>(x), static_cast<int16_t>(y), nullptr, kOwnIndexArgument))
        SetWidgetLabel(Widgets.count - 1, text.c_str());
}

void Back(int32_t) { BuildMainMenu(); }

}  // namespace

// Left the actions with what is bound to them now, right the tools, whose
// lines name the player's own buttons.
void BuildKeyHelp() {
    ClearWidgets();
    Menu.screen = ScreenKeyHelp;
    AddWidget(GuiPlainLabel, TextKeyHelpTitle, "", 0, 470, nullptr, kOwnIndexArgument);
    for (int action = 0; action < kActionCount; ++action) {
        const int y = kTopLine - kLineStep * action;
        AddText(InterfaceText(ActionTextNumber(action)), -720, y);
        AddText(ControlName(ActionCode(action)), -400, y);
    }
    AddText(InterfaceTextOr(TextBuildingTools, "Building tools"), 420, kTopLine);
    for (int line = 0; line < kToolHelpLines; ++line) {
        AddText(NameBoundControls(InterfaceText(TextFirstToolHelp + line)), 420, kTopLine - kLineStep * (line + 1));
    }
    AddWidget(GuiButton, 0, InterfaceTextOr(TextBack, "Back"), 420, -400, Back, 0);
}
