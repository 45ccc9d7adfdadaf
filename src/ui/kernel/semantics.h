#pragma once
// What a project widget tells assistive technology: one node with a role, state, name, value
// and actions. Widgets implement SemanticsSource; installPeluAccessibility() registers the
// factory that turns them into accessible interfaces.

#include <QAccessible>
#include <QString>
#include <QStringList>

namespace pelu {

struct Semantics {
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QString value;
  QString description;
  bool enabled = true;
  bool focusable = false;
  bool checkable = false;
  bool checked = false;
  bool header = false;  // marks a heading
  bool hidden = false;  // excluded from the accessibility tree
  bool link = false;
  QStringList actions;  // QAccessibleActionInterface names, e.g. pressAction()
};

class SemanticsSource {
 public:
  virtual ~SemanticsSource() = default;
  virtual Semantics semantics() const = 0;
  // Runs a named action; answers whether it was run.
  virtual bool doSemanticsAction(const QString& action) {
    (void)action;
    return false;
  }
};

// Registers the accessible-interface factory for SemanticsSource widgets (idempotent).
void installPeluAccessibility();

}  // namespace pelu
