// What the player must see about saves: every file whose last save failed,
// with the reason, until a save of that file works again; and a ship that
// loaded blocks no checksum vouches for. The HUD shows these lines; saves on
// any thread write them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct SaveFailure {
    std::string path;    // the file that was not saved
    std::string reason;  // why, in the system's words
};

// Saves run on the save worker and on the main thread; the HUD reads here.
struct SaveNotices {
    std::mutex lock;
    std::vector<SaveFailure> failures;  // oldest first, one per path
    std::string loadWarning;            // about the ship loaded this session
};
extern SaveNotices GameSaveNotices;

// A save of path failed for that reason ("No space left on device", ...).
void NoteSaveFailed(const std::string& path, const std::string& reason);
// A save of path worked: its failure is no longer shown.
void NoteSaveDone(const std::string& path);
// A warning about the loaded ship, shown for the rest of the session.
void NoteShipLoadWarning(const std::string& text);

// The lines to show, the newest failure first, then the load warning; empty
// when every save worked.
std::vector<std::string> SaveNoticeLines();
// The last failure of path, empty when its last save worked.
std::string SaveFailureOf(const std::string& path);

// Back to no notices.
void ResetSaveNotices();
