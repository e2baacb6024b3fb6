/*
 * Plays a sound effect unless its bit in cued_this_event shows that it has already been played.
 */
#include "world/game_window.h"

namespace delvaro {

static_assert(sound_count <= 16, "one bit of cued_this_event per effect");

void TForm1::cue(Sound sound) {
  const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(sound));
  if (cued_this_event & bit) return;
  cued_this_event |= bit;
  host.play_sound(sound);
}

}  // namespace delvaro
