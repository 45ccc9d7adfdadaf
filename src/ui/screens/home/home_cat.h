#pragma once
// The home screen's cat: the full-body cat, 168 px wide, following the pointer and idling; it
// sleeps while reminders are off or paused. Its controller is made once, when the cat first
// shows inside the window (reduced motion when the platform asks for it or no cat scope is
// above); a cat that starts asleep is put in the sleeping pose at once, so the page never shows
// it falling asleep on arrival. Later changes animate (falling asleep, waking).

#include <QWidget>

#include <memory>

namespace pelu {

class CatController;
class PaintedCat;

class HomeCat final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 168;
  explicit HomeCat(bool sleeping, QWidget* parent = nullptr);
  ~HomeCat() override;

  bool sleeping() const { return sleeping_; }
  void setSleeping(bool sleeping);
  // None until the cat first shows.
  CatController* controller() const { return controller_.get(); }
  PaintedCat* view() const { return cat_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool sleeping_;
  PaintedCat* cat_;
  std::unique_ptr<CatController> controller_;
};

// A controller for a cat under `view`: reduced motion when the platform asks for it or there is
// no cat scope above; seeded by the scope when it gives a seed.
std::unique_ptr<CatController> makeScreenCatController(const QWidget* view);

}  // namespace pelu
