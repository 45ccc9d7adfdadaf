/*
 * Builds a scrolling page with a setting row for each cue sound, where the row's button passes its
 * cue to the static play(). The page keeps no state of its own: the rows are made once in the
 * constructor, and a press reaches the shared player without going through the screen object.
 */
#include "ui/screens/sound_cues/sound_cues_screen.h"

#include <QVBoxLayout>

#include "core/util/enum_names.h"
#include "platform/interfaces/cue_sound_player.h"
#include "ui/screens/common/screen_parts.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"
#include "ui/widgets/setting_rows.h"

namespace pelu {

// The view's length is passed along because a string_view need not end in a null character.
QString SoundCuesScreen::playLabel(CueSound cue) {
  const std::string_view label = cueSoundLabel(cue);
  return QStringLiteral("Play \"") + QString::fromUtf8(label.data(), static_cast<int>(label.size())) + QLatin1Char('"');
}

// With no player registered the call does nothing, and the catch-all keeps any exception type from
// escaping into the button's click handling.
void SoundCuesScreen::play(CueSound cue) {
  try {
    if (auto player = CueSoundPlayer::instance()) player->play(cue);
  } catch (...) {
    // A failing player is silent from the user's view.
  }
}

SoundCuesScreen::SoundCuesScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sounds.screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new ScreenScroll(QMargins(20, 4, 20, 28), false, this);
  layout->addWidget(scroll);
  QVBoxLayout* column = scroll->column();
  column->addWidget(new PeluAppBar(QStringLiteral("Sound cues"), true));

  auto* rows = new QWidget;
  auto* c = new QVBoxLayout(rows);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  c->addWidget(textLine(QStringLiteral("Each step has its own sound, so you can follow along with your eyes closed."),
                        PeluTokens::caption(), &PeluTokens::inkMuted, "sounds.caption"));
  c->addSpacing(6);
  bool first = true;
  for (CueSound cue : cueSoundValues()) {
    const std::string_view label = cueSoundLabel(cue);
    // The cue is captured by value, since the loop variable is gone by the time the button is
    // pressed.
    auto* button = new PeluIconButton(PeluIcons::play, playLabel(cue), [cue] { play(cue); });
    // Only the pointer is passed, so the name must be null-terminated. Object names come from the
    // enum name, not the label, so rewording a label leaves them unchanged.
    const QString name = QString::fromLatin1(enumName(cue).data());
    button->setObjectName(QStringLiteral("sounds.") + name + QStringLiteral(".play"));
    auto* row = new PeluSettingRow(QString::fromUtf8(label.data(), static_cast<int>(label.size())), std::nullopt,
                                   button, !first);
    row->setObjectName(QStringLiteral("sounds.") + name);
    c->addWidget(row);
    first = false;
  }
  auto* card = new SectionCard(rows);
  card->setPeekCat(SectionCard::makePeekCat());
  column->addWidget(card);
  column->addStretch(1);
}

}  // namespace pelu
