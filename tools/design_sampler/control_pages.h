#pragma once
// The design sampler's pages of the app's controls: one page per control family, each with its
// states (rest, hovered, pressed, focused, disabled, mid-animation) set by hand.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace pelu::sampler {

struct ControlPage {
  QString name;                     // file stem, e.g. "escape-button"
  QWidget* root;                    // a PeluBackground holding the page
  QWidget* content;                 // the page's column (its layout gives the height for the width)
  std::function<void()> afterShow;  // states that need the page laid out (hover)
};

// Builds every page (the UI clock should be in manual time so mid-states stay put).
std::vector<ControlPage> buildControlPages();

}  // namespace pelu::sampler
