#pragma once
// PeluAppBar: the header row of a screen, at least 58 px tall: an optional back button, the
// title (a heading for assistive technology) taking the remaining width, then the actions,
// 10 px apart.

#include <QList>
#include <QWidget>
#include <functional>

namespace pelu {

class PeluIconButton;
class PeluLabel;

class PeluAppBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinHeight = 58;
  static constexpr int kGap = 10;

  PeluAppBar(const QString& title, bool showBack, QList<QWidget*> actions = {}, QWidget* parent = nullptr);

  PeluIconButton* backButton() const { return back_; }
  PeluLabel* titleLabel() const { return title_; }
  void setTitle(const QString& title);

  // What the back button does; by default it emits backRequested() for the enclosing navigator
  // (which pops its current page when it can).
  void setOnBack(std::function<void()> onBack);

 signals:
  void backRequested();

 private:
  PeluIconButton* back_ = nullptr;
  PeluLabel* title_ = nullptr;
  std::function<void()> onBack_;
};

}  // namespace pelu
