#include "ui/screens/shell/shell_widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <map>
#include <set>

#include "ui/cat/cat_frames.h"
#include "ui/kernel/pelu_control.h"
#include "ui/theme/pelu_text.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/sticker_decoration.h"

namespace pelu {

// --- ShellButton -------------------------------------------------------------------------------

ShellButton::ShellButton(Kind kind, const QString& label, QWidget* parent) : QPushButton(label, parent), kind_(kind) {
  // The body takes focus and keys; the push button is only the handle callers hold.
  setFocusPolicy(Qt::NoFocus);
  setFlat(true);
  auto click = [this] { this->click(); };
  if (kind == Kind::primary) body_ = new PeluPrimaryButton(label, click, this);
  else body_ = new PeluTextButton(label, click, false, this);
  setSizePolicy(body_->sizePolicy());
}

void ShellButton::setLabel(const QString& label) {
  if (label == text()) return;
  setText(label);
  if (auto* primary = qobject_cast<PeluPrimaryButton*>(body_)) primary->setLabel(label);
  else if (auto* text = qobject_cast<PeluTextButton*>(body_)) text->setLabel(label);
  updateGeometry();
}

QSize ShellButton::sizeHint() const { return body_->sizeHint(); }
QSize ShellButton::minimumSizeHint() const { return body_->minimumSizeHint(); }

void ShellButton::resizeEvent(QResizeEvent* e) {
  QPushButton::resizeEvent(e);
  body_->setGeometry(rect());
}

// --- ShellLabel --------------------------------------------------------------------------------

ShellLabel::ShellLabel(const PeluTextStyle& style, PeluColorRole role, QWidget* parent)
    : QLabel(parent), style_(style), role_(role) {
  setWordWrap(true);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void ShellLabel::setMaxLines(int lines) {
  maxLines_ = std::max(0, lines);
  updateGeometry();
  update();
}

QSize ShellLabel::sizeHint() const {
  PeluText t(text(), style_);
  t.layout(-1);
  return QSize(static_cast<int>(std::ceil(t.maxIntrinsicWidth())),
               static_cast<int>(std::ceil(shownLines(t.lineCount()) * t.linePitch())));
}

QSize ShellLabel::minimumSizeHint() const {
  PeluText t(text(), style_);
  return QSize(static_cast<int>(std::ceil(t.minIntrinsicWidth())), static_cast<int>(std::ceil(t.linePitch())));
}

int ShellLabel::heightForWidth(int w) const {
  PeluText t(text(), style_);
  t.layout(w);
  return static_cast<int>(std::ceil(shownLines(t.lineCount()) * t.linePitch()));
}

void ShellLabel::paintEvent(QPaintEvent*) {
  if (text().isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  PeluText t(text(), style_);
  t.setAlignment(alignment() & Qt::AlignHorizontal_Mask);
  t.layout(width());
  // Lines past the limit are cut whole.
  const double h = shownLines(t.lineCount()) * t.linePitch();
  double y = 0;
  if (alignment() & Qt::AlignVCenter) y = (height() - h) / 2;
  else if (alignment() & Qt::AlignBottom) y = height() - h;
  p.setClipRect(QRectF(0, y, width(), h));
  t.paint(&p, QPointF(0, y), PeluTokens::of(this).*role_);
}

// --- ShellCard ---------------------------------------------------------------------------------

ShellCard::ShellCard(QWidget* parent) : QWidget(parent) {}

void ShellCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  StickerDecoration::of(PeluTokens::of(this)).paint(&p, QRectF(rect()).adjusted(0, 0, 0, -kShadow));
}

// --- ShellCatHead ------------------------------------------------------------------------------

namespace {

struct HeadPictures {
  std::set<int> wanted;          // frames of every head made so far
  std::map<int, QImage> cut;     // frames cut from the sheet
  std::set<int> tried;           // frames the sheet was decoded for (cut or not)
};

HeadPictures& headPictures() {
  static HeadPictures pictures;
  return pictures;
}

QString headSheetPath() {
  const QString asset = QString::fromLatin1(CatSheetLayout::head().asset.data(),
                                            static_cast<qsizetype>(CatSheetLayout::head().asset.size()));
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(asset);
  return QFileInfo::exists(beside) ? beside : asset;
}

bool isHeadFrame(int frame) {
  return frame >= CatSheetLayout::head().firstFrame && frame < CatFrames::kFrameCount;
}

}  // namespace

ShellCatHead::ShellCatHead(int frame, int width, QWidget* parent) : QWidget(parent), frame_(frame), width_(width) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (isHeadFrame(frame)) headPictures().wanted.insert(frame);
}

void ShellCatHead::setFrame(int frame) {
  if (frame == frame_) return;
  frame_ = frame;
  if (isHeadFrame(frame)) headPictures().wanted.insert(frame);
  update();
}

QSize ShellCatHead::sizeHint() const {
  const QSizeF box = CatFrames::boxSize(CatVariant::head, width_);
  return QSize(width_, static_cast<int>(std::lround(box.height())));
}

QImage ShellCatHead::picture(int frame) {
  if (!isHeadFrame(frame)) return {};
  HeadPictures& pictures = headPictures();
  if (auto it = pictures.cut.find(frame); it != pictures.cut.end()) return it->second;
  if (pictures.tried.contains(frame)) return {};
  // One decode of the whole sheet serves every frame wanted so far; the sheet is not kept.
  pictures.wanted.insert(frame);
  QImageReader reader(headSheetPath());
  const QImage sheet = reader.read();
  for (int f : pictures.wanted) {
    if (pictures.tried.contains(f)) continue;
    pictures.tried.insert(f);
    const QRect src = CatFrames::headVariantSrc(f).toAlignedRect();
    if (!sheet.isNull() && sheet.rect().contains(src)) pictures.cut.emplace(f, sheet.copy(src));
  }
  const auto it = pictures.cut.find(frame);
  return it == pictures.cut.end() ? QImage() : it->second;
}

void ShellCatHead::paintEvent(QPaintEvent*) {
  const double dpr = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * dpr).toSize();
  if (scaledFrame_ != frame_ || scaled_.size() != pixels) {
    const QImage full = picture(frame_);
    scaled_ = full.isNull() ? QImage()
                            : full.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled_.setDevicePixelRatio(dpr);
    scaledFrame_ = frame_;
  }
  if (scaled_.isNull()) return;
  QPainter p(this);
  const QSizeF shown = QSizeF(scaled_.size()) / dpr;
  p.drawImage(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), scaled_);
}

}  // namespace pelu
