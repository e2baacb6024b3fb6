// The game's sound as a player hears it: played through a real PulseAudio
// server of the test's own (a null sink in a private runtime folder) and
// recorded from that sink's monitor. Every effect must arrive whole and be
// itself, the cues of one moment must all be heard together, and a server
// that is missing, gone or frozen must never stop the game.
//
// Each test sets up the server before the first sound of its process, so
// the tests run one per process (as CTest runs them).

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <vector>

#include "qt/sound_mixer.h"
#include "qt/sound_player.h"

namespace delvaro {
namespace {

constexpr int rate = 22050;

void spin(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// A PulseAudio server with one null sink, in a folder of its own; nothing
// of the machine's own sound setup is used or touched.
class PulseServer {
 public:
  PulseServer() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--log-level=error"), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=record"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket()});
    // Ready once it answers.
    for (int tries = 0; daemon_.state() != QProcess::NotRunning && tries < 100; ++tries) {
      QProcess info;
      info.start(QStringLiteral("pactl"),
                 {QStringLiteral("--server=") + address(), QStringLiteral("info")});
      if (info.waitForFinished(2000) && info.exitCode() == 0) {
        ready_ = true;
        break;
      }
      QThread::msleep(100);
    }
  }
  ~PulseServer() { stop(); }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  bool ready() const { return ready_; }
  QString socket() const { return dir_.filePath(QStringLiteral("native")); }
  QString address() const { return QStringLiteral("unix:") + socket(); }
  qint64 pid() const { return daemon_.processId(); }
  // The game is told of this server only; the sound thread reads it when it
  // first looks for a device.
  void make_default() const { qputenv("PULSE_SERVER", address().toLocal8Bit()); }
  void stop() {
    if (daemon_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(daemon_.processId()), SIGCONT);
    daemon_.terminate();
    if (!daemon_.waitForFinished(3000)) {
      daemon_.kill();
      daemon_.waitForFinished(3000);
    }
  }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  bool ready_ = false;
};

// Records the sink's monitor as the game's own format, and keeps the moment
// each piece arrived, so that a sample can be put on the test's clock.
class MonitorRecording {
 public:
  MonitorRecording(const QString& server, const QElapsedTimer& clock) : clock_(clock) {
    QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { take(); });
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("--server=") + server, QStringLiteral("--device=record.monitor"),
                  QStringLiteral("--format=s16le"),
                  QStringLiteral("--rate=") + QString::number(rate), QStringLiteral("--channels=1"),
                  QStringLiteral("--latency-msec=5"), QStringLiteral("--raw")});
    parec_.waitForStarted(5000);
  }
  ~MonitorRecording() {
    parec_.kill();
    parec_.waitForFinished(3000);
  }
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  // Whether the recording has begun to come in: the first cue must not be
  // played before that.
  bool under_way() {
    for (int waited = 0; waited < 10000 && parec_.state() == QProcess::Running; waited += 10) {
      take();
      if (bytes_.size() >= rate / 5 * 2) return true;
      spin(10);
    }
    return false;
  }
  std::vector<float> samples() {
    take();
    std::vector<float> out(static_cast<std::size_t>(bytes_.size() / 2));
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto lo = static_cast<std::uint8_t>(bytes_[static_cast<qsizetype>(2 * i)]);
      const auto hi = static_cast<std::uint8_t>(bytes_[static_cast<qsizetype>(2 * i + 1)]);
      out[i] = static_cast<float>(static_cast<std::int16_t>(lo | (hi << 8))) / 32768.0f;
    }
    return out;
  }
  // The test's clock (ms) when sample `index` was heard: the piece that
  // arrived soonest after being recorded fixes the offset, so the figure
  // is an upper bound.
  double heard_at_ms(std::size_t index) const {
    return offset_ms_ + 1000.0 * static_cast<double>(index) / rate;
  }

 private:
  void take() {
    const QByteArray piece = parec_.readAllStandardOutput();
    if (piece.isEmpty()) return;
    bytes_ += piece;
    const double end_ms = 1000.0 * static_cast<double>(bytes_.size() / 2) / rate;
    offset_ms_ = std::min(offset_ms_, static_cast<double>(clock_.nsecsElapsed()) / 1e6 - end_ms);
  }

  const QElapsedTimer& clock_;
  QProcess parec_;
  QByteArray bytes_;
  double offset_ms_ = 1e18;
};

std::vector<float> effect_of(Sound sound) {
  QFile file(SoundPlayer::resource_path(sound));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const auto wave = decode_wave(file.readAll());
  std::vector<float> out;
  if (!wave) return out;
  for (const std::int16_t s : wave->samples) out.push_back(static_cast<float>(s) / 32768.0f);
  return out;
}

float peak(const std::vector<float>& x) {
  float p = 0;
  for (const float s : x) p = std::max(p, std::fabs(s));
  return p;
}

