// The bindable controls as one table of actions: their names, the key or
// mouse button each is bound to (the controls section of the options), the
// names of keys and buttons, conflicts, and the wait for a press that binds
// one. The Controls tab shows and changes them. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "defs/options.h"

// Actions by their row in kControlOptions.
constexpr int kActionCount = kControlOptionCount;
// No action is waiting for its new key.
constexpr int kNoAction = -1;

// The interface text that names an action.
int ActionTextNumber(int action);
// The action whose key in the options is this ("MainMouse"), or kNoAction.
int ActionOfOptionKey(const std::string& key);
// The key or button code an action is bound to, and its default.
int32_t ActionCode(int action);
int32_t DefaultActionCode(int action);
void BindAction(int action, int32_t code);
// Every action back to its default.
void ResetBindings();
// Whether another action is bound to the same code.
bool ActionConflicts(int action);

// Whether a key or button code is bound to placing, removing or picking
// (MainMouse, SecondaryMouse, ThirdMouse), which the button handler serves.
bool BoundToButtonAction(int32_t code);

// A short name for a key or mouse-button code ("W", "Space", "F11",
// "Left mouse"); "Key N" for codes without one.
std::string ControlName(int32_t code);

// The action whose new key the next press binds, or kNoAction.
int RebindingAction();
void StartRebinding(int action);
// A press while an action waits: Escape cancels, any other key or button
// binds it. Answers whether the press was taken.
bool TakeRebindingPress(int32_t code);
