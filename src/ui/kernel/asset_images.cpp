#include "ui/kernel/asset_images.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRunnable>
#include <QThreadPool>

namespace pelu {
namespace {

// Lives on the UI thread; the worker posts the result to it.
class Delivery : public QObject {
 public:
  explicit Delivery(Job<SharedImage> job) : job_(std::move(job)) {}
  void deliver(SharedImage image, QString error) {
    if (image)
      job_.complete(std::move(image));
    else
      job_.fail(error.toStdString());
    deleteLater();
  }

 private:
  Job<SharedImage> job_;
};

}  // namespace

QString resolveAssetPath(const QString& path) {
  if (QFileInfo(path).isAbsolute()) return path;
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(path);
  return QFileInfo::exists(beside) ? beside : path;
}

Job<SharedImage> loadAssetImage(const QString& path, QSize coverSize) {
  Job<SharedImage> job;
  auto* delivery = new Delivery(job);
  if (QCoreApplication::instance()) delivery->moveToThread(QCoreApplication::instance()->thread());
  // The delivery object lives on the UI thread until it has delivered (it deletes itself then),
  // so the worker may post to it.
  const QString file = resolveAssetPath(path);
  QThreadPool::globalInstance()->start([delivery, file, coverSize] {
    QImageReader reader(file);
    QString error;
    SharedImage result;
    if (coverSize.isValid() && !coverSize.isEmpty()) {
      const QSize own = reader.size();
      if (own.isValid() && !own.isEmpty()) reader.setScaledSize(own.scaled(coverSize, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    if (image.isNull())
      error = QStringLiteral("cannot decode %1: %2").arg(file, reader.errorString());
    else
      result = std::make_shared<const QImage>(std::move(image));
    QMetaObject::invokeMethod(
        delivery, [delivery, result, error] { delivery->deliver(result, error); }, Qt::QueuedConnection);
  });
  return job;
}

}  // namespace pelu
