#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <random>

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

namespace {

// A new directory of its own under the system's temporary folder; the same
// on every platform, as create_directory fails where the name is taken.
std::string MakeUniqueDirectory() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = fs::temp_directory_path() / ("quarnel-test-" + std::to_string(random() % 1000000000));
        if (fs::create_directory(path, error)) return path.string();
    }
    ADD_FAILURE() << "cannot make a temporary directory";
    return fs::temp_directory_path().string();
}

#ifdef _WIN32
// This process's own copy of the source tree's files. Windows and Wine treat
// the hard links of one file as one open file: a test program deleting its
// links while another opens its own link to the same file fails that open
// now and then. Links made from a copy of the program's own are never
// touched by another program.
class PrivateSource {
public:
    PrivateSource() : root_(MakeUniqueDirectory()) {}
    ~PrivateSource() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    fs::path CopyOf(const fs::path& real) {
        const fs::path copy = root_ / real.lexically_relative(SourceDir());
        if (!fs::exists(copy)) {
            fs::create_directories(copy.parent_path());
            fs::copy(real, copy, fs::copy_options::recursive);
        }
        return copy;
    }

private:
    fs::path root_;
};
#endif

// Puts the real file or folder at link. Wine and Windows (outside developer
// mode) refuse symbolic links; a copy made of hard links serves the same,
// since tests never write into the real files.
void LinkReal(const fs::path& real, const fs::path& link) {
#ifdef _WIN32
    static PrivateSource source;
    fs::copy(source.CopyOf(real), link, fs::copy_options::recursive | fs::copy_options::create_hard_links);
#else
    if (fs::is_directory(real)) {
        fs::create_directory_symlink(real, link);
    } else {
        fs::create_symlink(real, link);
    }
#endif
}

}  // namespace

TempDir::TempDir() {
    previous_ = fs::current_path().string();
    path_ = MakeUniqueDirectory();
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

void TempDir::LinkRealConfig() const { LinkReal(fs::path(SourceDir()) / "config", fs::path(path_) / "config"); }

void TempDir::MirrorRealConfig(const std::string& options) const {
    const fs::path real = fs::path(SourceDir()) / "config";
    const fs::path mine = fs::path(path_) / "config";
    for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
        const fs::path name = entry.path().filename();
        fs::create_directories(mine);
        if (name != "text" && name != "language") {
            LinkReal(entry.path(), mine / name);
            continue;
        }
        fs::create_directories(mine / name);
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path())) {
            if (file.path().filename() != "options") LinkReal(file.path(), mine / name / file.path().filename());
        }
    }
    if (!options.empty()) WriteFile("config/text/options", options);
}
