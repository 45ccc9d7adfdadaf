#pragma once
// AppPickerScreen: a tickable list of the phone's installed apps. It is given a title, a caption,
// a loader for the apps, the ids ticked at the start and a callback that gets the whole
// selection (sorted) after every change. The loader runs once per page; until it answers a
// spinner shows, and a failure or an empty list shows "Couldn't load your apps.".

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "base/job.h"
#include "platform/interfaces/phone_values.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/phone_common/phone_page.h"

namespace pelu {

class PeluAppBar;

// The progress spinner: an arc turning once a second.
class PhoneSpinner : public QWidget {
  Q_OBJECT
 public:
  explicit PhoneSpinner(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer tick_;
  int angle_ = 0;
};

// One app with its tick box: the icon (or the apps icon in a 36 × 36 box), the label, the box.
class AppCheckRow : public PeluControl {
  Q_OBJECT
 public:
  AppCheckRow(const AppInfo& app, bool ticked, std::function<void(bool)> onToggle, QWidget* parent = nullptr);
  bool isTicked() const { return ticked_; }
  void setTicked(bool on);
  QSize sizeHint() const override { return QSize(240, 56); }
  Semantics semantics() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
  QImage icon_;
  bool ticked_;
};

class AppPickerScreen : public PhonePage {
  Q_OBJECT
 public:
  using Loader = std::function<Job<std::vector<AppInfo>>()>;
  using OnChanged = std::function<void(const std::vector<std::string>&)>;

  AppPickerScreen(const QString& title, Loader loader, std::vector<std::string> selected, OnChanged onChanged,
                  const QString& caption, bool canPop = true, QWidget* parent = nullptr);

  // The current selection in the order ids were added.
  const std::vector<std::string>& selected() const { return selected_; }
  void toggle(const std::string& id, bool ticked);
  PeluAppBar* appBar() const { return bar_; }

 signals:
  void backRequested();

 private:
  void showApps();

  Job<std::vector<AppInfo>> apps_;
  std::vector<std::string> selected_;
  OnChanged onChanged_;
  PeluAppBar* bar_ = nullptr;
};

}  // namespace pelu
