#pragma once
// The game's sound effects: one for each kind of event that makes a noise.
// The game names the effect; the host plays it (or, without a screen,
// records it).

#include <array>
#include <cstdint>
#include <string_view>

namespace delvaro {

enum class Sound : std::uint8_t {
  diamond,          // a diamond taken
  pickup,           // a bomb box or an extra life taken
  bomb_laid,        // a bomb laid beside the player
  push,             // a stone or bomb pushed along
  landing,          // a falling stone, bomb or diamond come to rest
  enemy_killed,     // an enemy crushed or blown up
  blast,            // a bomb or bomb box gone off
  life_lost,        // the player lost a life
  level_completed,  // the next level follows
  game_completed,   // every level done
};

inline constexpr std::size_t sound_count = 10;

// The name of an effect, which is also its file name without ".wav".
inline constexpr std::array<std::string_view, sound_count> sound_names{
    "diamond", "pickup",    "bomb_laid",       "push",          "landing", "enemy_killed",
    "blast",   "life_lost", "level_completed", "game_completed"};

inline constexpr std::string_view sound_name(Sound sound) {
  return sound_names[static_cast<std::size_t>(sound)];
}

}  // namespace delvaro
