#pragma once
// Qt's keys as the game's virtual key codes, and the modifier state.

#include <Qt>
#include <optional>

#include "world/game_window.h"

namespace delvaro {

// The virtual key code of a Qt key the game handles, or nothing for any
// other key, which the game never sees. Return and the keypad's Enter are
// both Enter.
std::optional<int> virtual_key(int qt_key);

ShiftState shift_state(Qt::KeyboardModifiers modifiers);

}  // namespace delvaro
