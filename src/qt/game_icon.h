#pragma once
// The game's icon for its window: the picture docks, task switchers and the
// window list show beside the game.

#include <QIcon>

namespace delvaro {

// Every size the program carries, so that each desktop picks the one it
// draws without scaling.
QIcon game_icon();

}  // namespace delvaro
