/*
 * Turns WAVE bytes into samples and adds running effects together into blocks of 16-bit output.
 * The decoder stands apart from the mixer, whose constructor takes bare samples and keeps them as
 * floats. After that, start adds voices, each an effect number and a position in it, and mix sums
 * them, limits the sum, moves the positions on and drops finished voices. Nothing here locks, so
 * calls on one mixer must not overlap.
 */
#include "qt/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace delvaro {
namespace {

// Goes from the last byte down, so the first ends up lowest: the hex bytes 10 27 give 10000. The
// caller must have checked that the range lies inside the array.
std::uint32_t little(const QByteArray& bytes, qsizetype at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// The knee of the limiter. The game's effects peak below it, so one effect
// alone passes unchanged; only overlapping ones are bent.
constexpr float knee = 0.8f;

}  // namespace

std::optional<WaveSound> decode_wave(const QByteArray& bytes) {
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
    return std::nullopt;
  WaveSound wave;
  bool have_format = false;
  bool have_data = false;
  for (qsizetype at = 12; at + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    const qsizetype size = little(bytes, at + 4, 4);
    const qsizetype body = at + 8;
    // The loop condition keeps body within the bytes, so the subtraction can't go negative; a
    // chunk claiming more than is left rejects the whole file.
    if (size > bytes.size() - body) return std::nullopt;
    if (id == "fmt ") {
      if (size < 16) return std::nullopt;
      const auto format = little(bytes, body, 2);
      const auto channels = little(bytes, body + 2, 2);
      const auto bits = little(bytes, body + 14, 2);
      wave.rate = static_cast<int>(little(bytes, body + 4, 4));
      if (format != 1 || channels != 1 || bits != 16 || wave.rate <= 0 || wave.rate > 192000)
        return std::nullopt;
      have_format = true;
    } else if (id == "data") {
      wave.samples.reserve(static_cast<std::size_t>(size / 2));
      for (qsizetype i = 0; i + 1 < size; i += 2)
        wave.samples.push_back(static_cast<std::int16_t>(little(bytes, body + i, 2)));
      have_data = true;
    }
    // An odd-sized chunk is followed by a pad byte: a size of 5 moves on by 6.
    at = body + size + (size & 1);
  }
  if (!have_format || !have_data) return std::nullopt;
  return wave;
}

SoundMixer::SoundMixer(std::array<std::vector<std::int16_t>, sound_count> effects) {
  for (std::size_t i = 0; i < sound_count; ++i) {
    effects_[i].reserve(effects[i].size());
    for (const std::int16_t s : effects[i]) effects_[i].push_back(static_cast<float>(s) / 32768.0f);
  }
  voices_.reserve(max_voices);
}

void SoundMixer::start(Sound sound) {
  const auto effect = static_cast<std::uint8_t>(sound);
  if (effects_[effect].empty()) return;
  if (voices_.size() == max_voices) {
    auto nearest_end =
        std::min_element(voices_.begin(), voices_.end(), [this](const Voice& a, const Voice& b) {
          return effects_[a.effect].size() - a.position < effects_[b.effect].size() - b.position;
        });
    voices_.erase(nearest_end);
  }
  voices_.push_back({effect, 0});
}

float SoundMixer::limit(float sample) {
  const float size = std::fabs(sample);
  if (size <= knee) return sample;
  // Rises with slope 1 at the knee, so the bend has no corner, and comes
  // nearer full scale only as the sum grows without bound.
  const float over = size - knee;
  // A sum of 1.2 is 0.4 over the knee and becomes 0.8 + 0.2 * 0.4 / 0.6, about 0.93.
  const float bent = knee + (1.0f - knee) * over / (over + (1.0f - knee));
  return std::copysign(bent, sample);
}

void SoundMixer::mix(std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    float sum = 0;
    for (const Voice& voice : voices_) {
      const std::vector<float>& effect = effects_[voice.effect];
      if (voice.position + i < effect.size()) sum += effect[voice.position + i];
    }
    // Full scale is never reached, so the product stays inside 16 bits.
    out[i] = static_cast<std::int16_t>(std::lround(limit(sum) * 32767.0f));
  }
  for (Voice& voice : voices_) voice.position += count;
  // Each voice kept has a position below its effect's size, which the unsigned subtractions in
  // start and samples_left rely on.
  std::erase_if(voices_, [this](const Voice& voice) {
    return voice.position >= effects_[voice.effect].size();
  });
}

std::size_t SoundMixer::samples_left() const {
  std::size_t left = 0;
  for (const Voice& voice : voices_)
    left = std::max(left, effects_[voice.effect].size() - voice.position);
  return left;
}

}  // namespace delvaro
