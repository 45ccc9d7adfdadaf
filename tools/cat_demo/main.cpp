// The cat and scene demo: a development program to look at the mascot and the far-look scene.
//
//   pelu-cat-demo                      shows the pages in a window (tabs)
//   pelu-cat-demo --screenshots DIR    saves cats-light.png, cats-dark.png, steps-light.png,
//                                      steps-dark.png, scene.png and quits
//   pelu-cat-demo --landscape DIR      saves 1920 x 1080 landscapes (sunny and night) mid-approach
//                                      and settled, as the break screen paints them
//   pelu-cat-demo --shell DIR          saves the shell window's app page, pill and break page
//                                      with the painted cat, in light and dark

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/exercises/exercise.h"
#include "ui/cat/cat_atlas.h"
#include "ui/cat/cat_motion.h"
#include "ui/cat/cat_scope.h"
#include "ui/cat/painted_cat.h"
#include "ui/painters/ring_painters.h"
#include "ui/scene/landscape_layout.h"
#include "ui/scene/painted_landscape.h"
#include "testing/manual_timer_source.h"
#include "platform/windows/windows_break_presenter.h"
#include "ui/screens/shell/break_overlay_host.h"
#include "ui/theme/pelu_fonts.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/token_scope.h"

using namespace pelu;
using namespace std::chrono_literals;

namespace {

// Keeps the event loop running for at least the given time, so that timers, animations and
// repaints go on while the calling code waits. The 5 passed to processEvents bounds one pass in
// milliseconds; a slow handler can still make the whole wait longer than asked.
void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Waits for a condition that only the event loop can make true, such as images arriving. The
// condition is tested before the first pass, so one that already holds costs no time, and once
// more at the end, so false means the time ran out with the condition still unmet.
bool pumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// A panel painted in the background of its token set.
class Panel : public QWidget {
 public:
  // The token set goes on the panel itself, where paintEvent() and caption() look it up again
  // through PeluTokens::of(). That is how a light and a dark panel can stand side by side in one
  // window.
  Panel(const PeluTokens& tokens, QWidget* parent = nullptr) : QWidget(parent) { TokenScope::set(this, tokens); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), PeluTokens::of(this).background);
  }
};

// The colour is read from the parent's tokens now and copied into the palette, so the parent must
// have its token set before this call, and a later change of tokens does not reach the label.
QLabel* caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, PeluTokens::of(parent).inkMuted);
  label->setPalette(pal);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

// --- page 1: live cats at every size ---

struct CatsPage {
  Panel* panel;
  // In the order of the table in catsPage(); screenshots() picks cats by index. The panel owns
  // them, so the pointers are dead once it is deleted.
  std::vector<PaintedCat*> cats;
};

