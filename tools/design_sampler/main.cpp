// Design sampler: every token, text style, icon and control of the design system, in light and
// dark. Usage: pelu-design-sampler <output-folder>   (writes light.png and dark.png there, and a
// page per control family: <page>-light.png and <page>-dark.png)
// Without a folder it stays open for a look.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "control_pages.h"
#include "ui/kernel/ui_clock.h"
#include "ui/kernel/ui_environment.h"
#include <QMenu>
#include "ui/theme/pelu_background.h"
#include "ui/theme/pelu_fonts.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_theme.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/theme/pelu_tooltip.h"
#include "ui/widgets/dashed.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/pelu_icons.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/sticker_border.h"
#include "ui/widgets/sticker_decoration.h"
#include "ui/widgets/sticker_press.h"

using namespace pelu;

namespace {

// A name for the caption and a pointer to a PeluTokens data member. The role is resolved against a
// token set only at paint time, so one table serves both light and dark.
struct NamedColor {
  const char* name;
  PeluColorRole role;
};

// Kept by hand: a new token shows up on the sheet only once it is added here. The order is the
// display order, two swatches to a row, so the 21 entries fill ten rows and leave one swatch in
// the eleventh.
const NamedColor kColors[] = {
    {"backgroundAlt", &PeluTokens::backgroundAlt},
    {"background", &PeluTokens::background},
    {"surface", &PeluTokens::surface},
    {"ink", &PeluTokens::ink},
    {"inkMuted", &PeluTokens::inkMuted},
    {"outline", &PeluTokens::outline},
    {"shadow", &PeluTokens::shadow},
    {"windowBorder", &PeluTokens::windowBorder},
    {"primary", &PeluTokens::primary},
    {"onPrimary", &PeluTokens::onPrimary},
    {"backgroundTint", &PeluTokens::backgroundTint},
    {"track", &PeluTokens::track},
    {"divider", &PeluTokens::divider},
    {"hover", &PeluTokens::hover},
    {"surfaceSunken", &PeluTokens::surfaceSunken},
    {"accent", &PeluTokens::accent},
    {"onAccent", &PeluTokens::onAccent},
    {"paleFill", &PeluTokens::paleFill},
    {"pupil", &PeluTokens::pupil},
    {"catShadow", &PeluTokens::catShadow},
    {"panel", &PeluTokens::panel},
};

// The style is a plain function pointer, so it can only name a static function. It is called
// without a token set, which means sizes and weights here do not vary with the theme, unlike the
// colours above.
struct NamedStyle {
  const char* name;
  const PeluTextStyle& (*style)();
};

// Also kept by hand, and listed from top to bottom in the second column. The names double as the
// sample text.
const NamedStyle kStyles[] = {
    {"title", &PeluTokens::title},
    {"countdown", &PeluTokens::countdown},
    {"countdownInline", &PeluTokens::countdownInline},
    {"completion", &PeluTokens::completion},
    {"stepCopy", &PeluTokens::stepCopy},
    {"appBarTitle", &PeluTokens::appBarTitle},
    {"listRow", &PeluTokens::listRow},
    {"stepTitle", &PeluTokens::stepTitle},
    {"cardTitle", &PeluTokens::cardTitle},
    {"button", &PeluTokens::button},
    {"body", &PeluTokens::body},
    {"body2", &PeluTokens::body2},
    {"pill", &PeluTokens::pill},
    {"sliderValue", &PeluTokens::sliderValue},
    {"sliderLabel", &PeluTokens::sliderLabel},
    {"rowTitle", &PeluTokens::rowTitle},
    {"label", &PeluTokens::label},
    {"tableRowHead", &PeluTokens::tableRowHead},
    {"stepCaption", &PeluTokens::stepCaption},
    {"counter", &PeluTokens::counter},
    {"rowValue", &PeluTokens::rowValue},
    {"subHeader", &PeluTokens::subHeader},
    {"tableCell", &PeluTokens::tableCell},
    {"chip", &PeluTokens::chip},
    {"menuItem", &PeluTokens::menuItem},
    {"rowSubtitle", &PeluTokens::rowSubtitle},
    {"caption", &PeluTokens::caption},
    {"ringLabel", &PeluTokens::ringLabel},
    {"tooltip", &PeluTokens::tooltip},
    {"hint", &PeluTokens::hint},
    {"sectionHeader", &PeluTokens::sectionHeader},
    {"tableHead", &PeluTokens::tableHead},
    {"barLabel", &PeluTokens::barLabel},
    {"tag", &PeluTokens::tag},
};

// A colour swatch: a small sticker filled with the colour (over a checker so alpha shows),
// its name and hex value.
class Swatch : public QWidget {
 public:
  // The fixed size matches the painting below: the text boxes start at 46 and are 150 wide, which
  // ends exactly at 196.
  Swatch(const char* name, PeluColorRole role) : name_(name), role_(role) { setFixedSize(196, 40); }

