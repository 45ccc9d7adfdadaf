// Paints and synthesises every asset of the program: the cat sheets, the landscape layers, the
// cue and ambient sounds, the tray icons and the rest scene with its manifest.
//
//   pelu-assetgen --out <build>/assets [--preview <dir>] [--stamp <file>]
//
// Runs with the offscreen platform. Output is byte-stable: all randomness is seeded.

#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include "cat_art.h"
#include "ico_writer.h"
#include "image_out.h"
#include "landscape_art.h"
#include "preview.h"
#include "relax_art.h"
#include "sound_art.h"
#include "platform/windows/tray_icons.h"
#include "ui/cat/cat_frames.h"
#include "ui/scene/landscape_assets.h"

using namespace pelu;
using namespace pelu::assetgen;

namespace {

QString under(const QString& root, std::string_view assetPath) {
  // Asset paths begin with "assets/"; the output root is that folder itself.
  std::string_view rest = assetPath;
  if (rest.starts_with("assets/")) rest.remove_prefix(7);
  return root + "/" + QString::fromUtf8(rest.data(), static_cast<int>(rest.size()));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString out, preview, stamp;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size())
      out = args[++i];
    else if (args[i] == "--preview" && i + 1 < args.size())
      preview = args[++i];
    else if (args[i] == "--stamp" && i + 1 < args.size())
      stamp = args[++i];
    else {
      std::fprintf(stderr, "usage: pelu-assetgen --out DIR [--preview DIR] [--stamp FILE]\n");
      return 2;
    }
  }
  if (out.isEmpty() && preview.isEmpty()) {
    std::fprintf(stderr, "usage: pelu-assetgen --out DIR [--preview DIR] [--stamp FILE]\n");
    return 2;
  }

  QElapsedTimer timer;
  timer.start();
  std::vector<std::function<void()>> jobs;
  try {
    requireWebpWriter();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelu-assetgen: %s\n", e.what());
    return 1;
  }

  if (!out.isEmpty()) {
    // Each sheet at full size and at half size (the half tier's own file, area-averaged: every
    // picture lies on whole pixels at half scale).
    const auto writeSheet = [&](const QImage& sheet, const CatSheetLayout& layout) {
      writeWebp(sheet, under(out, layout.asset));
      writeWebp(sheet.scaled(sheet.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                under(out, layout.halfAsset()));
    };
    jobs.push_back([writeSheet] { writeSheet(buildHeadSheet(), CatSheetLayout::head()); });
    jobs.push_back([writeSheet] { writeSheet(buildBodySheet(), CatSheetLayout::body()); });
    for (SceneTheme theme : {SceneTheme::sunny, SceneTheme::night}) {
      for (const LandscapeAsset& a : landscapeAssets(theme)) {
        jobs.push_back([&, theme, a] { writeWebp(paintLandscapeLayer(theme, a.layer, a.frame), under(out, a.path)); });
      }
    }
    jobs.push_back([&] { writeSounds(out + "/sounds"); });
    jobs.push_back([&] { writeAmbient(out + "/relax"); });
    jobs.push_back([&] {
      writeIco(under(out, kTrayIconAsset), {paintTrayFace(16, false), paintTrayFace(24, false),
                                            paintTrayFace(32, false), paintTrayFace(48, false)});
      writeIco(under(out, kTrayPausedIconAsset),
               {paintTrayFace(16, true), paintTrayFace(24, true), paintTrayFace(32, true), paintTrayFace(48, true)});
    });
    jobs.push_back([&] { writeRestScene(out + "/relax"); });
  }
  if (!preview.isEmpty()) {
    jobs.push_back([&] { writeCatPreviews(preview); });
    jobs.push_back([&] { writeLandscapePreviews(preview); });
    jobs.push_back([&] { writeTrayPreview(preview); });
    jobs.push_back([&] { writeRestScenePreview(preview); });
  }

  // Run the jobs on a few threads; the largest come first in the list.
  std::mutex lock;
  std::size_t nextJob = 0;
  std::vector<std::string> errors;
  const unsigned workers = std::max(2u, std::min(6u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (;;) {
        std::function<void()> job;
        {
          std::lock_guard<std::mutex> guard(lock);
          if (nextJob >= jobs.size()) return;
          job = jobs[nextJob++];
        }
        try {
          job();
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> guard(lock);
          errors.emplace_back(e.what());
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& e : errors) std::fprintf(stderr, "pelu-assetgen: %s\n", e.c_str());
  if (!errors.empty()) return 1;

  if (!stamp.isEmpty()) {
    QFile f(stamp);
    if (!f.open(QIODevice::WriteOnly) || f.write("ok\n") != 3) {
      std::fprintf(stderr, "pelu-assetgen: cannot write %s\n", qPrintable(stamp));
      return 1;
    }
  }
  std::printf("pelu-assetgen: done in %.1f s\n", timer.elapsed() / 1000.0);
  return 0;
}
