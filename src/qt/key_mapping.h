#pragma once
// Qt's keys as the game's virtual key codes, and the modifier state.

#include <Qt>
#include <optional>

#include "world/game_window.h"

namespace delvaro {

// The virtual key code of a Qt key, or nothing for a key the game has no
// code for. Return and the keypad's Enter are both Enter.
std::optional<int> virtual_key(int qt_key);

ShiftState shift_state(Qt::KeyboardModifiers modifiers);

}  // namespace delvaro
