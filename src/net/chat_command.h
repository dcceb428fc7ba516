// A chat line that starts with '/' is a command to the server, never sent
// on: "/allow NAME", "/deny NAME", "/who", "/help", and for admins
// "/kick NAME", "/ban NAME", "/takeover" and "/close".
#pragma once

#include <string>

enum class ChatCommandKind { None, Allow, Deny, Who, Help, Kick, Ban, TakeOver, Close, Unknown };

struct ChatCommand {
    ChatCommandKind kind = ChatCommandKind::None;  // None: a line to say
    std::string name;                              // the one a command names
};

ChatCommand ParseChatCommand(const std::string& line);
// What "/help" answers.
const char* ChatCommandHelp();
