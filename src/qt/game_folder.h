#pragma once
// Where the game keeps the files a player adds or makes: external level
// pictures (levelN.bmp) and the save folder.
//
// A copy run from its build folder, or unpacked into a folder of its own,
// keeps them beside its executable, as it always has. An installed copy
// cannot write there, so it keeps them in the player's data folder,
// $XDG_DATA_HOME/io.github.delvaro.Delvaro/ (~/.local/share/... by default).
//
// A copy counts as installed when its executable lies in the binary folder
// of an install prefix that also holds the game's metainfo file, that is
// when <executable folder>/../share/metainfo/io.github.delvaro.Delvaro.metainfo.xml
// exists (the path as the install rules lay it out). A build folder or a
// folder of its own never holds that file beside it.

#include <QString>

namespace delvaro {

// True when the executable in `executable_folder` is an installed copy.
bool is_installed_copy(const QString& executable_folder);

// The game's folder for an executable in `executable_folder`, ending with a
// path separator. For an installed copy the data folder is made when it is
// missing, so that the save folder can be made inside it on first use.
QString game_folder_for(const QString& executable_folder);

}  // namespace delvaro
