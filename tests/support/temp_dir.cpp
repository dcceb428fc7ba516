#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

std::string SourceDir() {
    const char* dir = std::getenv("QUARNEL_SOURCE_DIR");
    return dir ? dir : QUARNEL_DEFAULT_SOURCE_DIR;
}

std::string BuildDir() {
    const char* dir = std::getenv("QUARNEL_BUILD_DIR");
    return dir ? dir : QUARNEL_DEFAULT_BUILD_DIR;
}

TempDir::TempDir() {
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "quarnel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
    fs::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code error;
    fs::current_path(previous_, error);
    fs::remove_all(path_, error);
}

void TempDir::WriteFile(const std::string& relative, const std::string& content) const {
    const fs::path file = fs::path(path_) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::string TempDir::ReadFile(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void TempDir::LinkRealConfig() const {
    fs::create_directory_symlink(fs::path(SourceDir()) / "config", fs::path(path_) / "config");
}

void TempDir::MirrorRealConfig(const std::string& options) const {
    const fs::path real = fs::path(SourceDir()) / "config";
    const fs::path mine = fs::path(path_) / "config";
    for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
        const fs::path name = entry.path().filename();
        fs::create_directories(mine);
        if (name != "text" && name != "language") {
            fs::create_directory_symlink(entry.path(), mine / name);
            continue;
        }
        fs::create_directories(mine / name);
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path())) {
            if (file.path().filename() != "options") fs::create_symlink(file.path(), mine / name / file.path().filename());
        }
    }
    if (!options.empty()) WriteFile("config/text/options", options);
}
