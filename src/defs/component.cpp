#include "defs/component.h"

std::vector<ComponentDef> ComponentTable(1);
uint16_t ComponentEnd = 0;
std::vector<ComponentCategory> ComponentCategories;
uint16_t PhaseComponents[3] = {};

uint16_t LoadComponents(std::span<ComponentDef>) { return 0; }
uint16_t ReadComponents(std::FILE*, std::span<ComponentDef>) { return 0; }
uint16_t LoadComponentTable() { return 0; }
bool FindPhaseComponents() { return false; }
int BuildComponentCategories() { return 1; }

const ComponentDef& ComponentRow(size_t index) {
    return index < ComponentTable.size() ? ComponentTable[index] : ComponentTable[0];
}

const char* ComponentName(size_t index) {
    const ComponentDef& row = ComponentRow(index);
    return row.displayName.empty() ? "Unknown" : row.displayName.c_str();
}