// The starts of the sounding stretches, each after at least `quiet` samples
// under the threshold.
std::vector<std::size_t> onsets(const std::vector<float>& x, float threshold, std::size_t quiet) {
  std::vector<std::size_t> found;
  std::size_t silent = quiet;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) > threshold) {
      if (silent >= quiet) found.push_back(i);
      silent = 0;
    } else {
      ++silent;
    }
  }
  return found;
}

double dot(const std::vector<float>& x, std::size_t at, const std::vector<float>& y) {
  double sum = 0;
  for (std::size_t i = 0; i < y.size() && at + i < x.size(); ++i) sum += double(x[at + i]) * y[i];
  return sum;
}

double energy(const std::vector<float>& x, std::size_t at, std::size_t count) {
  double sum = 0;
  for (std::size_t i = at; i < at + count && i < x.size(); ++i) sum += double(x[i]) * x[i];
  return sum;
}

// Where near `around` the recording lines up best with `y`, and how well
// (normalised correlation, 1 for the same waveform).
std::pair<std::size_t, double> align(const std::vector<float>& x, std::size_t around,
                                     const std::vector<float>& y) {
  const std::size_t reach = rate / 20;
  std::size_t best = around;
  double best_score = -2;
  const double y_energy = energy(y, 0, y.size());
  for (std::size_t at = around > reach ? around - reach : 0; at < around + reach; ++at) {
    const double norm = std::sqrt(energy(x, at, y.size()) * y_energy);
    const double score = norm > 0 ? dot(x, at, y) / norm : 0;
    if (score > best_score) {
      best_score = score;
      best = at;
    }
  }
  return {best, best_score};
}

// How long an effect sounds: up to its last sample above the threshold.
std::size_t sounding_length(const std::vector<float>& x, std::size_t from, std::size_t limit,
                            float threshold) {
  std::size_t last = from;
  for (std::size_t i = from; i < from + limit && i < x.size(); ++i)
    if (std::fabs(x[i]) > threshold) last = i + 1;
  return last - from;
}

// Solves the normal equations of a least-squares fit of `x` by `parts`.
std::vector<double> fit(const std::vector<float>& x, std::size_t at,
                        const std::vector<std::vector<float>>& parts) {
  const std::size_t n = parts.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t len = std::min(parts[i].size(), parts[j].size());
      for (std::size_t k = 0; k < len; ++k) a[i][j] += double(parts[i][k]) * parts[j][k];
    }
    a[i][n] = dot(x, at, parts[i]);
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    std::swap(a[c], a[pivot]);
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c || a[c][c] == 0) continue;
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::vector<double> weights(n);
  for (std::size_t i = 0; i < n; ++i) weights[i] = a[i][i] != 0 ? a[i][n] / a[i][i] : 0;
  return weights;
}

std::vector<QString> warnings;
void keep_warning(const QString& line) {
  // Said on the sound thread; read only after the player is gone.
  warnings.push_back(line);
}

