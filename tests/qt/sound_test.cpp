// The sound effects as the program carries and mixes them: short, clean
// 16-bit PCM inside the program, mixed whole and without clipping, and M
// and --mute for silence. These run with or without a sound device.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "qt/game_options.h"
#include "qt/game_view.h"
#include "qt/qt_host.h"
#include "qt/sound_mixer.h"
#include "qt/sound_player.h"

namespace delvaro {
namespace {

// Loudness over the part of the effect that sounds, as the generator
// measures it.
double sounding_rms(const std::vector<qint16>& samples) {
  // The peak is found in a first pass because the second pass measures against it. Only samples
  // above a twentieth of it count: with a peak of 10000, anything of magnitude 500 or less is left
  // out, so a fading tail or a gap does not pull the figure down.
  int peak = 0;
  for (const qint16 s : samples) peak = std::max(peak, std::abs(int(s)));
  double sum = 0;
  int n = 0;
  for (const qint16 s : samples)
    if (std::abs(int(s)) > peak / 20) {
      sum += double(s) * s;
      ++n;
    }
  // The result is a fraction of full scale. An empty or all-zero effect has no sample above the
  // threshold, so n stays 0 and the division is skipped.
  return n ? std::sqrt(sum / n) / 32768 : 0;
}

TEST(SoundEffects, EveryEffectIsShortClean16BitPcmInsideTheProgram) {
  int under_200_ms = 0;
  std::vector<double> loudness;
  for (std::size_t i = 0; i < sound_count; ++i) {
    const Sound sound = static_cast<Sound>(i);
    SCOPED_TRACE(std::string(sound_name(sound)));
    QFile file(SoundPlayer::resource_path(sound));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    // Mono 16-bit PCM, or the mixer would refuse it.
    const std::optional<WaveSound> wave = decode_wave(file.readAll());
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->rate, 22050) << "the mixer plays every effect at one rate";
    ASSERT_FALSE(wave->samples.empty());
    // At 22050 samples a second, 4410 samples last exactly 200 ms and are not counted as short,
    // and 8820 samples last 400 ms and fail.
    const double ms = 1000.0 * double(wave->samples.size()) / wave->rate;
    EXPECT_LT(ms, 400.0);
    if (ms < 200.0) ++under_200_ms;
    // Well clear of full scale: nothing clips.
    for (const qint16 s : wave->samples) ASSERT_LT(std::abs(int(s)), 32000);
    loudness.push_back(sounding_rms(wave->samples));
  }
  EXPECT_GT(under_200_ms, int(sound_count) / 2);
  // The ASSERTs above leave the test on failure, so one figure for each effect has been collected
  // by now.
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_GT(*quietest, 0.05);
  EXPECT_LT(*loudest / *quietest, 1.5) << "the effects differ too much in loudness";
}

// The array is indexed by the value of Sound, the same order in which the mixer takes it. A
// resource that cannot be opened leaves its slot empty.
std::array<std::vector<std::int16_t>, sound_count> game_effects() {
  std::array<std::vector<std::int16_t>, sound_count> effects;
  for (std::size_t i = 0; i < sound_count; ++i) {
    QFile file(SoundPlayer::resource_path(static_cast<Sound>(i)));
    if (file.open(QIODevice::ReadOnly)) effects[i] = decode_wave(file.readAll())->samples;
  }
  return effects;
}

std::vector<std::int16_t> mixed(SoundMixer& mixer, std::size_t count) {
  std::vector<std::int16_t> out(count);
  // In uneven pieces, as a sink asks for them.
  for (std::size_t at = 0; at < count;) {
    // The sizes run 97, 194, 388, 154 and so on, with the last one cut to what remains. A voice
    // that lost or repeated samples between two calls of mix would show up in the joined output.
    const std::size_t piece = std::min<std::size_t>(count - at, 97 + at % 311);
    mixer.mix(out.data() + at, piece);
    at += piece;
  }
  return out;
}

TEST(SoundMixer, OneEffectIsPlayedWholeAndUnchangedThenSilence) {
  const auto effects = game_effects();
  for (std::size_t i = 0; i < sound_count; ++i) {
    SCOPED_TRACE(std::string(sound_names[i]));
    // A new mixer for each effect, so that no voice of the previous one can be heard in the
    // comparison.
    SoundMixer mixer(effects);
    mixer.start(static_cast<Sound>(i));
    EXPECT_EQ(mixer.samples_left(), effects[i].size());
    const auto out = mixed(mixer, effects[i].size() + 500);
    // One step of tolerance covers the scaling: samples are divided by 32768 and multiplied back
    // by 32767, so 20000 becomes about 19999.4.
    for (std::size_t at = 0; at < effects[i].size(); ++at)
      ASSERT_NEAR(out[at], effects[i][at], 1) << "sample " << at;
    for (std::size_t at = effects[i].size(); at < out.size(); ++at) ASSERT_EQ(out[at], 0);
    EXPECT_FALSE(mixer.sounding());
  }
}

TEST(SoundMixer, CuesOfOneMomentAreMixedOnTheSameSampleAndNoneIsLost) {
  const auto effects = game_effects();
  const std::array burst{Sound::diamond, Sound::pickup, Sound::bomb_laid, Sound::push,
                         Sound::landing};
  SoundMixer mixer(effects);
  // All five start before the first call of mix, so each must begin at sample 0 of the output.
  for (const Sound sound : burst) mixer.start(sound);
  const auto out = mixed(mixer, 5000);
  for (std::size_t at = 0; at < out.size(); ++at) {
    float sum = 0;
    for (const Sound sound : burst) {
      const auto& effect = effects[static_cast<std::size_t>(sound)];
      if (at < effect.size()) sum += static_cast<float>(effect[at]) / 32768.0f;
    }
    // The expected value bends the sum once. Bending each voice before adding would give other
    // values wherever the sum passes the knee.
    ASSERT_NEAR(out[at], SoundMixer::limit(sum) * 32767.0f, 1.0f) << "sample " << at;
  }
  // The same cue twice, a moment apart, sounds twice.
  SoundMixer twice(effects);
  twice.start(Sound::push);
  mixed(twice, 1000);
  twice.start(Sound::push);
  // The figure expected is the length of one push, not a total over voices: the second has all its
  // samples left, while the first is 1000 samples further on.
  EXPECT_EQ(twice.samples_left(), effects[static_cast<std::size_t>(Sound::push)].size());
}

TEST(SoundMixer, OverlappingEffectsBendSmoothlyAndNeverClip) {
  // Below the knee nothing changes; above it the curve rises steadily and
  // stays short of full scale, so there is no flat top and no wrap.
  EXPECT_EQ(SoundMixer::limit(0.5f), 0.5f);
  EXPECT_EQ(SoundMixer::limit(-0.79f), -0.79f);
  float last = 0.8f;
  for (float x = 0.81f; x < 12.0f; x += 0.01f) {
    const float y = SoundMixer::limit(x);
    ASSERT_GT(y, last);
    // The input rises by 0.01 a step, so the output may rise by no more than that plus a little
    // for float rounding.
    ASSERT_LT(y - last, 0.0101f) << "a kink at " << x;
    ASSERT_LT(y, 1.0f);
    ASSERT_EQ(SoundMixer::limit(-x), -y);
    last = y;
  }
  // Every effect at once, many times over: the voices are capped, the
  // samples stay inside the range.
  SoundMixer mixer(game_effects());
  for (int round = 0; round < 5; ++round)
    for (std::size_t i = 0; i < sound_count; ++i) mixer.start(static_cast<Sound>(i));
  // 9000 samples are about 408 ms, longer than the 400 ms allowed to an effect, so every voice has
  // run out when sounding() is asked below.
  const auto out = mixed(mixer, 9000);
  EXPECT_LT(*std::max_element(out.begin(), out.end()), 32767);
  EXPECT_GT(*std::min_element(out.begin(), out.end()), -32767);
  EXPECT_FALSE(mixer.sounding());
}

// Builds a wave file with a single fmt and data chunk. The real and the declared data size are
// separate so that a header can lie about its contents; the RIFF size stays 0 even in the case
// that must be read.
QByteArray wave_bytes(int format, int channels, int rate, int bits, int data_size,
                      int declared_data_size) {
  // The length is given because the text holds zero bytes, at the first of which it would
  // otherwise end.
  QByteArray b("RIFF\0\0\0\0WAVEfmt ", 16);
  auto put = [&b](std::uint32_t v, int n) {
    // Lowest byte first, as RIFF wants: 22050 is 0x5622 and is written as 22 56 00 00.
    for (int i = 0; i < n; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  put(16, 4);
  put(static_cast<std::uint32_t>(format), 2);
  put(static_cast<std::uint32_t>(channels), 2);
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  put(static_cast<std::uint32_t>(channels * bits / 8), 2);
  put(static_cast<std::uint32_t>(bits), 2);
  b.append("data");
  // A declared size of -2 wraps to 4294967294 here, which makes the case past 2 GiB.
  put(static_cast<std::uint32_t>(declared_data_size), 4);
  b.append(QByteArray(data_size, '\1'));
  return b;
}

TEST(SoundMixer, OnlyMono16BitPcmWavesAreRead) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool read;
  };
  // The first case is the valid one. For the missing data chunk, the last 8 bytes, its name and
  // size, are cut off.
  const Case cases[] = {
      {"mono 16-bit PCM", wave_bytes(1, 1, 22050, 16, 8, 8), true},
      {"stereo", wave_bytes(1, 2, 22050, 16, 8, 8), false},
      {"8-bit", wave_bytes(1, 1, 22050, 8, 8, 8), false},
      {"floating point", wave_bytes(3, 1, 22050, 16, 8, 8), false},
      {"no rate", wave_bytes(1, 1, 0, 16, 8, 8), false},
      {"data longer than the file", wave_bytes(1, 1, 22050, 16, 8, 9000), false},
      {"data size past 2 GiB", wave_bytes(1, 1, 22050, 16, 8, -2), false},
      {"no data chunk", wave_bytes(1, 1, 22050, 16, 0, 0).chopped(8), false},
      {"not RIFF", QByteArray("RIFX\0\0\0\0WAVE", 12), false},
      {"empty", QByteArray(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto wave = decode_wave(c.bytes);
    EXPECT_EQ(wave.has_value(), c.read);
    if (wave) {
      // Eight data bytes of value 1 make four samples of 0x0101.
      EXPECT_EQ(wave->samples, std::vector<std::int16_t>(4, 0x0101));
    }
  }
}

void quiet(const QString&) {}

TEST(SoundEffects, MSwitchesTheSoundOffAndOnAndMuteStartsSilent) {
  // Declared before the host, which is given its address, so the player is destroyed after it.
  SoundPlayer sounds(false, quiet);
  QtHost host;
  host.set_sound_player(&sounds);
  TForm1 form(host);
  form.FormCreate();
  GameView view(form, host);

  view.press_key(Qt::Key_M, Qt::NoModifier);
  EXPECT_TRUE(sounds.muted());
  EXPECT_TRUE(host.muted());
  // Shift must make no difference to the key, so this second press switches the sound back on.
  view.press_key(Qt::Key_M, Qt::ShiftModifier);
  EXPECT_FALSE(sounds.muted());
  // Playing never waits, heard or not, muted or not.
  for (bool muted : {false, true}) {
    sounds.set_muted(muted);
    for (std::size_t i = 0; i < sound_count; ++i) host.play_sound(static_cast<Sound>(i));
  }

  EXPECT_TRUE(parse_game_options({"--mute"}).options.mute);
  EXPECT_FALSE(parse_game_options({}).options.mute);
  EXPECT_TRUE(SoundPlayer(true, quiet).muted());
}

}  // namespace
}  // namespace delvaro
