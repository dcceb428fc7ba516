#include "ui/text_entry_line.h"

TextEntryLine TextEntry = {};