CatsPage catsPage(const PeluTokens& tokens) {
  CatsPage page{new Panel(tokens), {}};
  auto* grid = new QGridLayout(page.panel);
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setHorizontalSpacing(28);
  int column = 0;
  // The order is a contract with screenshots(): index 0 glances, 1 follows the pointer, 2 naps, 3
  // blinks and 5 is the larger head. A row inserted in the middle would give those states to the
  // wrong cats.
  const struct {
    double width;
    CatVariant variant;
    const char* note;
  } cats[] = {{150, CatVariant::full, "150 · glancing"}, {170, CatVariant::full, "170 · following"},
              {180, CatVariant::full, "180 · napping"},  {250, CatVariant::full, "250 · blinking"},
              {44, CatVariant::head, "44 head"},         {88, CatVariant::head, "88 head"}};
  for (const auto& c : cats) {
    auto* cat = new PaintedCat(c.width, c.variant, page.panel);
    page.cats.push_back(cat);
    // Bottom alignment stands cats of different heights on one line, with the captions in the row
    // below.
    grid->addWidget(cat, 0, column, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(caption(QString::fromUtf8(c.note), page.panel), 1, column);
    ++column;
  }
  return page;
}

// --- page 2: every step kind with its pose, rings, thumb and dot ---

class StepCell : public QWidget {
 public:
  // Freezes one step at a chosen moment: pose, time and dot are worked out here once, and
  // paintEvent() only draws the result.
  StepCell(StepKind kind, int index, QWidget* parent) : QWidget(parent), kind_(kind), index_(index) {
    // The size must be set first, because centring the cat and placing the dot both read it.
    setFixedSize(190, 190);
    cat_ = new PaintedCat(118, CatVariant::full, this);
    cat_->move((width() - cat_->width()) / 2, 44);
    // The cat is frozen at 2.62 s for blink2, 4.05 s for stretch and 1.4 s for the rest. The dot
    // uses 2 s and the breath ring 3 s, so one cell can combine different moments of its step.
    const auto t = kind == StepKind::blink2 ? 2620ms : kind == StepKind::stretch ? 4050ms : 1400ms;
    std::optional<StepKind> previous;
    // These two steps are posed as if they followed a close step; every other kind gets no
    // previous step.
    if (kind == StepKind::open || kind == StepKind::holdClosed) previous = StepKind::close;
    const CatPose pose = CatMotion::poseAt(kind, t, CatGaze{0.95, -0.35}, previous);
    cat_->setLayers(std::vector<CatPoseLayer>{{1.0, pose}});
    cat_->setElapsed(t);
    dot_ = CatMotion::dotAt(kind, 2s, QSizeF(size()), previous, false);
  }

 protected:
  // Draws the card, then the name, the rings, the thumb and the dot. The cat is a child widget, so
  // Qt paints it after all of this and it covers whatever it overlaps.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const PeluTokens& tokens = PeluTokens::of(this);
    p.setPen(QPen(tokens.outline, 2));
    p.setBrush(tokens.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
    p.setPen(tokens.ink);
    // The name gets 190 - 60 = 130 px from x = 12 and so ends at 142, just where the progress
    // ring's box begins (190 - 48).
    p.drawText(QRectF(12, 8, width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(std::string(enumName(kind_))));
    p.save();
    p.translate(width() - 48, 6);
    // The index counts from 0, so the first cell shows 1/18 and the cell with index 17 a full
    // ring. The 18 is written out here and does not follow the number of enum values.
    ProgressRingPainter((index_ + 1) / 18.0, tokens.primary, tokens.track).paint(p, QSizeF(40, 40));
    p.restore();
    if (kind_ == StepKind::stretch) {
      p.save();
      p.translate(0, 30);
      BreathRingPainter::themed(tokens, BreathRingPainter::breathAt(3s)).paint(p, QSizeF(width(), height() - 30));
      p.restore();
    }
    if (kind_ == StepKind::focusNear) ThumbPainter::themed(tokens).paint(p, QSizeF(size()));
    if (dot_) {
      // The dot's offset counts from the middle of the cell, (95, 95): an offset of (10, -5) puts
      // it at (105, 90).
      const QPointF c = QPointF(width() / 2.0, height() / 2.0) + dot_->offset;
      QColor fill = tokens.accent;
      // The opacity goes into the fill only; the outline keeps the alpha of its own token.
      fill.setAlphaF(static_cast<float>(dot_->opacity));
      p.setPen(QPen(tokens.outline, 2));
      p.setBrush(fill);
      p.drawEllipse(c, 9, 9);
    }
  }

 private:
  StepKind kind_;
  int index_;
  PaintedCat* cat_;
  // Empty when the step has no dot at that moment; paintEvent() then draws none.
  std::optional<CatDot> dot_;
};

Panel* stepsPage(const PeluTokens& tokens) {
  auto* panel = new Panel(tokens);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setSpacing(10);
  int i = 0;
  // Fills the grid row by row, six to a row: index 7 lands in row 1, column 1. The same index sets
  // the cell's progress ring.
  for (StepKind kind : enumValues<StepKind>()) {
    grid->addWidget(new StepCell(kind, i, panel), i / 6, i % 6);
    ++i;
  }
  return panel;
}

// --- page 3: the landscapes mid-approach, with a cat looking at the windmill ---

Panel* scenePanel(const PeluTokens& tokens, double approach) {
  auto* panel = new Panel(tokens);
  panel->setFixedSize(660, 380);
  auto* view = new PaintedLandscape(panel);
  view->setGeometry(10, 10, 640, 360);
  view->setApproach(approach);
  view->setElapsed(6s);
  // Must match the view's geometry above, since ground line, eye and gaze are all worked out in
  // the view's own coordinates.
  const QSizeF box(640, 360);
  auto* cat = new PaintedCat(120, CatVariant::full, panel);
  const double ground = LandscapeLayout::groundOn(box, approach);
  const QSizeF catBox = cat->boxSize();
  // Puts 93% of the cat's box above the ground line. With a box 100 px high and the ground at 300,
  // the top is at 207 and the bottom at 307.
  const QPointF topLeft(70, ground - catBox.height() * 0.93);
  // The cat is a child of the panel and not of the view, so the view's origin (10, 10) is added
  // here. The eye below leaves it out, because gazeFor() is given the bare scene box.
  cat->move(QPoint(10, 10) + topLeft.toPoint());
  const QPointF eye = topLeft + QPointF(catBox.width() * CatFrames::eyeFraction(CatVariant::full).x(),
                                        catBox.height() * CatFrames::eyeFraction(CatVariant::full).y());
  const SceneGaze gaze = LandscapeLayout::gazeFor(box, eye);
  cat->setPose(CatPose{gaze.x, gaze.y, 0, CatFace::eyes});
  return panel;
}

QWidget* scenePage() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(scenePanel(PeluTokens::light(), 0.55));
  row->addWidget(scenePanel(PeluTokens::dark(), 0.55));
  return page;
}

// Sends the move to the native window, so Qt finds the child under the point as it does for a real
// mouse. The widget must be a top-level window that has been shown, or it has no window handle.
void sendMove(QWidget* window, QPointF at) {
  QMouseEvent move(QEvent::MouseMove, at, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window->windowHandle(), &move);
}

// Looks up the children afresh on each call, so widgets added later are counted too. The root
// itself is not checked, and a root without cats or landscapes counts as ready.
bool allSheets(QWidget* root) {
  for (PaintedCat* cat : root->findChildren<PaintedCat*>())
    if (!cat->sheets()) return false;
  for (PaintedLandscape* view : root->findChildren<PaintedLandscape*>())
    if (!view->images()) return false;
  return true;
}

int screenshots(const QString& dir) {
  QDir().mkpath(dir);
  int failures = 0;
  // A failed save is counted and the run goes on to the next picture; any failure makes the exit
  // code 1.
  const auto save = [&](QWidget* w, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    if (!w->grab().save(path)) ++failures;
    std::printf("%s\n", qPrintable(path));
  };
  for (bool dark : {false, true}) {
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    CatsPage page = catsPage(dark ? PeluTokens::dark() : PeluTokens::light());
    new CatScope(page.panel, true);
    page.panel->show();
    pumpUntil([&] { return allSheets(page.panel); }, 20000);
    pump(300);
    page.cats[0]->controller()->setHold(true);
    page.cats[0]->controller()->look(-0.8, -0.6);
    page.cats[2]->controller()->nap(true);
    page.cats[2]->controller()->jumpTo();
    page.cats[5]->controller()->setHold(true);
    page.cats[5]->controller()->look(0.9, 0);
    // The pointer far to the right of the 170 cat, a little below its eyes.
    const QPoint c1 = page.cats[1]->mapTo(page.panel, QPoint(page.cats[1]->width() + 140, 120));
    sendMove(page.panel, c1);
    pump(1000);
    // The blink starts last, after the long wait for the other cats, because the picture has to be
    // taken 85 ms into it.
    page.cats[3]->controller()->setHold(true);
    page.cats[3]->controller()->blink();
    pump(85);  // shut
    save(page.panel, QStringLiteral("cats-%1.png").arg(look));
    delete page.panel;

    // The cells already hold fixed poses and times, so this page only has to wait for its images
    // and a repaint.
    auto* steps = stepsPage(dark ? PeluTokens::dark() : PeluTokens::light());
    steps->show();
    pumpUntil([&] { return allSheets(steps); }, 20000);
    pump(200);
    save(steps, QStringLiteral("steps-%1.png").arg(look));
    delete steps;
  }
  auto* scene = scenePage();
  scene->show();
  pumpUntil([&] { return allSheets(scene); }, 30000);
  pump(200);
  save(scene, QStringLiteral("scene.png"));
  delete scene;
  return failures == 0 ? 0 : 1;
}

int landscapeShots(const QString& dir) {
  QDir().mkpath(dir);
  int failures = 0;
  for (bool dark : {false, true}) {
    QWidget window;
    TokenScope::set(&window, dark ? PeluTokens::dark() : PeluTokens::light());
    window.resize(1920, 1080);
    auto* view = new PaintedLandscape(&window);
    view->setGeometry(0, 0, 1920, 1080);
    // Set once per look, while the loop below changes the approach between the two shots.
    view->setElapsed(12s);
    window.show();
    pumpUntil([&] { return view->images().has_value(); }, 30000);
    for (double approach : {0.3, 1.0}) {
      view->setApproach(approach);
      pump(150);
      const QString path = QDir(dir).filePath(QStringLiteral("landscape-%1-%2.png")
                                                  .arg(dark ? "night" : "sunny")
                                                  .arg(approach == 1 ? "settled" : "approaching"));
      if (!window.grab().save(path)) ++failures;
      // A detail at full size: the windmill hill.
      const QString detail = QString(path).replace(QStringLiteral(".png"), QStringLiteral("-detail.png"));
      // Covers x 1280 to 1920 and y 380 to 740, so it ends at the right edge and is tied to the
      // 1920 x 1080 window.
      if (!window.grab(QRect(1280, 380, 640, 360)).save(detail)) ++failures;
      std::printf("%s\n%s\n", qPrintable(path), qPrintable(detail));
    }
  }
  return failures == 0 ? 0 : 1;
}

int shellShots(const QString& dir) {
  QDir().mkpath(dir);
  int failures = 0;
  for (bool dark : {false, true}) {
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Locals are destroyed in reverse order: the window with its host goes first, then the
    // presenter, then the timers it was given. Keep the three declarations in this order.
    ManualTimerSource timers;
    // Both callbacks only return a finished job and change no window, so this function resizes the
    // window itself before the pill and break shots.
    auto presenter = std::make_shared<WindowsBreakPresenter>(
        true, [](WindowMode, bool) { return Job<void>::fromValue(); }, [] { return Job<void>::fromValue(); }, timers);
    // The overlay host over an empty page, in a window with the cat scope.
    QWidget window;
    new CatScope(&window, true);
    TokenScope::set(&window, dark ? PeluTokens::dark() : PeluTokens::light());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BreakOverlayHost(nullptr, presenter, new QWidget));
    window.resize(480, 760);
    window.show();
    const auto grab = [&](const QString& name) {
      // Checked again for every shot, as a new state can bring in cats or landscapes whose images
      // are not there yet.
      pumpUntil([&] { return allSheets(&window); }, 20000);
      pump(400);
      const QString path = QDir(dir).filePath(name.arg(look));
      if (!window.grab().save(path)) ++failures;
      std::printf("%s\n", qPrintable(path));
    };
    grab(QStringLiteral("shell-app-%1.png"));
    presenter->showHeadsUp(BreakKind::micro, std::chrono::seconds(10));
    window.resize(320, 68);
    grab(QStringLiteral("shell-pill-%1.png"));
    // The break follows the heads-up on the same presenter, so the order of the three shots
    // matters. The next look starts again from the plain page with a new presenter.
    BreakRequest request;
    request.kind = BreakKind::micro;
    request.durationSec = 20;
    presenter->showBreak(request);
    window.resize(1100, 700);
    grab(QStringLiteral("shell-break-%1.png"));
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Needs the application object for Qt's font database, and runs before any widget is built so
  // that text is measured with these fonts.
  PeluFonts::ensureRegistered();
  const QStringList args = app.arguments();
  // A flag counts only with a value after it: for "--landscape out" the flag is at 1 and the
  // directory at 2. A flag at the very end is passed over, and with none left the window opens. If
  // several are given, the first one tested here wins.
  const int at = static_cast<int>(args.indexOf(QStringLiteral("--screenshots")));
  if (at >= 0 && at + 1 < args.size()) return screenshots(args[at + 1]);
  const int landscape = static_cast<int>(args.indexOf(QStringLiteral("--landscape")));
  if (landscape >= 0 && landscape + 1 < args.size()) return landscapeShots(args[landscape + 1]);
  const int shell = static_cast<int>(args.indexOf(QStringLiteral("--shell")));
  if (shell >= 0 && shell + 1 < args.size()) return shellShots(args[shell + 1]);

  QTabWidget tabs;
  tabs.setWindowTitle(QStringLiteral("Pelu Pelu · cat and scene demo"));
  auto* cats = new QWidget;
  auto* column = new QVBoxLayout(cats);
  // Only the panel is kept. The list of cats is dropped, which is harmless because the panel owns
  // them.
  column->addWidget(catsPage(PeluTokens::light()).panel);
  column->addWidget(catsPage(PeluTokens::dark()).panel);
  tabs.addTab(cats, QStringLiteral("Cats"));
  auto* steps = new QWidget;
  auto* stepColumn = new QVBoxLayout(steps);
  stepColumn->addWidget(stepsPage(PeluTokens::light()));
  stepColumn->addWidget(stepsPage(PeluTokens::dark()));
  tabs.addTab(steps, QStringLiteral("Steps"));
  tabs.addTab(scenePage(), QStringLiteral("Scene"));
  new CatScope(&tabs, true);
  tabs.show();
  return app.exec();
}
