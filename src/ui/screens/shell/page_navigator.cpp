/*
 * Keeps pages in a vector that mirrors the stacked layout, with the last entry on top. Beside it,
 * focus_ holds one entry per covered page: push() records the focus of the page being covered and
 * pop() hands it back. Changes to the top page go through showTop(), which switches the layout and
 * then emits topChanged.
 */
#include "ui/screens/shell/page_navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStackedLayout>

#include "ui/widgets/pelu_app_bar.h"

namespace pelu {

PageNavigator::PageNavigator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("app.navigator"));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
}

void PageNavigator::setRoot(QWidget* page) {
  while (!pages_.empty()) {
    // An entry is null if its page was destroyed elsewhere; only the entry is dropped then.
    if (QWidget* p = pages_.back()) {
      stack_->removeWidget(p);
      delete p;
    }
    pages_.pop_back();
  }
  focus_.clear();
  if (page == nullptr) return;
  pages_.emplace_back(page);
  stack_->addWidget(page);
  showTop();
}

void PageNavigator::setRootWhenShown(std::function<QWidget*()> build) {
  buildRoot_ = std::move(build);
  if (isVisible()) showEvent(nullptr);
}

void PageNavigator::showEvent(QShowEvent* event) {
  if (event != nullptr) QWidget::showEvent(event);
  if (!buildRoot_) return;
  // The builder is taken out of the member before it runs, so a second show event during the build
  // cannot create another root.
  auto build = std::move(buildRoot_);
  buildRoot_ = nullptr;
  setRoot(build());
}

void PageNavigator::push(QWidget* page) {
  if (page == nullptr) return;
  // Read before the new page is shown, because showing it hides the widget that has focus.
  QWidget* focus = window()->focusWidget();
  focus_.emplace_back(focus && isAncestorOf(focus) ? focus : nullptr);
  pages_.emplace_back(page);
  stack_->addWidget(page);
  // Only app bars that exist at this moment are connected; a bar the page creates later is not.
  for (PeluAppBar* bar : page->findChildren<PeluAppBar*>())
    connect(bar, &PeluAppBar::backRequested, this, [this, page] {
      if (top() == page) pop();
    });
  showTop();
  page->setFocus(Qt::OtherFocusReason);
}

bool PageNavigator::pop() {
  if (!canPop()) return false;
  QPointer<QWidget> page = pages_.back();
  pages_.pop_back();
  QPointer<QWidget> focus = focus_.empty() ? nullptr : focus_.back();
  if (!focus_.empty()) focus_.pop_back();
  // The page below is shown before the old one leaves the layout, so the layout never has to
  // choose a replacement itself.
  showTop();
  if (page) {
    stack_->removeWidget(page);
    page->deleteLater();
  }
  if (focus && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
  return true;
}

bool PageNavigator::remove(QWidget* page) {
  if (page == nullptr) return false;
  if (page == top()) return pop();
  // The bounds leave out the root at index 0 and the top page, which was handled above.
  for (std::size_t i = 1; i + 1 < pages_.size(); ++i) {
    if (pages_[i] != page) continue;
    // The page above gives focus back to what the removed page's own opener had focused.
    focus_[i] = focus_[i - 1];
    // With pages root, A, B and focus entries f0, f1, removing A copies f0 over f1 and erases the
    // first entry. What remains is root, B with f0, so closing B returns focus to the root's
    // widget.
    focus_.erase(focus_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
    stack_->removeWidget(page);
    page->deleteLater();
    return true;
  }
  return false;
}

void PageNavigator::popToRoot() {
  while (pop()) {
  }
}

PageNavigator* PageNavigator::of(const QWidget* widget) {
  // The search starts at the parent, so passing a navigator finds the one around it, not itself.
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
    if (auto* nav = qobject_cast<PageNavigator*>(w)) return nav;
  return nullptr;
}

void PageNavigator::keyPressEvent(QKeyEvent* event) {
  const bool back =
      event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
  // With only the root left pop() returns false, and the key goes on to the default handling.
  if (back && pop()) return;
  QWidget::keyPressEvent(event);
}

void PageNavigator::showTop() {
  if (QWidget* t = top()) stack_->setCurrentWidget(t);
  emit topChanged(top());
}

}  // namespace pelu