TEST(SoundOnAServer, EveryCueIsHeardWholeAndTheCuesOfOneMomentTogether) {
  // The test's own PulseAudio, or the server that DELVARO_SOUND_TEST_SERVER
  // names (unix:PATH of one with a sink named "record": a PipeWire one, say).
  std::optional<PulseServer> own;
  QString server = qEnvironmentVariable("DELVARO_SOUND_TEST_SERVER");
  if (server.isEmpty()) {
    own.emplace();
    ASSERT_TRUE(own->ready()) << "pulseaudio did not start (tools/install-deps.sh installs it)";
    server = own->address();
  }
  qputenv("PULSE_SERVER", server.toLocal8Bit());
  QElapsedTimer clock;
  clock.start();
  MonitorRecording recording(server, clock);
  ASSERT_TRUE(recording.under_way()) << "parec does not record";

  std::vector<double> played_at_ms;
  {
    SoundPlayer sounds(false, keep_warning);
    for (std::size_t i = 0; i < sound_count; ++i) {
      played_at_ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      sounds.play(static_cast<Sound>(i));
      const int length_ms = static_cast<int>(effect_of(static_cast<Sound>(i)).size() * 1000 / rate);
      // Halfway through, a silence long enough for the stream to close: the
      // next cue opens it again and is heard whole all the same.
      spin(length_ms + (i == sound_count / 2 - 1 ? 1800 : 350));
    }
    played_at_ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    for (const Sound sound :
         {Sound::diamond, Sound::pickup, Sound::bomb_laid, Sound::push, Sound::landing})
      sounds.play(sound);
    spin(900);
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
  const std::vector<float> heard = recording.samples();

  const std::vector<std::size_t> starts = onsets(heard, 0.01f, rate / 10);
  ASSERT_EQ(starts.size(), sound_count + 1) << "sounding stretches in the recording";
  std::vector<double> latencies;
  for (std::size_t i = 0; i < sound_count; ++i) {
    const Sound sound = static_cast<Sound>(i);
    SCOPED_TRACE(std::string(sound_name(sound)));
    const std::vector<float> effect = effect_of(sound);
    const auto [at, correlation] = align(heard, starts[i], effect);
    EXPECT_GT(correlation, 0.9) << "the recording is not the effect";
    const float threshold = 0.02f * peak(effect);
    const double whole = double(sounding_length(effect, 0, effect.size(), threshold));
    const double arrived = double(sounding_length(heard, at, effect.size() + rate / 10, threshold));
    EXPECT_GE(arrived / whole, 0.95)
        << "heard " << arrived * 1000 / rate << " ms of " << whole * 1000 / rate << " ms";
    latencies.push_back(recording.heard_at_ms(at) - played_at_ms[i]);
  }

  // The burst: the five effects start together and each is there in full
  // measure, none dropped and none queued behind another.
  std::vector<std::vector<float>> parts;
  std::vector<float> sum;
  for (const Sound sound :
       {Sound::diamond, Sound::pickup, Sound::bomb_laid, Sound::push, Sound::landing}) {
    parts.push_back(effect_of(sound));
    sum.resize(std::max(sum.size(), parts.back().size()), 0.0f);
    for (std::size_t k = 0; k < parts.back().size(); ++k) sum[k] += parts.back()[k];
  }
  const auto [burst_at, burst_correlation] = align(heard, starts[sound_count], sum);
  EXPECT_GT(burst_correlation, 0.9);
  const std::vector<double> weights = fit(heard, burst_at, parts);
  for (std::size_t i = 0; i < weights.size(); ++i)
    EXPECT_GT(weights[i], 0.6) << "cue " << i << " of the burst is not heard in full";
  latencies.push_back(recording.heard_at_ms(burst_at) - played_at_ms.back());

  std::sort(latencies.begin(), latencies.end());
  std::printf("from cue to sound (upper bound, ms): median %.0f, worst %.0f\n",
              latencies[latencies.size() / 2], latencies.back());
  ::testing::Test::RecordProperty("latency_median_ms",
                                  static_cast<int>(latencies[latencies.size() / 2]));
  ::testing::Test::RecordProperty("latency_worst_ms", static_cast<int>(latencies.back()));
}

TEST(SoundOnAServer, WithoutAServerTheGameIsSilentAndSaysSoOnce) {
  QTemporaryDir nowhere;
  qputenv("PULSE_SERVER", (QStringLiteral("unix:") + nowhere.filePath("none")).toLocal8Bit());
  {
    SoundPlayer sounds(false, keep_warning);
    for (int round = 0; round < 3; ++round) {
      for (std::size_t i = 0; i < sound_count; ++i) sounds.play(static_cast<Sound>(i));
      spin(200);
    }
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings.front(), QStringLiteral("delvaro: no sound device; the game is silent"));
}

TEST(SoundOnAServer, AServerThatGoesAwayMidGameLeavesItSilentWithOneLine) {
  PulseServer server;
  ASSERT_TRUE(server.ready());
  server.make_default();
  {
    SoundPlayer sounds(false, keep_warning);
    sounds.play(Sound::blast);
    spin(150);
    server.stop();
    for (int round = 0; round < 5; ++round) {
      for (std::size_t i = 0; i < sound_count; ++i) sounds.play(static_cast<Sound>(i));
      spin(300);
    }
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings.front(),
            QStringLiteral("delvaro: the sound server is gone; the game is silent"));
}

TEST(SoundOnAServer, AServerThatDoesNotAnswerNeverHoldsTheGame) {
  PulseServer server;
  ASSERT_TRUE(server.ready());
  server.make_default();
  // Frozen: its socket takes connections that are never answered.
  ASSERT_EQ(::kill(static_cast<pid_t>(server.pid()), SIGSTOP), 0);
  QElapsedTimer held;
  qint64 longest = 0;
  SoundPlayer sounds(false, keep_warning);
  for (int round = 0; round < 10; ++round) {
    held.start();
    for (std::size_t i = 0; i < sound_count; ++i) sounds.play(static_cast<Sound>(i));
    QCoreApplication::processEvents();
    longest = std::max(longest, held.elapsed());
    spin(50);
  }
  // The game can end: it waits a moment at most and is told that the
  // thread is held, so that it ends without the libraries' destructors.
  // (A hang anywhere here is caught by the test's time limit; the figure is
  // for the reader.)
  held.start();
  EXPECT_FALSE(sounds.stop());
  std::printf("longest call while the server was frozen: %lld ms; ending took %lld ms\n",
              static_cast<long long>(longest), static_cast<long long>(held.elapsed()));
  sounds.play(Sound::blast);  // after the end: nothing
  server.stop();
  std::fflush(nullptr);
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace
}  // namespace delvaro

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
