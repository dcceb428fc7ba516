#include "defs/language.h"

std::array<std::string, kInterfaceTextCapacity> InterfaceTexts;

int LoadLanguage() { return 0; }
int ReadLanguage(std::FILE*) { return 0; }

const char* InterfaceText(int number) {
    return number >= 0 && number < kInterfaceTextCapacity ? InterfaceTexts[number].c_str() : "";
}
