#pragma once
// SoundCuesScreen: one row per cue sound, in the cues' declared order, each with a play button
// that asks the process-wide cue player to play it. A failing player is silent: the press does
// nothing and nothing is reported. Changes no setting.
//
//   nav->push(new SoundCuesScreen);

#include <QString>
#include <QWidget>

#include "platform/interfaces/cue_sound.h"

namespace pelu {

class SoundCuesScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SoundCuesScreen(QWidget* parent = nullptr);

  // Play "Close your eyes".
  static QString playLabel(CueSound cue);
  // Asks the process-wide player to play `cue`; swallows its errors.
  static void play(CueSound cue);
};

}  // namespace pelu
