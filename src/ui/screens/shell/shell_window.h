#pragma once
// The program's one window with a minimal overlay host: it renders what the desktop break
// presenter holds — the app page when no surface is up, a pill (heads-up, notice or the
// postponed label), or a plain full-screen break with Done and Skip — and reports the break's
// feedback to the presenter. The real screens replace the pages; the wiring stays.
//
// The window paints its own background and its pages are transparent, so asking the window to
// repaint always yields a paint event of the window itself (the presenter waits for it).

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace pelu {

class AppControllers;
class WindowsBreakPresenter;

class ShellWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit ShellWindow(QWidget* parent = nullptr);
  ~ShellWindow() override;

  // Builds the content over the controllers and the presenter (once, at start-up).
  void setRoot(std::shared_ptr<AppControllers> controllers, std::shared_ptr<WindowsBreakPresenter> presenter);

  // The page on screen: "app", "pill" or "break" (for tests).
  QString pageName() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void onSurface();
  void refreshApp();
  void buildApp();
  void buildPill();
  void buildBreak();

  std::shared_ptr<AppControllers> controllers_;
  std::shared_ptr<WindowsBreakPresenter> presenter_;
  QStackedLayout* stack_ = nullptr;
  QWidget* appPage_ = nullptr;
  QLabel* appStatus_ = nullptr;
  QPushButton* appAction_ = nullptr;
  QWidget* pillPage_ = nullptr;
  QLabel* pillText_ = nullptr;
  QPushButton* pillPostpone_ = nullptr;
  QWidget* breakPage_ = nullptr;
  QLabel* breakTitle_ = nullptr;
  QLabel* breakText_ = nullptr;
  QElapsedTimer breakClock_;
  const void* shownBreak_ = nullptr;  // the BreakSurface object already reported as shown
};

}  // namespace pelu
