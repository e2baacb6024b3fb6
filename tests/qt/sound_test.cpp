// The sound effects as the program carries and plays them: short, clean
// 16-bit PCM inside the program, loaded by Qt Multimedia, and M and --mute
// for silence. These run with or without a sound device.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "qt/game_options.h"
#include "qt/game_view.h"
#include "qt/qt_host.h"
#include "qt/sound_player.h"

namespace delvaro {
namespace {

// The parts of a WAV file that matter here.
struct Wave {
  int format = 0;  // 1: PCM
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<qint16> samples;
};

quint32 little(const QByteArray& bytes, qsizetype at, int size) {
  quint32 value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
  return value;
}

// Reads the fmt and data chunks of a RIFF WAVE file; nothing when it is not
// one.
std::optional<Wave> read_wave(const QByteArray& bytes) {
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
    return std::nullopt;
  Wave wave;
  bool have_format = false, have_data = false;
  for (qsizetype at = 12; at + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    const qsizetype size = little(bytes, at + 4, 4);
    const qsizetype body = at + 8;
    if (body + size > bytes.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      wave.format = static_cast<int>(little(bytes, body, 2));
      wave.channels = static_cast<int>(little(bytes, body + 2, 2));
      wave.rate = static_cast<int>(little(bytes, body + 4, 4));
      wave.bits = static_cast<int>(little(bytes, body + 14, 2));
      have_format = true;
    } else if (id == "data") {
      for (qsizetype i = 0; i + 1 < size; i += 2)
        wave.samples.push_back(static_cast<qint16>(little(bytes, body + i, 2)));
      have_data = true;
    }
    at = body + size + (size & 1);
  }
  if (!have_format || !have_data) return std::nullopt;
  return wave;
}

// Loudness over the part of the effect that sounds, as the generator
// measures it.
double sounding_rms(const std::vector<qint16>& samples) {
  int peak = 0;
  for (const qint16 s : samples) peak = std::max(peak, std::abs(int(s)));
  double sum = 0;
  int n = 0;
  for (const qint16 s : samples)
    if (std::abs(int(s)) > peak / 20) {
      sum += double(s) * s;
      ++n;
    }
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
    const std::optional<Wave> wave = read_wave(file.readAll());
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->format, 1);
    EXPECT_EQ(wave->bits, 16);
    EXPECT_EQ(wave->channels, 1);
    ASSERT_GT(wave->rate, 0);
    ASSERT_FALSE(wave->samples.empty());
    const double ms = 1000.0 * double(wave->samples.size()) / wave->rate;
    EXPECT_LT(ms, 400.0);
    if (ms < 200.0) ++under_200_ms;
    // Well clear of full scale: nothing clips.
    for (const qint16 s : wave->samples) ASSERT_LT(std::abs(int(s)), 32000);
    loudness.push_back(sounding_rms(wave->samples));
  }
  EXPECT_GT(under_200_ms, int(sound_count) / 2);
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_GT(*quietest, 0.05);
  EXPECT_LT(*loudest / *quietest, 1.5) << "the effects differ too much in loudness";
}

TEST(SoundEffects, QtMultimediaLoadsEveryEffect) {
  // Where the machine has no sound device Qt says so for every effect; the
  // loading is what counts here.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  for (std::size_t i = 0; i < sound_count; ++i) {
    const Sound sound = static_cast<Sound>(i);
    SCOPED_TRACE(std::string(sound_name(sound)));
    QSoundEffect effect;
    effect.setSource(QUrl(QStringLiteral("qrc") + SoundPlayer::resource_path(sound)));
    QElapsedTimer waited;
    waited.start();
    while (effect.status() != QSoundEffect::Ready && effect.status() != QSoundEffect::Error &&
           waited.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(effect.status(), QSoundEffect::Ready);
  }
  qInstallMessageHandler(previous);
}

void quiet(const QString&) {}

TEST(SoundEffects, MSwitchesTheSoundOffAndOnAndMuteStartsSilent) {
  SoundPlayer sounds(false, quiet);
  QtHost host;
  host.set_sound_player(&sounds);
  TForm1 form(host);
  form.FormCreate();
  GameView view(form, host);

  view.press_key(Qt::Key_M, Qt::NoModifier);
  EXPECT_TRUE(sounds.muted());
  EXPECT_TRUE(host.muted());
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
