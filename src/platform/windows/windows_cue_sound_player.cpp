/*
 * Reads the cue sounds from disk into memory and plays them from there. play never waits for a
 * file: a cue without a buffer makes it call load and use the fallback player this time. Loading
 * is a chain of queued calls in which each loadStep leads to the next, and the job handed out by
 * load completes after the last one. The buffers belong to the process, not to the player.
 */
#include "platform/windows/windows_cue_sound_player.h"

#include <cstring>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>

#include "platform/media/wav_check.h"
#include "platform/windows/system_alert_cue_sound_player.h"

namespace pelu {

namespace {

// The system may still read a sound while it plays, after its player is gone: the copies
// of the cue files live until the process ends.
const std::byte* keepForProcess(const QByteArray& bytes) {
  // The mutex guards only the list. When the vector grows it moves the owning pointers, not the
  // arrays, so addresses handed out earlier stay valid.
  static std::mutex mutex;
  static std::vector<std::unique_ptr<std::byte[]>> kept;
  auto buffer = std::make_unique<std::byte[]>(static_cast<std::size_t>(bytes.size()));
  std::memcpy(buffer.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
  std::lock_guard lock(mutex);
  kept.push_back(std::move(buffer));
  return kept.back().get();
}

}  // namespace

WindowsCueSoundPlayer::WindowsCueSoundPlayer(std::shared_ptr<CueSoundSystem> system, QString assetRoot,
                                             std::shared_ptr<CueSoundPlayer> fallback)
    : system_(std::move(system)), assetRoot_(std::move(assetRoot)), fallback_(std::move(fallback)) {
  if (assetRoot_.isEmpty()) assetRoot_ = QCoreApplication::applicationDirPath();
  if (!fallback_) {
    // Held weakly, so the alert does nothing once the system is gone and does not prolong its
    // life.
    std::weak_ptr<CueSoundSystem> weak = system_;
    fallback_ = std::make_shared<SystemAlertCueSoundPlayer>([weak] {
      if (auto s = weak.lock()) s->playAlert();
    });
  }
}

WindowsCueSoundPlayer::~WindowsCueSoundPlayer() { *alive_ = false; }

bool WindowsCueSoundPlayer::looksLikeWav(const QByteArray& bytes) { return pelu::looksLikeWav(bytes); }

Job<bool> WindowsCueSoundPlayer::load() {
  // Filled once and never reset, so a cue that was skipped is not tried again by this player.
  if (loading_) return *loading_;
  loading_ = Job<bool>();
  allLoaded_ = true;
  loadStep(0);
  return *loading_;
}

void WindowsCueSoundPlayer::loadStep(std::size_t index) {
  // With fifteen cues, indices 0 to 14 each read a file and index 15 completes the job.
  if (index >= kCueSoundCount) {
    loading_->complete(allLoaded_);
    return;
  }
  // The copy of the token outlives the player, so a queued call can see the false set by the
  // destructor before it touches a member.
  auto token = alive_;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, token, index] {
        if (!*token) return;
        const CueSound cue = cueSoundValues()[index];
        try {
          const std::string asset = cueSoundAsset(cue);
          const QString path = QDir(assetRoot_).filePath(QString::fromStdString(asset));
          QFile file(path);
          if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + asset);
          const QByteArray bytes = file.readAll();
          if (!looksLikeWav(bytes)) throw CueFormatError("not a WAV", asset);
          // Copied only after the format check, since a buffer kept here is not released before
          // the process ends.
          const std::byte* buffer = keepForProcess(bytes);
          sounds_[index] = Loaded{buffer, static_cast<std::size_t>(bytes.size())};
          system_->adopt(buffer, static_cast<std::size_t>(bytes.size()), path.toStdString());
        } catch (...) {
          // A missing or malformed file skips only this cue.
          allLoaded_ = false;
        }
        // Outside the try block, so a skipped cue does not break the chain.
        loadStep(index + 1);
      },
      Qt::QueuedConnection);
}

std::optional<std::uint32_t> WindowsCueSoundPlayer::playRaw(CueSound cue) {
  const int i = enumIndex(cue);
  if (i < 0) return std::nullopt;
  const Loaded& sound = sounds_[static_cast<std::size_t>(i)];
  if (sound.data == nullptr) return std::nullopt;
  return system_->playSound(sound.data, 0, kCuePlayFlags);
}

void WindowsCueSoundPlayer::play(CueSound cue) {
  try {
    // No value means there is nothing in memory to play, 0 that the system refused the sound;
    // other results need no fallback.
    const auto result = playRaw(cue);
    if (!result) {
      load();
      fallback_->play(cue);
    } else if (*result == 0) {
      fallback_->play(cue);
    }
  } catch (...) {
    try {
      fallback_->play(cue);
    } catch (...) {
      // Nothing more to try.
    }
  }
}

void WindowsCueSoundPlayer::stop() {
  try {
    system_->playSound(nullptr, 0, 0);
  } catch (...) {
    // Stopping is best effort.
  }
}

bool WindowsCueSoundPlayer::isLoaded(CueSound cue) const { return bufferOf(cue) != nullptr; }

const std::byte* WindowsCueSoundPlayer::bufferOf(CueSound cue) const {
  const int i = enumIndex(cue);
  return i < 0 ? nullptr : sounds_[static_cast<std::size_t>(i)].data;
}

}  // namespace pelu
