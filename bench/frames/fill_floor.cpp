// The floor for the game's frame counts: a window of the game's size that
// presents one full-window textured quad per frame, as fast as it can, for
// the given seconds; prints its frames per second. Run it on the display
// the game was measured on, in the same run.
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

GLuint MakeTexture(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 % 251);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

void DrawQuad() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glEnd();
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int width = argc > 2 ? std::atoi(argv[2]) : 1024;
    const int height = argc > 3 ? std::atoi(argv[3]) : 768;
    if (glfwInit() != GLFW_TRUE) return 1;
    GLFWwindow* window = glfwCreateWindow(width, height, "fill floor", nullptr, nullptr);
    if (window == nullptr) return 1;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    glEnable(GL_TEXTURE_2D);
    MakeTexture(width, height);
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    double elapsed = 0.0;
    while (elapsed < seconds) {
        DrawQuad();
        glfwSwapBuffers(window);
        glfwPollEvents();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("fill floor: %.1f fps (%ld frames in %.1f s, %dx%d)\n", frames / elapsed, frames, elapsed, width,
                height);
    glfwTerminate();
    return 0;
}
