#include "qt/sound_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <cstdio>

namespace delvaro {
namespace {

// What the sound system says while it looks for a device (a sound server
// that is not running, say) is not the player's business: the game says
// in one line of its own what it means for the game.
QAudioDevice quietly_find_output() {
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  qInstallMessageHandler(previous);
  return device;
}

}  // namespace

QString SoundPlayer::resource_path(Sound sound) {
  const std::string_view name = sound_name(sound);
  return QStringLiteral(":/sounds/") +
         QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
         QStringLiteral(".wav");
}

SoundPlayer::SoundPlayer(bool muted, void (*warn)(const QString& line)) : muted_(muted) {
  const QAudioDevice device = quietly_find_output();
  if (device.isNull()) {
    // Nothing to play on: no effect is even loaded, so nothing can complain
    // later, and the game plays on in silence.
    const QString line = QStringLiteral("delvaro: no sound device; the game is silent");
    if (warn)
      warn(line);
    else
      std::fprintf(stderr, "%s\n", qPrintable(line));
    return;
  }
  audible_ = true;
  for (std::size_t i = 0; i < sound_count; ++i) {
    auto effect = std::make_unique<QSoundEffect>(device);
    // Loading goes on in the background; an effect asked for before it is
    // ready is simply not heard.
    effect->setSource(QUrl(QStringLiteral("qrc") + resource_path(static_cast<Sound>(i))));
    effects_[i] = std::move(effect);
  }
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(Sound sound) {
  if (muted_ || !audible_) return;
  QSoundEffect* effect = effects_[static_cast<std::size_t>(sound)].get();
  if (effect && effect->isLoaded()) effect->play();
}

}  // namespace delvaro
