#include "core/save_notice.h"

#include <algorithm>

SaveNotices GameSaveNotices;

// Removes path's failure; true when there was one.
static bool Forget(std::vector<SaveFailure>& failures, const std::string& path) {
    const auto kept = std::remove_if(failures.begin(), failures.end(),
                                     [&path](const SaveFailure& failure) { return failure.path == path; });
    const bool found = kept != failures.end();
    failures.erase(kept, failures.end());
    return found;
}

void NoteSaveFailed(const std::string& path, const std::string& reason) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    Forget(GameSaveNotices.failures, path);
    GameSaveNotices.failures.push_back(SaveFailure{path, reason});
    ++GameSaveNotices.changes;
}

void NoteSaveDone(const std::string& path) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    if (Forget(GameSaveNotices.failures, path)) ++GameSaveNotices.changes;
}

void NoteShipLoad(LoadNote note, const std::string& path) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    GameSaveNotices.load = note;
    GameSaveNotices.loadPath = path;
    ++GameSaveNotices.changes;
}

std::vector<SaveFailure> SaveFailures() {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    return std::vector<SaveFailure>(GameSaveNotices.failures.rbegin(), GameSaveNotices.failures.rend());
}

std::string SaveFailureOf(const std::string& path) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    for (const SaveFailure& failure : GameSaveNotices.failures) {
        if (failure.path == path) return failure.reason;
    }
    return "";
}

LoadNote ShipLoadNote(std::string& path) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    path = GameSaveNotices.loadPath;
    return GameSaveNotices.load;
}

uint32_t SaveNoticeChanges() { return GameSaveNotices.changes.load(); }

void ResetSaveNotices() {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    GameSaveNotices.failures.clear();
    GameSaveNotices.load = LoadNote::None;
    GameSaveNotices.loadPath.clear();
    ++GameSaveNotices.changes;
}
