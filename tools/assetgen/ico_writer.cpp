/*
 * Builds a Windows icon in memory and writes it to disk. icoBytes encodes the images first,
 * because the directory in front of them records their sizes and offsets, then appends the encoded
 * data in the same order. All numbers go through put16 and put32, which emit the low byte first
 * whatever the machine's byte order.
 */
#include "ico_writer.h"

#include <stdexcept>

#include <QFile>

#include "image_out.h"

namespace pelu::assetgen {

namespace {

void put16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}
void put32(QByteArray& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit AND mask (all zero: alpha decides).
QByteArray bitmapEntry(const QImage& source) {
  // The conversion undoes premultiplied alpha and guarantees 32-bit pixels, which the QRgb reads
  // below rely on.
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const int w = img.width(), h = img.height();
  // Mask rows are padded to whole 32-bit words: 16 pixels take 4 bytes, 48 take 8.
  const int maskStride = ((w + 31) / 32) * 4;
  QByteArray b;
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(w));
  // The header's height counts the colour rows and the mask rows together, hence twice the
  // image's.
  put32(b, static_cast<std::uint32_t>(h * 2));
  put16(b, 1);
  put16(b, 32);
  put32(b, 0);
  put32(b, static_cast<std::uint32_t>(w * h * 4 + maskStride * h));
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      b.append(static_cast<char>(qBlue(row[x])));
      b.append(static_cast<char>(qGreen(row[x])));
      b.append(static_cast<char>(qRed(row[x])));
      b.append(static_cast<char>(qAlpha(row[x])));
    }
  }
  b.append(QByteArray(maskStride * h, '\0'));
  return b;
}

}  // namespace

QByteArray icoBytes(const std::vector<QImage>& images) {
  QByteArray out;
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<int>(images.size()));
  std::vector<QByteArray> entries;
  for (const QImage& img : images) entries.push_back(bitmapEntry(img));
  // Data starts after the 6-byte header and 16 bytes per image. With two images the first begins
  // at 38; if it is 16 x 16 it takes 40 + 1024 + 64 = 1128 bytes, so the second begins at 1166.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // The size field is one byte, and 0 stands for 256.
    out.append(static_cast<char>(images[i].width() >= 256 ? 0 : images[i].width()));
    out.append(static_cast<char>(images[i].height() >= 256 ? 0 : images[i].height()));
    out.append('\0');
    out.append('\0');
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(entries[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(entries[i].size());
  }
  for (const QByteArray& e : entries) out.append(e);
  return out;
}

void writeIco(const QString& path, const std::vector<QImage>& images) {
  ensureParent(path);
  const QByteArray bytes = icoBytes(images);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace pelu::assetgen
