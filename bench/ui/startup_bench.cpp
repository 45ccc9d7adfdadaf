// Start-up of the empty program window with the cat: the time from the application object to the
// window's first painted frame, the process's peak memory (VmHWM) once the half-tier warm-up
// is done, and the resident memory after it settles.
//
//   pelu-bench-cat-startup          the program's way: the half-tier sheets, decoded at size
//   pelu-bench-cat-startup --shell-only   the shell's own cat alone (no warm-up of the body)
//   pelu-bench-cat-startup --old    the former way, for comparison: the whole head sheet decoded
//                                   with Qt's reader to cut one head
// Run under Xvfb from the build folder. Each run is a fresh process (peaks are per process).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cstdio>
#include <malloc.h>

#include "testing/job_wait.h"
#include "ui/cat/cat_atlas.h"
#include "ui/cat/cat_frames.h"
#include "ui/cat/cat_warm_up.h"
#include "ui/kernel/image_decode.h"
#include "ui/screens/shell/pelu_pelu_app.h"

using namespace pelu;

namespace {

long statusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toLong();
  return -1;
}

class FirstPaint : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  const bool old = app.arguments().contains(QStringLiteral("--old"));
  const bool shellOnly = app.arguments().contains(QStringLiteral("--shell-only"));
  FirstPaint watch;
  app.installEventFilter(&watch);
  PeluPeluApp window;
  if (old) {
    // The former start-up: the whole head sheet decoded on the UI thread to cut one head.
    QImageReader reader(assetFile(CatSheetLayout::head().asset));
    const QImage sheet = reader.read();
    volatile int keep = sheet.copy(CatFrames::headVariantSrc(84).toAlignedRect()).width();
    (void)keep;
  }
  window.show();
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
  const double firstPaintMs = clock.nsecsElapsed() / 1e6;
  app.removeEventFilter(&watch);
  if (shellOnly) {
    // The shell's head cat decodes the half-tier head sheet on its own.
    while (!CatAtlas::instance().hasImage(CatSheet::head, CatTier::half))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } else if (!old) {
    auto warm = CatAtlas::instance().warmUp();
    waitForJob(warm, 60000);
    if (!warm.isOk()) {
      std::fprintf(stderr, "warm-up failed: %s\n", warm.errorText().c_str());
      return 1;
    }
  }
  processPostedEvents();
  const long peakKb = statusKb("VmHWM:");
  malloc_trim(0);
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  malloc_trim(0);
  const long idleKb = statusKb("VmRSS:");
  std::printf("%s: first painted window %.1f ms, peak memory %.1f MiB, idle memory %.1f MiB\n",
              old         ? "whole-sheet decode (former)"
              : shellOnly ? "shell cat only"
                          : "half-tier warm-up",
              firstPaintMs, peakKb / 1024.0, idleKb / 1024.0);
  return 0;
}
