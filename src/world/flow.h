#pragma once

namespace delvaro {

// What a rule tells its caller once it returns. `level_ended` means the level
// in play is over: a life was lost (the level has been rebuilt or the game is
// over) or the level was completed (the next one has been built or the game
// is over). Either way the board the caller was working on is gone, and the
// caller must stop at once and pass `level_ended` up. The attribute makes the
// compiler refuse a call whose answer is ignored.
enum class [[nodiscard]] Flow{go_on, level_ended};

}  // namespace delvaro
