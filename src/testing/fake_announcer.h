#pragma once
// A recording Announcer for tests: keeps every announced line with the window it was meant for;
// can be told to throw, to show that a failing announcement never stops the break.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <vector>

#include "ui/kernel/announcer.h"

namespace pelu {

class FakeAnnouncer final : public Announcer {
 public:
  struct Line {
    QPointer<QWidget> window;
    QString text;
  };

  void announce(QWidget* context, const QString& text) override {
    if (fail) throw std::runtime_error("announcer failed");
    if (context == nullptr || text.isEmpty()) return;
    lines.push_back({context->window(), text});
  }

  QStringList texts() const {
    QStringList out;
    for (const Line& l : lines) out << l.text;
    return out;
  }

  // Installs a fresh fake as the process-wide announcer and puts the previous one back when the
  // guard goes.
  class Installed {
   public:
    Installed() : previous_(Announcer::instance()), fake_(std::make_shared<FakeAnnouncer>()) {
      Announcer::setInstance(fake_);
    }
    ~Installed() { Announcer::setInstance(previous_); }
    FakeAnnouncer& operator*() const { return *fake_; }
    FakeAnnouncer* operator->() const { return fake_.get(); }

   private:
    std::shared_ptr<Announcer> previous_;
    std::shared_ptr<FakeAnnouncer> fake_;
  };

  std::vector<Line> lines;
  bool fail = false;
};

}  // namespace pelu
