#pragma once
// The game's sound effects on the machine's sound device: every effect is
// loaded once at start-up and started without waiting for it. Where there
// is no sound device the game is silent, and says so once.

#include <QString>
#include <array>
#include <memory>

#include "platform/sounds.h"

class QSoundEffect;

namespace delvaro {

class SoundPlayer {
 public:
  // `warn` receives the one line said when there is no sound device.
  explicit SoundPlayer(bool muted, void (*warn)(const QString& line) = nullptr);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Starts the effect unless muted or there is nothing to play it on; an
  // effect already sounding starts again from its beginning.
  void play(Sound sound);
  void set_muted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }
  // Whether there is a sound device to play on.
  bool audible() const { return audible_; }

  // Where the effect of this name lies among the program's resources.
  static QString resource_path(Sound sound);

 private:
  bool muted_;
  bool audible_ = false;
  std::array<std::unique_ptr<QSoundEffect>, sound_count> effects_;
};

}  // namespace delvaro
