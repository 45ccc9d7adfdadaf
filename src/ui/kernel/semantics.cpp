/*
 * Bridges widgets that implement SemanticsSource to Qt's accessibility system. Once the factory is
 * installed, Qt calls it for an object and gets a PeluAccessible for a matching widget. That
 * interface stores no semantics: queries ask the source again, so answers follow the widget's
 * current state.
 */
#include "ui/kernel/semantics.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace pelu {
namespace {

class PeluAccessible : public QAccessibleWidget {
 public:
  PeluAccessible(QWidget* w, SemanticsSource* source)
      : QAccessibleWidget(w, source->semantics().role), source_(source) {}

  QAccessible::Role role() const override {
    const Semantics s = source_->semantics();
    // An explicit role wins over the header flag; only a header without a role becomes a Heading.
    if (s.header && s.role == QAccessible::NoRole) return QAccessible::Heading;
    return s.role;
  }

  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    const Semantics s = source_->semantics();
    // A widget in a disabled subtree (a disabled settings block) is not enabled either.
    const bool enabled = s.enabled && widget()->isEnabled();
    st.disabled = !enabled;
    st.focusable = s.focusable && enabled;
    st.checkable = s.checkable;
    // A checked flag on something not checkable is not reported.
    st.checked = s.checkable && s.checked;
    if (s.hidden) st.invisible = true;
    if (s.link) st.linked = true;
    return st;
  }

  QString text(QAccessible::Text t) const override {
    const Semantics s = source_->semantics();
    switch (t) {
      case QAccessible::Name:
        return s.name;
      case QAccessible::Value:
        return s.value;
      case QAccessible::Description:
        return s.description;
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QStringList actionNames() const override {
    const Semantics s = source_->semantics();
    return s.enabled && widget()->isEnabled() ? s.actions : QStringList{};
  }

  void doAction(const QString& name) override {
    // Checked again here because a client can call this without asking actionNames() first.
    if (source_->semantics().enabled && widget()->isEnabled()) source_->doSemanticsAction(name);
  }

 private:
  SemanticsSource* source_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  // SemanticsSource is not a QObject, so a dynamic_cast has to find it beside the QWidget base.
  // Null leaves the object to other factories.
  if (auto* source = dynamic_cast<SemanticsSource*>(w)) return new PeluAccessible(w, source);
  return nullptr;
}

}  // namespace

void installPeluAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(factory);
}

}  // namespace pelu
