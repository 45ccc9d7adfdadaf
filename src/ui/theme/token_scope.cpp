/*
 * Stores which token set applies where and answers lookups for PeluTokens::of. Sets are held by
 * shared pointer, per widget or app-wide, and are replaced rather than edited. Each effective
 * change follows one order: keep the old set alive, store the new state, request repaints, then
 * emit the signal, so listeners already read the new set.
 */
#include "ui/theme/token_scope.h"

#include <QApplication>
#include <QHash>
#include <QWidget>
#include <memory>

namespace pelu {
namespace {

struct Scopes {
  // Keys are bare addresses, so an entry must not outlive its widget.
  QHash<const QWidget*, std::shared_ptr<const PeluTokens>> byWidget;
  std::shared_ptr<const PeluTokens> app;
  // Sets replaced while a paint may still hold a reference are kept until the next change.
  std::shared_ptr<const PeluTokens> retired;
};

Scopes& scopes() {
  static Scopes s;
  return s;
}

void repaintTree(QWidget* root) {
  root->update();
  const auto children = root->findChildren<QWidget*>();
  // update() only schedules a paint, so the new set is read later, from the event loop.
  for (QWidget* w : children) w->update();
}

}  // namespace

TokenScopeNotifier* TokenScope::notifier() {
  static TokenScopeNotifier* n = new TokenScopeNotifier;
  return n;
}

void TokenScope::set(QWidget* root, const PeluTokens& tokens) {
  if (!root) return;
  Scopes& s = scopes();
  auto it = s.byWidget.find(root);
  if (it == s.byWidget.end()) {
    // Without this removal, a new widget created at the same address would inherit the dead one's
    // set.
    QObject::connect(root, &QObject::destroyed, notifier(), [root] { scopes().byWidget.remove(root); });
  } else {
    // Compares by value, so setting an equal set causes no repaint and no signal.
    if (**it == tokens) return;
    // The map may hold the last owner, and the insert below would free a set that a caller of
    // PeluTokens::of still refers to.
    s.retired = *it;
  }
  s.byWidget.insert(root, std::make_shared<const PeluTokens>(tokens));
  repaintTree(root);
  emit notifier()->tokensChanged(root);
}

void TokenScope::clear(QWidget* root) {
  Scopes& s = scopes();
  auto it = s.byWidget.find(root);
  if (it == s.byWidget.end()) return;
  s.retired = *it;
  s.byWidget.erase(it);
  repaintTree(root);
  emit notifier()->tokensChanged(root);
}

const PeluTokens* TokenScope::find(const QWidget* widget) {
  const Scopes& s = scopes();
  if (s.byWidget.isEmpty()) return nullptr;
  // parentWidget() also crosses window borders, so a dialog takes the scope of its parent widget.
  // A null widget skips the loop.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    auto it = s.byWidget.constFind(w);
    if (it != s.byWidget.cend()) return it->get();
  }
  return nullptr;
}

void TokenScope::setAppTokens(const PeluTokens& tokens) {
  Scopes& s = scopes();
  if (s.app && *s.app == tokens) return;
  s.retired = s.app;
  s.app = std::make_shared<const PeluTokens>(tokens);
  // Without an application object the set is still stored; there are just no widgets to repaint.
  if (qApp) {
    for (QWidget* w : QApplication::allWidgets()) w->update();
  }
  emit notifier()->tokensChanged(nullptr);
}

void TokenScope::clearAppTokens() {
  Scopes& s = scopes();
  if (!s.app) return;
  s.retired = s.app;
  s.app.reset();
  if (qApp) {
    for (QWidget* w : QApplication::allWidgets()) w->update();
  }
  emit notifier()->tokensChanged(nullptr);
}

const PeluTokens* TokenScope::appTokens() { return scopes().app.get(); }

const PeluTokens& PeluTokens::of(const QWidget* widget) {
  // Looked up afresh on each call, so a widget that reads its set while painting needs only a
  // repaint after a change.
  if (const PeluTokens* t = TokenScope::find(widget)) return *t;
  if (const PeluTokens* t = TokenScope::appTokens()) return *t;
  return dark();
}

}  // namespace pelu
