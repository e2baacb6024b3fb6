#pragma once
// The game mixes its own sound effects into one stream: every cue becomes a
// voice that plays its effect from the first sample to the last, voices that
// overlap are added together, and a soft limiter keeps the sum inside the
// 16-bit range without the hard edge of clipping. What the mixer writes is
// what the sound server gets; it knows nothing of devices or threads.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sounds.h"

namespace delvaro {

// The parts of a RIFF WAVE file that the game plays: 16-bit PCM, one
// channel. Anything else is not a sound of the game's.
struct WaveSound {
  int rate = 0;
  std::vector<std::int16_t> samples;
};

// Reads a WAVE file's fmt and data chunks; nothing when the bytes are not a
// mono 16-bit PCM WAVE file.
std::optional<WaveSound> decode_wave(const QByteArray& bytes);

class SoundMixer {
 public:
  // More cues than this at once (a chain of blasts, say) take the place of
  // the voice closest to its end, which is then all but silent anyway.
  static constexpr std::size_t max_voices = 32;

  // The effect of each cue, all at one sample rate; a cue whose effect is
  // empty is silent.
  explicit SoundMixer(std::array<std::vector<std::int16_t>, sound_count> effects);

  // Starts the cue's effect from its beginning with the next sample mixed;
  // an effect already sounding goes on beside it.
  void start(Sound sound);
  // Writes the next `count` samples: the voices mixed, or silence.
  void mix(std::int16_t* out, std::size_t count);
  // Whether any voice still has samples to play.
  bool sounding() const { return !voices_.empty(); }
  // The samples that the longest voice still has to play.
  std::size_t samples_left() const;
  // Every voice ended at once (muting, or a stream that is closed).
  void silence() { voices_.clear(); }

  // The limiter: the identity up to the knee, then a smooth curve that
  // approaches full scale and never reaches it.
  static float limit(float sample);

 private:
  struct Voice {
    std::uint8_t effect;
    std::size_t position;
  };
  std::array<std::vector<float>, sound_count> effects_;
  std::vector<Voice> voices_;
};

}  // namespace delvaro
