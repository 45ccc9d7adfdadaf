#pragma once
// The app's first page: the onboarding screen until onboarding is done and the disclaimer's
// acceptance has a time, the home screen from then on. It follows the onboarding controller's
// notifications and builds a screen only when the answer changes.

#include <QWidget>

#include <memory>

namespace pelu {

class AppControllers;

class Gate final : public QWidget {
  Q_OBJECT
 public:
  explicit Gate(std::shared_ptr<AppControllers> controllers, QWidget* parent = nullptr);

  bool showsHome() const { return showsHome_; }
  QWidget* page() const { return page_; }

 private:
  void refresh();
  std::shared_ptr<AppControllers> controllers_;
  QWidget* page_ = nullptr;
  bool showsHome_ = false;
};

}  // namespace pelu
