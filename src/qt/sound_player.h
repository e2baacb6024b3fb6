#pragma once
// The game's sound effects on the machine's sound server. The game mixes
// them itself into one output stream that a thread of its own keeps: a cue
// never waits on the server, however slow or absent it is, and every effect
// is heard from its first sample to its last, mixed with whatever else is
// sounding. The stream is opened on the first cue and closed after a second
// of silence, so the title screen and a paused game cost nothing.
//
// Where there is no sound device, or the server goes away, the game is
// silent and says so in one line.

#include <QString>
#include <memory>
#include <vector>

#include "platform/sounds.h"

class QObject;
class QThread;

namespace delvaro {

class SoundOutput;

class SoundPlayer {
 public:
  // `warn` receives the one line said when the game turns silent; it is
  // called on the sound thread.
  explicit SoundPlayer(bool muted, void (*warn)(const QString& line) = nullptr);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Starts the effect unless muted. The cues of one event (one tick, one
  // key) reach the mixer together, once the event is over, and start on the
  // same sample.
  void play(Sound sound);
  void set_muted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  // Ends the sound thread, waiting for it a moment at most; no cue is
  // played after. False when a server that does not answer holds it: the
  // process should then end without running the destructors of its
  // libraries, which the thread may still be inside.
  bool stop();

  // Where the effect of this name lies among the program's resources.
  static QString resource_path(Sound sound);

 private:
  void hand_over();

  bool muted_;
  bool held_ = false;
  std::vector<Sound> batch_;
  std::unique_ptr<QObject> batcher_;  // the cues' hand-over, on the game's thread
  std::unique_ptr<QThread> thread_;
  SoundOutput* output_ = nullptr;  // lives on thread_, which deletes it
};

}  // namespace delvaro
