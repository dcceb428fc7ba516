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

private:
    std::string path_;
    std::string previous_;
};

// The source tree's root, from QUARNEL_SOURCE_DIR (set by CTest).
std::string SourceDir();
// The build tree's root, from QUARNEL_BUILD_DIR (set by CTest).
std::string BuildDir();
