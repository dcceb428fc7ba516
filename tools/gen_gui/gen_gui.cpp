// Writes every GUI, HUD and misc image the GUI image table names, at the
// size the table gives, into config/graphics/. Usage: gen_gui <graphics dir>.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "art.h"
#include "canvas.h"
#include "render/gui_images.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_gui <graphics dir>\n");
        return 2;
    }
    const std::string root = argv[1];
    std::map<std::string, bool> written;
    for (const GuiImageRow& row : kGuiImageRows) {
        if (row.file == nullptr || written.count(row.file) != 0) continue;
        Canvas canvas(row.width, row.height);
        if (!DrawArt(row.file, canvas)) {
            std::fprintf(stderr, "gen_gui: no art for %s\n", row.file);
            return 1;
        }
        if (!canvas.WritePng(root + "/" + row.file)) {
            std::fprintf(stderr, "gen_gui: cannot write %s\n", row.file);
            return 1;
        }
        written[row.file] = true;
    }
    return 0;
}
