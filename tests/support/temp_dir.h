// A fresh temporary working directory for one test: created and entered on
// construction, left and removed on destruction.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

    // Writes a file below the directory, creating its parent folders.
    void WriteFile(const std::string& relative, const std::string& content) const;
    // Reads a file below the directory; empty when missing.
    std::string ReadFile(const std::string& relative) const;
    // Links the game's real config/ (from the source tree) into the directory.
    void LinkRealConfig() const;
    // Links the real config/ entry by entry; config/text/ and config/language/
    // are folders of their own holding links to the real files, so a test can
    // add a file there, and config/text/options is the directory's own, since
    // the game writes it back. options, when given, is its starting content.
    void MirrorRealConfig(const std::string& options = "") const;

private:
    std::string path_;
    std::string previous_;
};

// The source tree's root, from QUARNEL_SOURCE_DIR (set by CTest).
std::string SourceDir();
// The build tree's root, from QUARNEL_BUILD_DIR (set by CTest).
std::string BuildDir();
