// F12 on the desktop: the game's picture saved as a PNG, byte for byte as korval-sim's
// snapshot of the same picture, in the user's pictures folder.
#pragma once

#include <string>

#include "platform/backend.h"

// The pictures folder as `xdg-user-dir PICTURES` finds it in the text of user-dirs.dirs:
// XDG_PICTURES_DIR="$HOME/..." or "/...", read as data and never run; "" when the text sets
// none. home is $HOME, without which a "$HOME/..." entry names nothing.
std::string PicturesFolderIn(const std::string& userDirs, const std::string& home);

// The folder a saved picture goes to: the pictures folder named in
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else $XDG_PICTURES_DIR (as
// xdg-user-dir reads them), when it is a folder; else ~/Pictures, made when missing; else $HOME.
// Never the working folder: from a desktop menu that is the package's folder. "" when none of
// them is a folder.
std::string PicturesFolder();

struct SavedPicture {
    std::string path;   // the file's path, "" when it was not saved
    std::string reason; // why not, in a few words ("Permission denied")
};

// Saves the picture as korval-YYYYMMDD-HHMMSS.png (-2, -3, ... when the name is taken) in
// PicturesFolder(), whole or not at all, and says where in one line on standard output; a
// failure (a full disk, a file-size limit) is one line on standard error, and leaves no file.
SavedPicture SavePicture(const Picture& picture);
