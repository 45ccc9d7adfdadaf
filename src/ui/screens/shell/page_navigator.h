#pragma once
// PageNavigator: the app's stack of pages. The first page (the gate) stays at the bottom; a
// screen opens a page on top of it with push(); the page's app bar back button, Escape or
// Alt+Left closes it again. Pages below the top one stay alive (state, scroll positions and
// focus survive) but hidden, so their timers see isVisible() == false and stay quiet.
//
//   // From any widget inside a page:
//   if (auto* nav = PageNavigator::of(this)) nav->push(new StatsScreen(controllers));
//
// A pushed page is owned by the navigator and deleted when it is popped. Every PeluAppBar inside
// a pushed page is connected to pop(): a page only needs to build its app bar with the back
// button shown (PeluAppBar(title, true)). Pages fill the navigator; each paints its own
// background (PeluBackground) or leaves the window's background visible.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedLayout;

namespace pelu {

class PageNavigator final : public QWidget {
  Q_OBJECT
 public:
  explicit PageNavigator(QWidget* parent = nullptr);

  // The page under every other (replaces the whole stack; the old pages are deleted).
  void setRoot(QWidget* page);
  // The same, built when the navigator first shows (now, when it is on screen already): a
  // program that starts in the tray builds no page until its window opens.
  void setRootWhenShown(std::function<QWidget*()> build);
  // Puts `page` on top and shows it; the navigator takes ownership.
  void push(QWidget* page);
  // Closes and deletes the top page; false (and nothing happens) when only the root is left.
  bool pop();
  // Takes `page` out of the stack wherever it is (pop() when it is the top) and deletes it; false
  // for the root or a page not in the stack.
  bool remove(QWidget* page);
  // Pops every page above the root.
  void popToRoot();

  bool canPop() const { return pages_.size() > 1; }
  int depth() const { return static_cast<int>(pages_.size()); }
  QWidget* top() const { return pages_.empty() ? nullptr : pages_.back().data(); }
  QWidget* root() const { return pages_.empty() ? nullptr : pages_.front().data(); }

  // The navigator that holds `widget`, or null.
  static PageNavigator* of(const QWidget* widget);

 signals:
  // The top page changed (push, pop or a new root).
  void topChanged(QWidget* top);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void showTop();
  QStackedLayout* stack_;
  std::vector<QPointer<QWidget>> pages_;
  // The focused widget of each covered page, given back when the page is on top again.
  std::vector<QPointer<QWidget>> focus_;
  std::function<QWidget*()> buildRoot_;
};

}  // namespace pelu
