#pragma once
// A multi-size Windows icon file with 32-bit BGRA bitmap entries.

#include <vector>

#include <QImage>
#include <QString>

namespace pelu::assetgen {

QByteArray icoBytes(const std::vector<QImage>& images);
void writeIco(const QString& path, const std::vector<QImage>& images);

}  // namespace pelu::assetgen
