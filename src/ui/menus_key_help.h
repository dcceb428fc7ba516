// The key help page of the menu: every bindable action with the key or
// button bound to it now, and the building tools with their keys. H opens it
// from play and closes it again; the main menu has a button for it.
#pragma once

constexpr unsigned char ScreenKeyHelp = 16;
// The fixed key that opens and closes the page.
constexpr int kKeyHelp = 'H';
// The tool lines, interface texts kFirstToolHelpText on.
constexpr int kToolHelpLines = 12;

void BuildKeyHelp();
