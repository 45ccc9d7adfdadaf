#pragma once
// Contact sheets for people to look at: every cat frame with its key, the cat at the sizes the
// program shows it, the landscape composed in both looks, the rest scene and the tray icons.

#include <QString>

namespace pelu::assetgen {

void writeCatPreviews(const QString& dir);
void writeLandscapePreviews(const QString& dir);
void writeTrayPreview(const QString& dir);

}  // namespace pelu::assetgen