 protected:
  // Tokens are looked up on every paint instead of being stored, so a swatch built under the light
  // theme shows the dark colour and hex value once it is repainted.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const PeluTokens& t = PeluTokens::of(this);
    // The inset is half the 2.5 pen. A stroke is centred on its rectangle's edge, so the outline's
    // outer side lands at 0 and is not cut off by the widget.
    const QRectF chip(1.25, 1.25, 36, 36);
    QPainterPath clip;
    clip.addRoundedRect(chip, 10, 10);
    // The clip must cover the fills and nothing else. It is dropped again before the outline is
    // stroked, otherwise the outer half of the line would be lost.
    p.save();
    p.setClipPath(clip);
    // Four squares of 9 make up the 36 of the chip. Squares with an even x + y are grey, so the
    // top left one is grey and its neighbour white.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        p.fillRect(QRectF(chip.left() + x * 9, chip.top() + y * 9, 9, 9),
                   (x + y) % 2 ? QColor(255, 255, 255) : QColor(200, 200, 200));
    // Goes on after the checker: an opaque colour hides the squares and a translucent one lets
    // them through.
    p.fillRect(chip, t.*role_);
    p.restore();
    p.setPen(QPen(t.outline, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(chip, 10, 10);
    PeluText::paint(&p, QRectF(46, 2, 150, 18), QString::fromLatin1(name_), PeluTokens::rowTitle(), t.ink,
                    Qt::AlignLeft | Qt::AlignVCenter);
    PeluText::paint(&p, QRectF(46, 20, 150, 18), colorHex(t.*role_), PeluTokens::caption(), t.inkMuted,
                    Qt::AlignLeft | Qt::AlignVCenter);
  }

 private:
  // Not owned or copied, so it has to outlive the widget. The string literals in the table do.
  const char* name_;
  PeluColorRole role_;
};

// Paints a closure.
class Canvas : public QWidget {
 public:
  // The closure runs again at each repaint, so whatever it captures must live as long as the
  // widget. The size is fixed because closures draw at absolute coordinates.
  Canvas(QSize size, std::function<void(QPainter&, const PeluTokens&)> fn) : fn_(std::move(fn)) { setFixedSize(size); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An empty function would throw here, so a canvas always needs a real closure.
    fn_(p, PeluTokens::of(this));
  }

 private:
  std::function<void(QPainter&, const PeluTokens&)> fn_;
};

// Takes over a layout that has no parent yet; adding it to the box also moves its widgets under
// the box. The box itself comes back without a parent, and the caller has to put it into a layout.
QWidget* section(const QString& title, QLayout* content) {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  auto* head = new PeluLabel(title.toUpper(), PeluTokens::sectionHeader(), &PeluTokens::inkMuted);
  head->setHeader(true);
  v->addWidget(head);
  v->addLayout(content);
  return box;
}

// The trailing stretch swallows spare width, so the widgets keep to the left at their own size.
// They get their parent when the returned layout is added to one that sits on a widget.
QLayout* row(std::initializer_list<QWidget*> ws, int spacing = 14) {
  auto* h = new QHBoxLayout;
  h->setSpacing(spacing);
  h->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : ws) h->addWidget(w, 0, Qt::AlignVCenter);
  h->addStretch(1);
  return h;
}

