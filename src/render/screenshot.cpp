#include "render/screenshot.h"

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <filesystem>
#include <vector>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/relaxed.h"
#include "render/images.h"
#include "render/renderer.h"

namespace {

Relaxed<uint8_t> screenshotWanted{0};

// The drawn frame, rows from the top.
std::vector<uint8_t> ReadFrame(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    // The default alignment of 4 pads rows: at width 50 a row is 150 bytes but would take 152,
    // overrunning the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> line(row);
    // OpenGL delivers the bottom row first. With height 5, rows 0 and 1 swap with 4 and 3, and row
    // 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* bottom = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(top, top + row, line.data());
        std::copy(bottom, bottom + row, top);
        std::copy(line.data(), line.data() + row, bottom);
    }
    return pixels;
}

}  // namespace

void RequestScreenshot() { screenshotWanted = 1; }

std::string ScreenshotName(std::time_t when) {
    char name[64];
    const std::tm* local = std::localtime(&when);
    if (local == nullptr || std::strftime(name, sizeof(name), "quarnel-%Y%m%d-%H%M%S.png", local) == 0) {
        return "quarnel.png";
    }
    return name;
}

std::string NextScreenshotPath(std::time_t when) {
    const std::string name = ScreenshotName(when);
    // Drops the 4 characters of ".png" so that a copy number can go before the extension.
    const std::string stem = Paths.screenshots + "/" + name.substr(0, name.size() - 4);
    std::string path = stem + ".png";
    std::error_code error;
    for (int copy = 2; std::filesystem::exists(path, error) && copy < 1000; ++copy) {
        path = stem + "-" + std::to_string(copy) + ".png";
    }
    return path;
}

std::string TakePendingScreenshot() {
    // The exchange clears the request before anything can fail, so one request leads to one
    // attempt.
    if (!screenshotWanted.exchange(0) || Renderer.window == nullptr) return "";
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(Renderer.window, &width, &height);
    if (width <= 0 || height <= 0) return "";
    std::error_code error;
    std::filesystem::create_directories(Paths.screenshots, error);
    const std::string path = NextScreenshotPath(std::time(nullptr));
    const std::vector<uint8_t> pixels = ReadFrame(width, height);
    if (!WritePngRgb(path.c_str(), pixels.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
        return "";
    }
    LogInfoText("Screenshot saved:", path.c_str());
    return path;
}
