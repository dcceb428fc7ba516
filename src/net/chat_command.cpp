#include "net/chat_command.h"

namespace {

struct Verb {
    const char* word;
    ChatCommandKind kind;
    bool takesName;
};

constexpr Verb kVerbs[] = {
    {"allow", ChatCommandKind::Allow, true},        {"deny", ChatCommandKind::Deny, true},
    {"who", ChatCommandKind::Who, false},           {"help", ChatCommandKind::Help, false},
    {"kick", ChatCommandKind::Kick, true},          {"ban", ChatCommandKind::Ban, true},
    {"takeover", ChatCommandKind::TakeOver, false}, {"close", ChatCommandKind::Close, false},
};

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

ChatCommand ParseChatCommand(const std::string& line) {
    if (line.empty() || line[0] != '/') return {};
    const size_t space = line.find(' ');
    const std::string word = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    const std::string rest = space == std::string::npos ? "" : Trimmed(line.substr(space));
    for (const Verb& verb : kVerbs) {
        if (word != verb.word) continue;
        if (verb.takesName != !rest.empty()) break;
        return {verb.kind, rest};
    }
    return {ChatCommandKind::Unknown, {}};
}

const char* ChatCommandHelp() {
    return "/who: the players; /allow NAME, /deny NAME: who builds on your ship; "
           "admins: /kick NAME, /ban NAME, /takeover, /close";
}