// Plain pointers into one widget tree. The window owns the others once the sheet is built, so they
// are valid only while it exists.
struct Sampler {
  QWidget* window = nullptr;
  QWidget* controls = nullptr;
  PeluPrimaryButton* pressed = nullptr;
  PeluIconButton* tooltipAnchor = nullptr;
};

// Assembles the sheet from the inside out and hands back the few widgets that main still has to
// act on. Fonts should be registered before the call, because sample widths are measured while
// building.
Sampler buildSampler() {
  Sampler s;
  auto* content = new QWidget;
  auto* columns = new QHBoxLayout(content);
  columns->setContentsMargins(28, 20, 28, 28);
  columns->setSpacing(40);

  // Column 1: colours.
  auto* colours = new QGridLayout;
  colours->setHorizontalSpacing(12);
  colours->setVerticalSpacing(8);
  int i = 0;
  for (const NamedColor& c : kColors) {
    // Fills row by row: entry 5 goes to row 2, column 1.
    colours->addWidget(new Swatch(c.name, c.role), i / 2, i % 2);
    ++i;
  }
  auto* col1 = new QVBoxLayout;
  col1->setSpacing(24);
  col1->addWidget(section("Colours", colours));
  auto* iconsGrid = new QGridLayout;
  iconsGrid->setHorizontalSpacing(18);
  iconsGrid->setVerticalSpacing(14);
  int k = 0;
  for (PeluIcons icon : enumValues<PeluIcons>()) {
    auto* cell = new QWidget;
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(new PeluIcon(icon, 24), 0, Qt::AlignHCenter);
    // The length is passed along with the data, so the name need not end in a null character.
    auto* name = new PeluLabel(QString::fromLatin1(enumName(icon).data(), static_cast<int>(enumName(icon).size())),
                               PeluTokens::tag(), &PeluTokens::inkMuted);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    v->addWidget(name, 0, Qt::AlignHCenter);
    // One width for every cell keeps the icon columns even, whatever the length of the names.
    cell->setFixedWidth(84);
    // Five to a row: icon 7 goes to row 1, column 2.
    iconsGrid->addWidget(cell, k / 5, k % 5);
    ++k;
  }
  col1->addWidget(section("Icons", iconsGrid));
  col1->addStretch(1);
  columns->addLayout(col1);

  // Column 2: text styles.
  auto* styles = new QVBoxLayout;
  styles->setSpacing(2);
  for (const NamedStyle& ns : kStyles) {
    const PeluTextStyle& st = ns.style();
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    // Tabular styles get digits after the name to show their even spacing. From size 24 up the
    // shorter text is used, which keeps large samples from widening the column; at 23 all ten
    // digits appear.
    const QString digits = st.size >= 24 ? QStringLiteral(" 12:34") : QStringLiteral(" 0123456789");
    const QString sample = QString::fromLatin1(ns.name) + (st.tabular ? digits : QString());
    auto* l = new PeluLabel(sample, st, &PeluTokens::ink);
    l->setWrap(false);
    // With wrapping off, this stops the layout from squeezing a sample below its full text width.
    l->setMinimumWidth(l->sizeHint().width());
    // Weight, size and line height: 700, 16 and 22 would read 700 · 16/22.
    auto* meta = new PeluLabel(QStringLiteral("%1 · %2/%3").arg(st.weight).arg(st.size).arg(st.line),
                               PeluTokens::caption(), &PeluTokens::inkMuted);
    meta->setWrap(false);
    // The fixed width makes all samples start at the same x.
    meta->setFixedWidth(84);
    line->addWidget(meta, 0, Qt::AlignVCenter);
    line->addWidget(l, 1, Qt::AlignVCenter);
    styles->addLayout(line);
  }
  auto* col2 = new QVBoxLayout;
  col2->addWidget(section("Text styles", styles));
  col2->addStretch(1);
  columns->addLayout(col2);

  // Column 3: controls.
  auto* col3 = new QVBoxLayout;
  col3->setSpacing(22);

  auto* bar = new PeluAppBar(QStringLiteral("Settings"), true,
                             {new PeluIconButton(PeluIcons::stats, QStringLiteral("Statistics"), [] {}),
                              new PeluIconButton(PeluIcons::settings, QStringLiteral("Settings"), [] {})});
  auto* barBox = new QVBoxLayout;
  barBox->addWidget(bar);
  col3->addWidget(section("App bar", barBox));

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(12);
  buttons->addWidget(new PeluPrimaryButton(QStringLiteral("Take a break now"), [] {}));
  // Looks like any other button until main presses it, after the window is shown.
  s.pressed = new PeluPrimaryButton(QStringLiteral("Pressed"), [] {});
  buttons->addWidget(s.pressed);
  // Nothing here calls setEnabled: the empty callback in place of a lambda is what sets the
  // disabled samples apart. An enabled sample therefore needs at least a lambda that does nothing.
  buttons->addWidget(new PeluPrimaryButton(QStringLiteral("Disabled"), {}));
  auto* focused = new PeluPrimaryButton(QStringLiteral("Focus ring"), [] {});
  // Switched on by hand, since only one widget can hold the keyboard focus and the sheet shows
  // several rings at once.
  focused->focusRing().setShow(true);
  buttons->addWidget(focused);
  col3->addWidget(section("Primary buttons", buttons));

  auto* textLink = new PeluTextButton(
      QStringLiteral("Link"), [] {}, true);
  auto* textFocus = new PeluTextButton(QStringLiteral("Focused"), [] {});
  textFocus->focusRing().setShow(true);
  col3->addWidget(section(
      "Text buttons",
      row({new PeluTextButton(QStringLiteral("Skip"), [] {}), new PeluTextButton(QStringLiteral("Disabled"), {}),
           textLink, new PeluTextButton(QStringLiteral("Disabled link"), {}, true), textFocus},
          8)));

  // Kept in the result because main opens the tooltip on it for each picture.
  s.tooltipAnchor = new PeluIconButton(PeluIcons::shuffle, QStringLiteral("Shuffle scene"), [] {});
  auto* iconFocus = new PeluIconButton(PeluIcons::play, QStringLiteral("Play"), [] {});
  iconFocus->focusRing().setShow(true);
  col3->addWidget(section("Icon buttons", row({new PeluIconButton(PeluIcons::back, QStringLiteral("Back"), [] {}),
                                               new PeluIconButton(PeluIcons::eye, QStringLiteral("Eye"), [] {}),
                                               new PeluIconButton(PeluIcons::soundWave, QStringLiteral("Sound"), [] {}),
                                               new PeluIconButton(PeluIcons::soundOff, QStringLiteral("Muted"), {}),
                                               iconFocus, s.tooltipAnchor})));
  col3->addSpacing(16);  // room for the tooltip below the last icon button

  // Stock widgets in the theme's style.
  auto* stock = new QVBoxLayout;
  stock->setSpacing(10);
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, 100);
  slider->setValue(60);
  auto* sliderOff = new QSlider(Qt::Horizontal);
  sliderOff->setRange(0, 100);
  sliderOff->setValue(30);
  sliderOff->setEnabled(false);
  stock->addWidget(slider);
  stock->addWidget(sliderOff);
  auto* c1 = new QCheckBox(QStringLiteral("Sound cues"));
  c1->setChecked(true);
  auto* c2 = new QCheckBox(QStringLiteral("Off"));
  auto* c3 = new QCheckBox(QStringLiteral("Disabled"));
  c3->setEnabled(false);
  auto* r1 = new QRadioButton(QStringLiteral("Gentle"));
  auto* r2 = new QRadioButton(QStringLiteral("Balanced"));
  r2->setChecked(true);
  stock->addLayout(row({c1, c2, c3}, 18));
  // Both radios end up under the same parent widget, where Qt makes them exclusive: checking one
  // clears the other.
  stock->addLayout(row({r1, r2}, 18));
  auto* sb = new QScrollBar(Qt::Horizontal);
  sb->setRange(0, 200);
  // Qt sizes the handle as page step over range plus page step, here 100 of 300, a third of the
  // groove.
  sb->setPageStep(100);
  sb->setValue(60);
  stock->addWidget(sb);
  col3->addWidget(section("Sliders, checkboxes, radios, scrollbar", stock));

  // Stickers and dashes.
  auto* stickers = new QVBoxLayout;
  stickers->setSpacing(14);
  // Painting is clipped to the widget, so borders and shadows that reach past these rectangles
  // have only the margin left around them: 2 at the left and top, 6 at the right, 10 at the
  // bottom.
  stickers->addWidget(new Canvas(QSize(440, 96), [](QPainter& p, const PeluTokens& t) {
    StickerDecoration::of(t).paint(&p, QRectF(2, 2, 130, 84));
    PeluText::paint(&p, QRectF(2, 2, 130, 84), QStringLiteral("Card"), PeluTokens::cardTitle(), t.ink, Qt::AlignCenter);
    StickerBorder::of(t).paint(&p, QRectF(150, 2, 130, 84));
    PeluText::paint(&p, QRectF(150, 2, 130, 84), QStringLiteral("Dialog"), PeluTokens::cardTitle(), t.ink,
                    Qt::AlignCenter);
    DashedStadiumBorder(BorderSide{t.outline, 2.5, BorderStyle::solid}).paint(&p, QRectF(298, 2, 136, 52));
    PeluText::paint(&p, QRectF(298, 2, 136, 52), QStringLiteral("Soon"), PeluTokens::label(), t.inkMuted,
                    Qt::AlignCenter);
  }));
  stickers->addWidget(new DashedDivider);
  col3->addWidget(section("Stickers and dashes", stickers));
  col3->addStretch(1);
  // A widget of its own rather than a bare layout like the other columns: it can be given a fixed
  // width, and main needs its position and size for the enlarged picture.
  auto* col3w = new QWidget;
  col3w->setLayout(col3);
  col3w->setFixedWidth(460);
  columns->addWidget(col3w, 0, Qt::AlignTop);
  s.controls = col3w;

  auto* bg = new PeluBackground(content);
  bg->setObjectName(QStringLiteral("sampler.root"));
  bg->setWindowTitle(QStringLiteral("Pelu Pelu design sampler"));
  s.window = bg;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Runs before any widget is built so that text is measured in the right font. A missing font is
  // reported but does not stop the run.
  const bool fontOk = PeluFonts::ensureRegistered();
  if (!fontOk) std::fprintf(stderr, "design sampler: Nunito not found, using the system sans-serif\n");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  UiEnvironment::instance().setReducedMotion(true);  // pressed look appears at once
  UiClock::instance().setManual(true);               // mid-animation states stay where they are set

  buildLightTheme().apply();
  Sampler s = buildSampler();
  s.window->resize(1480, 1000);
  s.window->show();
  s.pressed->press().setPressed(true);

  // Without a folder the run ends here in the normal event loop, and the control pages are never
  // built.
  if (out.isEmpty()) return app.exec();
  QDir().mkpath(out);
  // Set to 1 by any failed save and never reset. The remaining pictures are still taken, and the
  // value becomes the exit code.
  int rc = 0;
  // Takes two pictures of the main window, the whole sheet and the enlarged controls column.
  // Events are processed before the tooltip is placed, so that pending layout is done, and again
  // after it, so that it is ready to be grabbed.
  const auto shoot = [&](const QString& name) {
    QApplication::processEvents();
    PeluTooltipHost::showFor(s.tooltipAnchor, s.tooltipAnchor->toolTip());
    QApplication::processEvents();
    const QString path = QDir(out).filePath(name);
    if (!s.window->grab().save(path)) rc = 1;
    std::printf("%s\n", qPrintable(path));
    // The controls column at twice the size, to judge edges and alignment.
    const QRect area(s.controls->mapTo(s.window, QPoint(0, 0)) - QPoint(12, 12), s.controls->size() + QSize(24, 24));
    // Twice the pixels with a device pixel ratio of 2, so the widgets are drawn anew at double
    // resolution and not scaled up from a bitmap. A column 460 wide with 12 around it gives 484
    // units, or 968 pixels.
    QPixmap zoom(area.size() * 2);
    zoom.setDevicePixelRatio(2);
    s.window->render(&zoom, QPoint(), QRegion(area));
    const QString zoomPath = QDir(out).filePath(QString(name).replace(".png", "-controls@2x.png"));
    if (!zoom.save(zoomPath)) rc = 1;
    std::printf("%s\n", qPrintable(zoomPath));
  };
  // Built once, after the clock was set to manual, and reused for both themes.
  std::vector<sampler::ControlPage> pages = sampler::buildControlPages();
  // A menu with its hard shadow, as a page of its own.
  auto* menu = new QMenu;
  menu->addAction(QStringLiteral("Take a break now"));
  menu->addAction(QStringLiteral("Pause for 1 hour"));
  menu->addSeparator();
  menu->addAction(QStringLiteral("Quit"));
  // Saves every control page and the menu under the current theme; the argument only goes into the
  // file names.
  const auto shootPages = [&](const QString& theme) {
    for (auto& page : pages) {
      page.root->show();
      QApplication::processEvents();
      // Hover states depend on the final geometry, so this waits until the page is shown and its
      // events are processed. Pages without such states leave the function empty, and calling it
      // then would throw.
      if (page.afterShow) page.afterShow();
      QApplication::processEvents();
      // The page's own height for its width (a top-level window may be taller).
      const int w = page.root->width();
      const int h = page.content->layout()->totalHeightForWidth(w);
      // The layout reports -1 when its height does not depend on the width, and the full window
      // height is used then. Otherwise the smaller wins: 620 in a window 800 high crops to 620.
      const QRect area(0, 0, w, h > 0 ? std::min(h, page.root->height()) : page.root->height());
      const QString path = QDir(out).filePath(page.name + "-" + theme + ".png");
      if (!page.root->grab(area).save(path)) rc = 1;
      std::printf("%s\n", qPrintable(path));
    }
    // The menu is never shown, so the style has to be applied explicitly before its size hint is
    // taken.
    menu->ensurePolished();
    menu->resize(menu->sizeHint());
    QPixmap shot(menu->size() + QSize(40, 40));
    // A new pixmap has undefined content. The fill also supplies the backdrop, as the render below
    // leaves out the window background, and the 20 units on each side leave room for the shadow.
    shot.fill(PeluTokens::of(s.window).background);
    menu->render(&shot, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
    const QString path = QDir(out).filePath("menu-" + theme + ".png");
    if (!shot.save(path)) rc = 1;
    std::printf("%s\n", qPrintable(path));
  };
  // Starts once the event loop is running, which gives the window time to be shown and laid out.
  // Capturing by reference works because main stays in exec until the last picture is taken.
  QTimer::singleShot(200, [&] {
    shoot(QStringLiteral("light.png"));
    shootPages(QStringLiteral("light"));
    // Restyles the widgets that already exist. The second delay lets the change reach them before
    // the dark pictures are taken.
    buildDarkTheme().apply();
    QTimer::singleShot(200, [&] {
      shoot(QStringLiteral("dark.png"));
      shootPages(QStringLiteral("dark"));
      // Ends the exec call below, which then returns this code from main.
      app.exit(rc);
    });
  });
  return app.exec();
}
