#include "core/save_notice.h"

#include <algorithm>
#include <mutex>

SaveNotices GameSaveNotices;

static void Forget(std::vector<SaveFailure>& failures, const std::string& path) {
    failures.erase(std::remove_if(failures.begin(), failures.end(),
                                  [&path](const SaveFailure& failure) { return failure.path == path; }),
                   failures.end());
}

void NoteSaveFailed(const std::string& path, const std::string& reason) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    Forget(GameSaveNotices.failures, path);
    GameSaveNotices.failures.push_back(SaveFailure{path, reason});
}

void NoteSaveDone(const std::string& path) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    Forget(GameSaveNotices.failures, path);
}

void NoteShipLoadWarning(const std::string& text) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    GameSaveNotices.loadWarning = text;
}

std::vector<std::string> SaveNoticeLines() {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    std::vector<std::string> lines;
    const std::vector<SaveFailure>& failures = GameSaveNotices.failures;
    for (auto failure = failures.rbegin(); failure != failures.rend(); ++failure) {
        lines.push_back("Not saved: " + failure->path + " (" + failure->reason + ")");
    }
    if (!GameSaveNotices.loadWarning.empty()) lines.push_back(GameSaveNotices.loadWarning);
    return lines;
}

std::string SaveFailureOf(const std::string& path) {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    for (const SaveFailure& failure : GameSaveNotices.failures) {
        if (failure.path == path) return failure.reason;
    }
    return "";
}

void ResetSaveNotices() {
    std::lock_guard<std::mutex> hold(GameSaveNotices.lock);
    GameSaveNotices.failures.clear();
    GameSaveNotices.loadWarning.clear();
}
