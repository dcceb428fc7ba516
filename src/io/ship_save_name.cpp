/*
 * Maps save names to paths under the saves directory and back; ShipSavePath joins whatever it
 * gets, so callers run PlainSaveName first.
 */
#include "io/ship_save_name.h"

#include <cstring>

#include "core/error_log.h"
#include "core/game_paths.h"

bool PlainSaveName(const char* saveName) {
    // The null test must come first, since the later ones read the string.
    const bool plain =
        saveName != nullptr && saveName[0] != '\0' && saveName[0] != '.' && std::strpbrk(saveName, "/\\:") == nullptr;
    if (!plain) LogWarning("Ship save name is not a plain file name; nothing was read or written");
    return plain;
}

std::string SaveNameOfPath(const char* path) {
    std::string name = path;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t extension = std::strlen(kShipFileExtension);
    // The size test keeps the subtraction from wrapping on short names; "saves/a.sts" gives "a".
    if (name.size() >= extension && name.compare(name.size() - extension, extension, kShipFileExtension) == 0) {
        name.erase(name.size() - extension);
    }
    return name;
}

std::string ShipSavePath(const char* saveName) { return Paths.saves + "/" + saveName + kShipFileExtension; }
