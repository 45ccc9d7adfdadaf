/*
 * Draws PNG sheets for judging the generated art by eye: the cat, the landscape and the tray
 * icons. The cat pages build both sprite sheets once and place pieces of them through shared
 * helpers, which take rectangles from the same layout code as the program. The landscape pages
 * scale a composed stage, and the tray page shows each icon on light and dark. Each writer paints
 * into local images and ends the painter before saving, so the writers share nothing but the
 * constant page colours.
 */
#include "preview.h"

#include <QFont>
#include <QPainter>

#include "cat_art.h"
#include "image_out.h"
#include "landscape_art.h"
#include "palette.h"
#include "ui/cat/cat_frames.h"
#include "ui/scene/landscape_layout.h"

namespace pelu::assetgen {

namespace {

const QColor kPage = rgb(0xF7D163);
const QColor kPageDark = rgb(0x221C18);

QImage sheetImage(CatSheet which) { return which == CatSheet::body ? buildBodySheet() : buildHeadSheet(); }

// Scales a sprite down the way a decoder at the target size would (area averaging), then draws it.
void drawSprite(QPainter& p, const QRectF& dst, const QImage& sheet, const QRectF& src) {
  // Rounds the source outwards to whole pixels, so a fractional rectangle loses no edge of the
  // sprite.
  const QImage piece = sheet.copy(src.toAlignedRect());
  // At least one pixel each way, because scaling to an empty size would give a null image. A width
  // of 44.4 becomes 44, so the drawn size can differ slightly from dst.
  const QSize size(std::max(1, qRound(dst.width())), std::max(1, qRound(dst.height())));
  p.drawImage(dst.topLeft(), piece.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Draws a cat the way the program does: body, then head raised by the lift, from the sheets.
void drawFullCat(QPainter& p, const QImage& body, const QImage& head, QPointF at, double width, CatFrame f) {
  p.save();
  // The layout rectangles are relative to the cat's box, so at is the top left corner of that box.
  p.translate(at);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setPen(Qt::NoPen);
  // The ink colour at alpha 33 of 255, painted first so that the body stands on its shadow.
  p.setBrush(QColor(0x23, 0x1A, 0x15, 0x21));
  p.drawEllipse(CatFrames::shadowDst(width));
  drawSprite(p, CatFrames::bodyDst(width), body, CatFrames::srcRect(f.body));
  drawSprite(p, CatFrames::headDst(width, f.lift()), head, CatFrames::srcRect(f.head));
  p.restore();
}

// Draws the head crop alone, without body or shadow. The height follows from the width through the
// variant's box.
void drawHeadCat(QPainter& p, const QImage& head, QPointF at, double width, int headFrame) {
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF box = CatFrames::boxSize(CatVariant::head, width);
  drawSprite(p, QRectF(at, box), head, CatFrames::headVariantSrc(headFrame));
  p.restore();
}

}  // namespace

void writeCatPreviews(const QString& dir) {
  const QImage body = sheetImage(CatSheet::body);
  const QImage head = sheetImage(CatSheet::head);

  // Every frame, labelled with its key, at half size.
  {
    const int cols = 14;
    const int cw = 210, ch = 160;
    // Rounds up so that a part-filled last row still gets its space: 29 frames would need (29 +
    // 13) / 14 = 3 rows.
    const int rows = (CatFrames::kFrameCount + cols - 1) / cols;
    QImage img(cols * cw, rows * ch, QImage::Format_ARGB32_Premultiplied);
    img.fill(kPage);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font;
    font.setPixelSize(15);
    p.setFont(font);
    for (int i = 0; i < CatFrames::kFrameCount; ++i) {
      const int x = (i % cols) * cw, y = (i / cols) * ch;
      // Frame numbers run across both sheets; the slot tells which sheet the source rectangle
      // belongs to.
      const CatSlot s = CatFrames::slotOf(i);
      const QImage& src = s.sheet == CatSheet::body ? body : head;
      const QRectF r = CatFrames::srcRect(i);
      // One factor for both directions keeps the proportions and leaves the bottom of the cell for
      // the label. A 400 by 268 frame gets min(200 / 400, 134 / 268) = 0.5.
      const double k = std::min((cw - 10) / r.width(), (ch - 26) / r.height());
      p.drawImage(QRectF(x + 5, y + 4, r.width() * k, r.height() * k), src, r);
      p.setPen(rgb(0x231A15));
      p.drawText(QRectF(x, y + ch - 22, cw, 20), Qt::AlignCenter,
                 QString::fromStdString(std::to_string(i) + " " + CatFrames::frameKey(i)));
    }
    p.end();
    writePng(img, dir + "/cat_frames.png");
  }

  // The cat at the sizes the program shows it, on the light and the dark page.
  {
    QImage img(1240, 560, QImage::Format_ARGB32_Premultiplied);
    img.fill(kPage);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(620, 0, 620, 560), kPageDark);
    // The same cats are drawn twice, 620 pixels apart, so each can be compared on both pages.
    for (int half = 0; half < 2; ++half) {
      const double x0 = half * 620 + 20;
      drawFullCat(p, body, head, QPointF(x0, 20), 180, CatFrame{0, 84});
      drawFullCat(p, body, head, QPointF(x0 + 200, 20), 180, CatFrame{6, 149});
      drawFullCat(p, body, head, QPointF(x0 + 400, 20), 180, CatFrame{18, 151});
      const int faces[] = {84, 24, 148, 86, 149, 150, 151, 44, 128};
      for (int k = 0; k < 9; ++k) drawHeadCat(p, head, QPointF(x0 + k * 62, 240), 44, faces[k]);
      // Nine cats at a pitch of 62 end 540 pixels after x0, inside the 620 pixel half.
      for (int k = 0; k < 9; ++k) drawFullCat(p, body, head, QPointF(x0 + k * 62, 300), 44, CatFrame{k * 2, faces[k]});
      drawHeadCat(p, head, QPointF(x0, 370), 180, 84);
      drawHeadCat(p, head, QPointF(x0 + 200, 370), 180, 108);
      drawFullCat(p, body, head, QPointF(x0 + 400, 370), 90, CatFrame{0, 99});
    }
    p.end();
    writePng(img, dir + "/cat_sizes.png");
  }

  // The 44 px cats blown up 4 times, pixel for pixel, to judge them at the size they are shown.
  {
    QImage small(5 * 52 + 8, 2 * 56 + 8, QImage::Format_ARGB32_Premultiplied);
    small.fill(kPage);
    QPainter p(&small);
    p.setRenderHint(QPainter::Antialiasing);
    const int faces[] = {84, 64, 149, 151, 150};
    for (int k = 0; k < 5; ++k) {
      drawHeadCat(p, head, QPointF(4 + k * 52, 8), 44, faces[k]);
      drawFullCat(p, body, head, QPointF(4 + k * 52, 56), 44, CatFrame{k * 4, faces[k]});
    }
    p.end();
    // The fast transformation doesn't blend, so each pixel becomes a clean 4 by 4 block.
    writePng(small.scaled(small.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation), dir + "/cat_44_zoom.png");
  }

  // At design scale: the full box with the head crop and the card-edge line marked.
  {
    QImage img(430 * 2 + 268 + 60, 480, QImage::Format_ARGB32_Premultiplied);
    img.fill(kPage);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawFullCat(p, body, head, QPointF(10, 10), 430, CatFrame{6, 84});
    drawFullCat(p, body, head, QPointF(450, 10), 430, CatFrame{18, 149});
    drawHeadCat(p, head, QPointF(900, 10), 268, 128);
    // The guide lines come after the cats so that they lie on top of the artwork.
    p.setPen(QPen(QColor(200, 0, 0, 120), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(900, 10, 268, 250));
    p.drawLine(QPointF(900, 10 + 205 - 4), QPointF(900 + 268, 10 + 205 - 4));
    p.drawRect(QRectF(10, 10, 430, 460));
    p.end();
    writePng(img, dir + "/cat_design.png");
  }
}

void writeLandscapePreviews(const QString& dir) {
  for (SceneTheme theme : {SceneTheme::sunny, SceneTheme::night}) {
    const QImage stage = composeLandscape(theme, 0);
    writePng(stage.scaled(1200, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
             dir + "/landscape_" + QString::fromUtf8(enumName(theme).data()) + ".png");
    // The boxes the program fits the stage into: a phone, a laptop and a wide desktop.
    const QSize boxes[] = {QSize(390, 844), QSize(1280, 800), QSize(2560, 1080)};
    // The three box widths plus two gaps of 20, and the height of the tallest box. A change to the
    // boxes has to be carried over here.
    QImage sheet(2560 + 390 + 1280 + 40, 1080, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = 0;
    for (QSize box : boxes) {
      const SceneFit fit = LandscapeLayout::fit(QSizeF(box));
      p.save();
      // Set before the translation, so the rectangle is in sheet coordinates. It cuts off the
      // parts of the stage that overflow the box and would otherwise run into its neighbour.
      p.setClipRect(QRect(x, 0, box.width(), box.height()));
      p.translate(x, 0);
      // The fit supplies one scale and an origin relative to the box; 2400 by 1000 is the size of
      // the composed stage.
      p.drawImage(QRectF(fit.origin, QSizeF(2400 * fit.scale, 1000 * fit.scale)), stage);
      p.restore();
      x += box.width() + 20;
    }
    p.end();
    writePng(sheet.scaled(sheet.width() / 2, sheet.height() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation),
             dir + "/landscape_" + QString::fromUtf8(enumName(theme).data()) + "_boxes.png");
  }
}

void writeTrayPreview(const QString& dir) {
  QImage img(420, 130, QImage::Format_ARGB32_Premultiplied);
  img.fill(rgb(0xDDDDDD));
  QPainter p(&img);
  p.fillRect(QRect(0, 65, 420, 65), rgb(0x202020));
  int x = 10;
  for (bool paused : {false, true}) {
    for (int size : {16, 24, 32, 48}) {
      const QImage face = paintTrayFace(size, paused);
      p.drawImage(QPoint(x, 8), face);
      // The dark half starts 65 pixels down, so this is the same place in the lower half. The
      // largest icon ends at 121 of 130.
      p.drawImage(QPoint(x, 73), face);
      x += size + 8;
    }
    x += 20;
  }
  p.end();
  // Enlarged without smoothing, so the icons' own pixels can be judged.
  writePng(img.scaled(img.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation), dir + "/tray.png");
}

}  // namespace pelu::assetgen
