/*
 * Reads a manifest file on a pool thread and caches the result per asset root. The first request
 * for a root starts the read and later ones join its waiting list. The result is posted back to
 * the application object's thread, where the cache is filled and the waiting callbacks run, so the
 * map needs no lock as long as callers stay on that thread.
 */
#include "ui/screens/common/scene_manifest_loader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

#include <map>
#include <vector>

namespace pelu {

namespace {

// No manifest and nobody waiting means the read has yet to start; no manifest with a waiting list
// means it is running.
struct Entry {
  std::shared_ptr<const SceneManifest> manifest;  // none while loading
  std::vector<std::pair<QPointer<QObject>, SceneManifestCallback>> waiting;
};

// UI thread only.
std::map<QString, Entry>& cache() {
  static std::map<QString, Entry> entries;
  return entries;
}

// Runs on the pool thread and must not touch the cache. Failures return the empty manifest, which
// is cached like a good one, so the file is not tried again until the cache is reset.
std::shared_ptr<const SceneManifest> readManifest(const QString& root) {
  QFile file(
      QDir(root).filePath(QString::fromUtf8(kSceneManifestAsset.data(), static_cast<int>(kSceneManifestAsset.size()))));
  if (file.size() > 4 * 1024 * 1024) {
    qDebug().noquote() << "Rest scene manifest is too large: " + file.fileName();
    return SceneManifest::empty();
  }
  if (!file.open(QIODevice::ReadOnly)) {
    qDebug().noquote() << "Rest scene manifest failed to load: " + file.errorString();
    return SceneManifest::empty();
  }
  const QByteArray bytes = file.readAll();
  try {
    return std::make_shared<const SceneManifest>(
        SceneManifest::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
  } catch (const std::exception& e) {
    qDebug().noquote() << "Rest scene manifest failed to load: " + QString::fromUtf8(e.what());
    return SceneManifest::empty();
  }
}

// Catches whatever the receiver throws, so that one failing callback does not keep the others in
// the list from their answer.
void answer(QPointer<QObject> context, const SceneManifestCallback& done,
            const std::shared_ptr<const SceneManifest>& manifest) {
  if (!context || !done) return;
  try {
    done(manifest);
  } catch (...) {
    qDebug() << "Scene manifest receiver failed";
  }
}

}  // namespace

void loadSceneManifest(QObject* context, SceneManifestCallback done, QString assetRoot) {
  if (assetRoot.isEmpty()) assetRoot = QCoreApplication::applicationDirPath();
  Entry& entry = cache()[assetRoot];
  QPointer<QObject> guard(context);
  if (entry.manifest) {
    auto manifest = entry.manifest;
    // Even a cached answer is queued, so the callback does not run inside loadSceneManifest and
    // callers see the same order in both cases.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [guard, done = std::move(done), manifest] { answer(guard, done, manifest); },
        Qt::QueuedConnection);
    return;
  }
  // Must be read before the caller is added, as the list is never empty afterwards and no read
  // would start.
  const bool start = entry.waiting.empty();
  entry.waiting.emplace_back(guard, std::move(done));
  if (!start) return;
  QThreadPool::globalInstance()->start([assetRoot] {
    std::shared_ptr<const SceneManifest> manifest = readManifest(assetRoot);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [assetRoot, manifest] {
          // Looks the entry up again by key, because a reset during the read would leave a kept
          // reference dangling.
          Entry& e = cache()[assetRoot];
          e.manifest = manifest;
          // The list is moved out first: a receiver may call back into the loader or reset the
          // cache while the loop is running.
          auto waiting = std::move(e.waiting);
          e.waiting.clear();
          for (auto& [ctx, cb] : waiting) answer(ctx, cb, manifest);
        },
        Qt::QueuedConnection);
  });
}

void resetSceneManifestCache() { cache().clear(); }

}  // namespace pelu
