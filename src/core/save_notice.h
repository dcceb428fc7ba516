// What the player must see about saves: every file whose last save failed,
// with the reason, until a save of that file works again; and a ship that
// loaded blocks no checksum vouches for, or from a file cut short. The HUD
// shows them; saves on any thread write them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SaveFailure {
    std::string path;    // the file that was not saved
    std::string reason;  // why, in the system's words
};

// What the load of this session's ship left to tell.
enum class LoadNote : uint8_t {
    None,
    Suspect,  // blocks of a member that failed its checksum were loaded
    Cut,      // the file had lost its end; what it held was loaded
};

// Saves run on the save worker and on the main thread; the HUD reads here.
struct SaveNotices {
    std::mutex lock;
    std::vector<SaveFailure> failures;  // oldest first, one per path
    LoadNote load = LoadNote::None;     // about the ship loaded this session
    std::string loadPath;               // the file it came from
    std::atomic<uint32_t> changes{0};   // counts every change, for a redraw
};
extern SaveNotices GameSaveNotices;

// A save of path failed for that reason ("No space left on device", ...).
void NoteSaveFailed(const std::string& path, const std::string& reason);
// A save of path worked: its failure is no longer shown.
void NoteSaveDone(const std::string& path);
// What the ship's load left to tell, for the rest of the session.
void NoteShipLoad(LoadNote note, const std::string& path);

// The failures, newest first.
std::vector<SaveFailure> SaveFailures();
// The last failure of path, empty when its last save worked.
std::string SaveFailureOf(const std::string& path);
// The load note and its file.
LoadNote ShipLoadNote(std::string& path);
// Grows with every change of the notices.
uint32_t SaveNoticeChanges();

// Back to no notices.
void ResetSaveNotices();
