#pragma once
// Colours shared by the generators. The ink is the outline colour of the program's tokens.

#include <QColor>

namespace pelu::assetgen {

inline QColor rgb(unsigned v, int alpha = 255) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, alpha); }

inline const QColor kInk = rgb(0x231A15);
inline const QColor kFur = rgb(0xFFFAF2);
inline const QColor kFurShade = rgb(0xEDE4D8);
inline const QColor kPatch = rgb(0x7C8696);
inline const QColor kPatchDark = rgb(0x5E6776);
inline const QColor kEarPink = rgb(0xF5A9B4);
inline const QColor kNose = rgb(0xEE8597);
inline const QColor kBlush = rgb(0xF7A1A8, 110);
inline const QColor kEyeWhite = rgb(0xFFF7D1);
inline const QColor kPupil = rgb(0x141B2A);  // a cool black, apart from the warm ink
inline const QColor kHighlight = rgb(0xFFFFFF);

}  // namespace pelu::assetgen
