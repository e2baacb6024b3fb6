#include "qt/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDeadlineTimer>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "qt/sound_mixer.h"

namespace delvaro {
namespace {

// What the server holds ahead of the sound being heard: short enough that a
// cue is heard within a frame or three of its event, long enough that a
// busy machine does not starve the stream.
constexpr int buffer_ms = 40;
// The stream is closed once this much silence has followed the last effect.
constexpr int idle_ms = 1000;
// The silence a newly opened stream begins with.
constexpr int lead_ms = 15;
// How often the stream is topped up while it is open.
constexpr int feed_ms = 5;

thread_local bool on_sound_thread = false;
QtMessageHandler previous_handler = nullptr;

// What the sound system says while it looks for a device or loses its
// server is not the player's business: the game says in one line of its own
// what it means for the game. Messages of the other threads pass.
void quiet_on_sound_thread(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (on_sound_thread) return;
  if (previous_handler) previous_handler(type, context, message);
}

}  // namespace

// The sound thread's side: the mixer, the device and the stream. Every
// member is used on that thread only.
class SoundOutput : public QObject {
 public:
  explicit SoundOutput(void (*warn)(const QString&)) : warn_(warn), idle_(this), feed_(this) {
    idle_.setSingleShot(true);
    QObject::connect(&idle_, &QTimer::timeout, this, [this] { close_when_silent(); });
    feed_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feed_, &QTimer::timeout, this, [this] { top_up(); });
  }
  ~SoundOutput() override {
    if (sink_) {
      sink_->disconnect(this);
      sink_->stop();
    }
  }

  // Reads the effects and finds the device; a cue before this has run waits
  // in the event queue behind it.
  void prepare() {
    on_sound_thread = true;
    std::array<std::vector<std::int16_t>, sound_count> effects;
    int rate = 0;
    for (std::size_t i = 0; i < sound_count; ++i) {
      QFile file(SoundPlayer::resource_path(static_cast<Sound>(i)));
      std::optional<WaveSound> wave;
      if (file.open(QIODevice::ReadOnly)) wave = decode_wave(file.readAll());
      if (!wave || (rate != 0 && wave->rate != rate)) continue;
      rate = wave->rate;
      effects[i] = std::move(wave->samples);
    }
    mixer_.emplace(std::move(effects));
    format_.setSampleRate(rate);
    format_.setChannelCount(1);
    format_.setSampleFormat(QAudioFormat::Int16);
    device_ = QMediaDevices::defaultAudioOutput();
    if (rate == 0 || device_.isNull() || !device_.isFormatSupported(format_))
      turn_silent("no sound device; the game is silent");
  }

  void start(const std::vector<Sound>& cues) {
    if (silent_) return;
    for (const Sound sound : cues) mixer_->start(sound);
    if (!sink_) open_stream();
    if (silent_) return;
    // The cues go out now rather than at the next top-up.
    top_up();
    idle_.start(ms_of(mixer_->samples_left()) + buffer_ms + idle_ms);
  }

 private:
  int ms_of(std::size_t samples) const {
    return static_cast<int>(samples * 1000 / static_cast<std::size_t>(format_.sampleRate()));
  }

  void open_stream() {
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    sink_->setBufferSize(format_.bytesForDuration(buffer_ms * 1000));
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, this, [this] { check_stream(); });
    stream_ = sink_->start();
    check_stream();
    if (!sink_) return;
    // A stream that has just been opened is the likeliest to stumble while
    // the server starts it: a moment of silence goes first, so that a
    // stumble falls on it and not on the cue.
    if (stream_) {
      const std::vector<char> lead(
          static_cast<std::size_t>(format_.bytesForDuration(lead_ms * 1000)));
      stream_->write(lead.data(), static_cast<qint64>(lead.size()));
    }
    feed_.start(feed_ms);
  }

  // Keeps the server's buffer full with what the mixer makes, silence
  // included, so that the stream never runs dry while it is open and a cue
  // waits behind no more than one buffer.
  void top_up() {
    if (!sink_ || !stream_) return;
    const auto samples = static_cast<std::size_t>(sink_->bytesFree() / 2);
    if (samples == 0) return;
    block_.resize(samples);
    mixer_->mix(block_.data(), samples);
    stream_->write(reinterpret_cast<const char*>(block_.data()), static_cast<qint64>(samples * 2));
  }

  void check_stream() {
    if (!sink_) return;
    const QAudio::Error error = sink_->error();
    if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError)
      turn_silent("the sound server is gone; the game is silent");
  }

  void close_when_silent() {
    if (mixer_->sounding())
      idle_.start(ms_of(mixer_->samples_left()) + buffer_ms + idle_ms);
    else
      close_stream();
  }

  void close_stream() {
    idle_.stop();
    feed_.stop();
    stream_ = nullptr;
    if (sink_) {
      sink_->disconnect(this);
      sink_->stop();
      // The sink may be the sender of the signal in hand.
      sink_.release()->deleteLater();
    }
    if (mixer_) mixer_->silence();
  }

  void turn_silent(const char* why) {
    close_stream();
    if (silent_) return;
    silent_ = true;
    const QString line = QStringLiteral("delvaro: ") + QString::fromLatin1(why);
    if (warn_)
      warn_(line);
    else
      std::fprintf(stderr, "%s\n", qPrintable(line));
  }

  void (*warn_)(const QString&);
  QTimer idle_;
  QTimer feed_;
  std::optional<SoundMixer> mixer_;
  std::vector<std::int16_t> block_;
  QAudioFormat format_;
  QAudioDevice device_;
  std::unique_ptr<QAudioSink> sink_;
  QIODevice* stream_ = nullptr;  // the sink's own, valid while it is open
  bool silent_ = false;
};

QString SoundPlayer::resource_path(Sound sound) {
  const std::string_view name = sound_name(sound);
  return QStringLiteral(":/sounds/") +
         QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
         QStringLiteral(".wav");
}

SoundPlayer::SoundPlayer(bool muted, void (*warn)(const QString& line)) : muted_(muted) {
  if (!previous_handler) previous_handler = qInstallMessageHandler(quiet_on_sound_thread);
  batcher_ = std::make_unique<QObject>();
  thread_ = std::make_unique<QThread>();
  thread_->setObjectName(QStringLiteral("sound"));
  output_ = new SoundOutput(warn);
  output_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, output_, &QObject::deleteLater);
  thread_->start();
  QMetaObject::invokeMethod(
      output_, [output = output_] { output->prepare(); }, Qt::QueuedConnection);
}

SoundPlayer::~SoundPlayer() {
  stop();
}

bool SoundPlayer::stop() {
  if (!thread_) return !held_;
  batcher_.reset();
  thread_->quit();
  // A server that does not answer may hold the sound thread; the game does
  // not wait on it to end. A thread object destroyed while running would
  // abort the program, so it is left to the end of the process.
  held_ = !thread_->wait(QDeadlineTimer(2000));
  if (held_)
    (void)thread_.release();
  else
    thread_.reset();
  return !held_;
}

void SoundPlayer::play(Sound sound) {
  if (muted_ || !thread_) return;
  // The hand-over waits for the event in hand to end, on this thread.
  if (batch_.empty())
    QMetaObject::invokeMethod(
        batcher_.get(), [this] { hand_over(); }, Qt::QueuedConnection);
  batch_.push_back(sound);
}

void SoundPlayer::hand_over() {
  QMetaObject::invokeMethod(output_,
                            [output = output_, cues = std::move(batch_)] { output->start(cues); });
  batch_.clear();
}

}  // namespace delvaro
