// Where the game reads its data and keeps the player's files. A build tree
// runs in place: data in config/, ships in saves/, the log in errors.txt,
// all relative to the working directory, as a modder working on the data
// expects. An installed game reads its data from beside its executable
// (share/quarnel on Linux, config\ on Windows) and keeps each player's files
// in that player's own folders, so two players never share a ship and an
// update never touches their settings. The Linux layout is chosen when the
// game is built; on Windows the one build serves the zip, which runs in
// place, and the installer, which marks its copy as installed. The rules of
// each platform are in game_paths_linux.cpp and game_paths_windows.cpp.
#pragma once

#include <string>

enum class GameLayout { InPlace, Installed };

struct GamePaths {
    GameLayout layout = GameLayout::InPlace;
    std::string data = "config/";  // the game's data, ending in '/'
    std::string options = "config/text/options";
    std::string saves = "saves";            // ship files
    std::string blueprints = "blueprints";  // saved selections, in the ship-file format
    std::string screenshots = "screenshots";
    std::string log = "errors.txt";
    std::string profile = "profile.txt";  // the slow steps while profiling (F2), beside the log
};

// The folders an installed game keeps the player's files under, as the
// environment gives them ($XDG_CONFIG_HOME and so on on Linux; %APPDATA%
// for the configuration and %LOCALAPPDATA% for data and state on Windows);
// empty where unset.
struct UserFolders {
    std::string home;
    std::string configHome;
    std::string dataHome;
    std::string stateHome;
};

// The paths in force; run-in-place until InitGamePaths says otherwise.
// Written once at start-up, before any thread starts; read-only after.
extern GamePaths Paths;

// The layout of this copy of the game, whose program lies in executableDir.
GameLayout BuiltLayout(const std::string& executableDir);
// The folders of the environment this process runs in.
UserFolders EnvironmentUserFolders();
// Every path of a layout. executableDir is the folder of the running
// program; relative folders are ignored (the XDG rules say so).
GamePaths GamePathsFor(GameLayout layout, const std::string& executableDir, const UserFolders& folders);

// The paths of an installed game from its data folder (ending in '/') and
// the player's folders for settings, data and state.
GamePaths InstalledGamePaths(const std::string& data, const std::string& config, const std::string& playerData,
                             const std::string& state);

// Sets Paths for this build's layout. False (nothing changed) when an
// installed game can find neither its executable nor a home folder.
bool InitGamePaths();
// Creates the player's folders of an installed game (nothing in place).
// False when one cannot be made.
bool MakePlayerFolders();

// A file of the game's data, named as it lies in the source tree
// ("config/text/materials"): the same name in place, the installed file
// otherwise.
std::string DataPath(const std::string& sourcePath);
