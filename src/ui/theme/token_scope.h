#pragma once
// Where PeluTokens::of finds its set: a token scope on a widget applies to that widget and
// every descendant; above all scopes sits the app-wide set (installed by PeluTheme::apply).
// Any change repaints the widgets it reaches and is announced on TokenScope::notifier().

#include <QObject>
#include <optional>

#include "ui/theme/pelu_tokens.h"

class QWidget;

namespace pelu {

class TokenScopeNotifier : public QObject {
  Q_OBJECT
 signals:
  // `root` is the scope's widget, or null for an app-wide change.
  void tokensChanged(QWidget* root);
};

class TokenScope {
 public:
  // Gives `root` and its subtree their own set (replacing an earlier one there).
  static void set(QWidget* root, const PeluTokens& tokens);
  static void clear(QWidget* root);
  // The set of the nearest scope at or above `widget`, or null.
  static const PeluTokens* find(const QWidget* widget);

  static void setAppTokens(const PeluTokens& tokens);
  static void clearAppTokens();
  static const PeluTokens* appTokens();

  static TokenScopeNotifier* notifier();
};

}  // namespace pelu
