#pragma once
// The folder of tapes in the game's folder: every level played in the
// window is written there when it ends, and the folder keeps the best won
// tape of each level (fewest ticks, then fewest bombs laid) and the last
// fifty others; older ones are removed.
//
// A tape's file name says when it was made and of which level:
// 20270102-220501-level3.tape, 20270102-220501-own-level3.tape for a
// picture of the player's own (a second one within the same second takes
// a "-2" before the dot). Only files named so are ever read or removed.

#include <QString>
#include <optional>
#include <vector>

#include "sim/tape.h"

namespace delvaro::sim {

inline constexpr int tapes_kept_besides_the_best = 50;

struct ShelvedTape {
  QString path;
  QString name;
  TapeHeader header;
};

class TapeShelf {
 public:
  // `folder` is the tapes folder itself (the game's folder + "tapes").
  explicit TapeShelf(QString folder) : folder_(std::move(folder)) {}

  const QString& folder() const { return folder_; }

  // Writes a finished tape, whole or not at all, making the folder on first
  // use, then removes the tapes no longer kept. Returns the path written,
  // or nothing (and says why in `error`).
  std::optional<QString> keep(const TapeRecorder::Finished& tape, QString* error = nullptr);

  // The tapes whose headers can be read, newest first.
  std::vector<ShelvedTape> tapes() const;
  // The best won tape of a level, if there is one.
  std::optional<ShelvedTape> best_of(const TapeLevel& level) const;

  // The shape of a tape's file name.
  static bool is_tape_name(const QString& name);

 private:
  void tidy();

  QString folder_;
};

}  // namespace delvaro::sim
