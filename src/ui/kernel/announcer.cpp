/*
 * Holds the process-wide announcer and routes spoken texts to it. say() takes the current instance
 * and calls announce() on it; the default implementation finds or creates a label in the context's
 * window, updates its text and then notifies accessibility clients.
 */
#include "ui/kernel/announcer.h"

#include <QAccessible>
#include <QLabel>
#include <QWidget>

namespace pelu {

namespace {

std::shared_ptr<Announcer>& slot() {
  static std::shared_ptr<Announcer> announcer = std::make_shared<LiveRegionAnnouncer>();
  return announcer;
}

}  // namespace

std::shared_ptr<Announcer> Announcer::instance() { return slot(); }

void Announcer::setInstance(std::shared_ptr<Announcer> announcer) {
  slot() = announcer ? std::move(announcer) : std::make_shared<LiveRegionAnnouncer>();
}

void Announcer::say(QWidget* context, const QString& text) noexcept {
  try {
    // The local shared_ptr keeps the announcer alive through the call, even if setInstance()
    // replaces it meanwhile.
    if (auto a = instance()) a->announce(context, text);
  } catch (...) {
    // A line that cannot be spoken is left out; nothing else depends on it.
  }
}

void LiveRegionAnnouncer::announce(QWidget* context, const QString& text) {
  if (context == nullptr || text.trimmed().isEmpty()) return;
  QWidget* window = context->window();
  if (window == nullptr || !window->isVisible()) return;
  // The object name is the lookup key, so later announcements reuse the label; the window owns it
  // and deletes it.
  auto* label = window->findChild<QLabel*>(QStringLiteral("pelu.liveRegion"), Qt::FindDirectChildrenOnly);
  if (label == nullptr) {
    label = new QLabel(window);
    label->setObjectName(QStringLiteral("pelu.liveRegion"));
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAccessibleDescription(QStringLiteral("live"));
    // Present to assistive technology, invisible to the eye: a zero-size label.
    label->setGeometry(0, 0, 0, 0);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->show();
  }
  // Text and accessible name are set before the events go out, so a client that queries the label
  // in response reads the new line.
  label->setText(text);
  label->setAccessibleName(text);
  if (QAccessible::isActive()) {
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleEvent name(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
  }
}

}  // namespace pelu
