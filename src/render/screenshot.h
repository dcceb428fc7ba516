// Screenshots: a key asks for one, and after the next frame is drawn the
// picture in the window (the game's own drawing, so never the pointer) is
// written as a PNG in the player's screenshots folder (Paths.screenshots).
#pragma once

#include <ctime>
#include <string>

// Asks for a screenshot of the next frame drawn. Any thread.
void RequestScreenshot();

// "quarnel-YYYYMMDD-HHMMSS.png" for a moment, in local time.
std::string ScreenshotName(std::time_t when);

// The path for a screenshot taken now: the folder and the name, with "-2",
// "-3", ... before ".png" when a file of that name exists already.
std::string NextScreenshotPath(std::time_t when);

// After a frame was drawn (before it is presented): when a screenshot was
// asked for, reads the frame and writes it. Answers the path written and
// logs it; answers "" when none was asked for or it could not be written.
// Main thread.
std::string TakePendingScreenshot();
