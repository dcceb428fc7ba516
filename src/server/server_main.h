// The headless server: quarnel-server [--port N] [--data DIR]
// [--password-file F]. It reads the
// game's definitions, serves the ships of its data folder (growing the
// start asteroid on a first start), saves them every 60 s and when it stops
// (SIGINT, SIGTERM, SIGHUP), and logs to server.txt in the game's format.
#pragma once

#include <cstdint>
#include <string>

struct ServerOptions {
    uint16_t port;
    std::string data;  // the ships' folder
    std::string bind;  // the address to listen on; empty: every address
    std::string passwordFile;  // holds the password that closes the server to strangers
};

// Seconds between the periodic saves.
constexpr double kServerSavePeriod = 60.0;

// Reads the arguments; false with a usage line on standard error.
bool ReadServerOptions(int argc, char** argv, ServerOptions& out);
// Runs the server until a stop request; the process's exit code.
int ServerMain(int argc, char** argv);
