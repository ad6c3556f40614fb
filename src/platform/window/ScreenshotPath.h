#pragma once
#include <ctime>
#include <filesystem>

namespace sd {

// The user's pictures folder: XDG_PICTURES_DIR from the environment or from
// $XDG_CONFIG_HOME/user-dirs.dirs (with $HOME expanded), else ~/Pictures.
std::filesystem::path PicturesFolder();

// A new file for a screenshot taken at `when`: <pictures>/steady-drive/steady-drive-
// YYYYMMDD-HHMMSS.png, with -2, -3 ... added when that name is taken. The folder is created.
// Throws std::filesystem::filesystem_error when it cannot be.
std::filesystem::path NewScreenshotPath(std::time_t when);

}  // namespace sd
