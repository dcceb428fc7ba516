#include "ui/save_notice_text.h"

#include "core/save_notice.h"
#include "defs/language.h"
#include "io/ship_save_copies.h"

static std::string LoadNoteText(LoadNote note, const std::string& path) {
    if (note == LoadNote::Suspect) {
        return FillText(InterfaceTextOr(TextLoadedDamaged,
                                        "Ship loaded from a damaged file: some blocks may have "
                                        "changed (its copy is {1})"),
                        path + kDamagedSuffix, "");
    }
    return FillText(InterfaceTextOr(TextLoadedCut, "{1} was cut short: the ship holds what it held"), path, "");
}

std::vector<std::string> SaveNoticeTexts() {
    std::vector<std::string> lines;
    for (const SaveFailure& failure : SaveFailures()) {
        if (lines.size() == kSaveNoticeLines) return lines;
        lines.push_back(FillText(InterfaceTextOr(TextNotSaved, "Not saved: {1} ({2})"), failure.path, failure.reason));
    }
    std::string path;
    const LoadNote note = ShipLoadNote(path);
    if (note != LoadNote::None && lines.size() < kSaveNoticeLines) lines.push_back(LoadNoteText(note, path));
    return lines;
}
