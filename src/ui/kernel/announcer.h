#pragma once
// Speaks short texts to assistive technology: the exercise steps, "N seconds left." and the
// completion line. Qt has no announcement call of its own, so the program's announcer keeps one
// hidden live label per window ("pelu.liveRegion"), sets the text on it and raises an
// accessibility alert and a name change for it.
//
// One process-wide, replaceable instance; tests install a recording fake
// (testing/fake_announcer.h). An empty text, or a widget that is in no window, sends nothing.
// No exception leaves announce().

#include <QString>

#include <memory>

class QWidget;

namespace pelu {

class Announcer {
 public:
  virtual ~Announcer() = default;
  // Announces `text` (left-to-right, polite) for the window that shows `context`.
  virtual void announce(QWidget* context, const QString& text) = 0;

  // The process-wide announcer (a LiveRegionAnnouncer until another is installed).
  static std::shared_ptr<Announcer> instance();
  // Installs an announcer; nullptr puts a live-region announcer back.
  static void setInstance(std::shared_ptr<Announcer> announcer);

  // Announces through the installed instance, swallowing anything it throws.
  static void say(QWidget* context, const QString& text) noexcept;
};

class LiveRegionAnnouncer final : public Announcer {
 public:
  void announce(QWidget* context, const QString& text) override;
};

}  // namespace pelu
