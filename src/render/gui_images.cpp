/*
 * Walks the row table, builds a path under the data folder for rows that name a file, and hands
 * path, size and label style to the image loader, counting the failed loads.
 */
#include "render/gui_images.h"

#include <GL/glew.h>

#include <string>

#include "core/game_paths.h"
#include "render/draw2d.h"

int LoadGuiImageTable() {
    glActiveTexture(GL_TEXTURE2);
    int unread = 0;
    for (const GuiImageRow& row : kGuiImageRows) {
        const std::string path =
            row.file == nullptr ? std::string() : DataPath(std::string("config/graphics/") + row.file);
        if (!LoadGuiImage(row.image, path.c_str(), row.width, row.height, row.textOffset, row.fontSize, row.red,
                          row.green, row.blue, row.flags)) {
            ++unread;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    return unread;
}
