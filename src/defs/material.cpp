#include "defs/material.h"

std::vector<MaterialDef> MaterialTable(1);
uint8_t MaterialEnd = 0;
std::vector<MaterialCategory> MaterialCategories;

uint8_t LoadMaterials(std::span<MaterialDef>) { return 0; }
uint8_t ReadMaterials(std::FILE*, std::span<MaterialDef>) { return 0; }
uint8_t LoadMaterialTable() { return 0; }
int BuildMaterialCategories() { return 0; }

const MaterialDef& MaterialRow(size_t index) {
    return index < MaterialTable.size() ? MaterialTable[index] : MaterialTable[0];
}

const char* MaterialName(size_t index) {
    const MaterialDef& row = MaterialRow(index);
    return row.displayName.empty() ? "Unknown" : row.displayName.c_str();
}
