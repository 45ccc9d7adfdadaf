/*
 * Builds sample pages that show real widgets in states which otherwise need input or time:
 * hovered, pressed, focused or halfway through an animation. Each page function fills a Page with
 * captioned samples, and done() wraps the column in a background of fixed width and returns it as
 * a ControlPage. States set by value are applied while the page is built. Hovering needs the final
 * size of a widget, so it is queued in the page's list and runs when the caller invokes the
 * callback in the ControlPage, which should be after layout. The application object must exist
 * before anything here is called.
 */
#include "control_pages.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kernel/animation_controller.h"
#include "ui/theme/pelu_background.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/balanced_text.h"
#include "ui/widgets/blink_set_eyes.h"
#include "ui/widgets/hint_chip.h"
#include "ui/widgets/long_press_escape_button.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_list_row.h"
#include "ui/widgets/pelu_segmented.h"
#include "ui/widgets/pelu_switch.h"
#include "ui/widgets/scene_cards.h"
#include "ui/widgets/section_card.h"
#include "ui/widgets/setting_rows.h"
#include "ui/widgets/sound_pill.h"
#include "ui/widgets/sticker_press.h"
#include "ui/widgets/toast.h"

namespace pelu::sampler {
namespace {

using namespace std::chrono_literals;

// Takes the colour as a pointer to a token member, which names a role and not a fixed colour.
// Wrapping is off, so a caption stays on one line.
PeluLabel* caption(const QString& text) {
  auto* l = new PeluLabel(text, PeluTokens::caption(), &PeluTokens::inkMuted);
  l->setWrap(false);
  return l;
}

// A titled column of labelled samples.
struct Page {
  // Must stay declared before the column, whose initialiser passes it on as the parent widget;
  // members are initialised in the order of declaration. It has no parent of its own until done()
  // hands it to the background.
  QWidget* content = new QWidget;
  QVBoxLayout* column = new QVBoxLayout(content);
  Page(const QString& title) {
    column->setContentsMargins(28, 20, 28, 28);
    column->setSpacing(14);
    auto* head = new PeluLabel(title.toUpper(), PeluTokens::sectionHeader(), &PeluTokens::inkMuted);
    head->setHeader(true);
    column->addWidget(head);
  }
  // One sample: a caption above the widget.
  void add(const QString& what, QWidget* w, Qt::Alignment align = {}) {
    auto* box = new QVBoxLayout;
    box->setSpacing(6);
    box->addWidget(caption(what));
    // With the default empty alignment the widget fills the width of the column; with
    // Qt::AlignLeft it keeps its preferred width, which suits buttons and other narrow controls.
    box->addWidget(w, 0, align);
    column->addLayout(box);
  }
  // Puts several captioned samples side by side. The stretch under each one keeps short samples at
  // the top next to taller ones, and the stretch at the end of the row keeps them all to the left.
  void addRow(std::initializer_list<std::pair<QString, QWidget*>> items, int spacing = 28) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    for (const auto& [what, w] : items) {
      auto* box = new QVBoxLayout;
      box->setSpacing(6);
      box->addWidget(caption(what));
      box->addWidget(w, 0, Qt::AlignLeft | Qt::AlignTop);
      box->addStretch(1);
      row->addLayout(box);
    }
    row->addStretch(1);
    column->addLayout(row);
  }
  // Steps that have to wait until the page is laid out. They hold plain pointers to the page's
  // widgets, so they may run only while those widgets exist.
  std::vector<std::function<void()>> later;
  // Closes the page, and should be its last call: samples added later would land below the
  // stretch, and steps queued later would be missing from the copy.
  ControlPage done(const QString& name, int width) {
    column->addStretch(1);
    auto* bg = new PeluBackground(content);
    bg->setObjectName("sampler." + name);
    bg->setFixedWidth(width);
    // The Page is a local of the function that builds it and is gone when the callback runs, so
    // the callback takes its own copy of the list and must not capture this.
    auto steps = later;
    return {name, bg, content, [steps] {
              for (const auto& f : steps) f();
            }};
  }
};

// Makes a widget believe the pointer is over its middle, without moving the real one: an enter
// event, then a move without buttons. A widget of 400 x 60 gets the point (200, 30). The size is
// read now, so call it only after layout.
void hover(QWidget* w) {
  const QPointF p(w->width() / 2.0, w->height() / 2.0);
  QEnterEvent enter(p, p, w->mapToGlobal(p));
  QApplication::sendEvent(w, &enter);
  QMouseEvent move(QEvent::MouseMove, p, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

// A painted night-meadow backdrop, for the pale tones of the rest screens.
class Backdrop : public QWidget {
 public:
  explicit Backdrop(QWidget* child) {
    auto* l = new QHBoxLayout(this);
    // The margins leave a strip of the backdrop visible around the child, which keeps its
    // preferred width.
    l->setContentsMargins(20, 18, 20, 18);
    l->addWidget(child, 0, Qt::AlignLeft);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x2B, 0x3A, 0x55));
    sky.setColorAt(1, QColor(0x4E, 0x6B, 0x5A));
    QPainterPath clip;
    // Filling a rounded path and not the whole rectangle leaves the corners to the page
    // background.
    clip.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(clip, sky);
  }
};

// Every measure is a fraction of the size, so the same drawing serves a landscape and a portrait
// picture without scaling an image.
QImage meadowPicture(QSize size) {
  QImage img(size, QImage::Format_ARGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x9F, 0xD3, 0xF0));
  sky.setColorAt(1, QColor(0xE8, 0xF4, 0xD8));
  // A new QImage holds undefined pixels, so the sky has to cover the whole picture before anything
  // else is drawn.
  p.fillRect(img.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x7C, 0xB3, 0x6A));
  // The hills run past the edges on purpose and the painter cuts them off. At 226 x 122 this one
  // reaches from x = -45 to 158 and the next from 79 to 283, so they overlap in the middle.
  p.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.55, size.width() * 0.9, size.height() * 0.9));
  p.setBrush(QColor(0x5E, 0x9A, 0x55));
  p.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.6, size.width() * 0.9, size.height() * 0.9));
  p.setBrush(QColor(0xFF, 0xE0, 0x8A));
  // Both radii come from the height, which keeps the disc round in any format: at 226 x 122 its
  // centre is near (176, 30) and its radius about 14.6.
  p.drawEllipse(QPointF(size.width() * 0.78, size.height() * 0.25), size.height() * 0.12, size.height() * 0.12);
  return img;
}

ControlPage escapePage() {
  Page page("Long-press escape button");
  page.add("Idle", new LongPressEscapeButton([] {}, "I need to go", 3s), Qt::AlignLeft);
  auto* mid = new LongPressEscapeButton([] {}, "I need to go", 3s);
  // Setting the fill directly stands for a hold of 0.42 x 3 s = 1.26 s, so no press has to be
  // played and the picture is the same each time.
  mid->fill().setValue(0.42);
  page.add("Held 1.26 s of 3 s (fill 0.42: the label splits at the fill edge)", mid, Qt::AlignLeft);
  auto* full = new LongPressEscapeButton([] {}, "I need to go", 3s);
  full->fill().setValue(1.0);
  page.add("Completed", full, Qt::AlignLeft);
  auto* focused = new LongPressEscapeButton([] {}, "I need to go", 3s);
  // Shows the ring without giving the button real focus. A window has only one focus widget at a
  // time, so the samples on these pages could not all have it.
  focused->focusRing().setShow(true);
  page.add("Focused", focused, Qt::AlignLeft);
  auto* wide = new LongPressEscapeButton([] {}, "I need to leave this break right now, something urgent came up", 3s);
  wide->fill().setValue(0.7);
  page.add("A long label wraps inside 360 px", wide, Qt::AlignLeft);
  return page.done("escape-button", 520);
}

ControlPage toastPage() {
  Page page("Toasts");
  // Builds a small scene with a toast over it. The host gets 200 px of height against the body's
  // minimum of 130, which leaves the toast room below the card.
  const auto hostWith = [](const QString& message, double opacity) {
    auto* body = new QWidget;
    body->setMinimumSize(440, 130);
    auto* card = new SectionCard(new PeluLabel("The rest scene under the toast", PeluTokens::body()), "Rest scene");
    auto* l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(card);
    l->addStretch(1);
    auto* host = new ToastHost(body);
    host->setMinimumHeight(200);
    host->show(message);
    // Comes after show(), which puts up the message; the value given here then stands for one
    // moment of the fade.
    host->toast()->setOpacity(opacity);
    return host;
  };
  page.add("Shown", hostWith("Snoozed for 5 min", 1.0));
  page.add("Fading out (opacity 0.5)", hostWith("Saved", 0.5));
  page.add("A long message wraps", hostWith("Skipped this break. The next one comes in 20 minutes, as usual.", 1.0));
  return page.done("toasts", 520);
}

ControlPage balancedPage() {
  Page page("Balanced text");
  // Both samples below use this one text at the same width and style, so what differs between them
  // is the way the lines break.
  const QString text = "Look at something far away and let your eyes rest for a while";
  // The width limit sits on a wrapper and not on the widget, so plain and balanced text are laid
  // out in exactly the same space.
  const auto boxed = [](QWidget* w) {
    auto* box = new QWidget;
    box->setFixedWidth(360);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(w);
    return box;
  };
  auto* plain = new PeluLabel(text, PeluTokens::stepCopy());
  plain->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  page.add("Plain centred text, 360 px", boxed(plain));
  page.add("Balanced, 360 px", boxed(new BalancedText(text, PeluTokens::stepCopy())));
  // From here to the end of the function this name hides the caption() helper. Page::add() is not
  // affected, as it looks the name up in its own scope.
  auto* caption =
      new BalancedText("Breathe out slowly while your eyes stay closed and relaxed", PeluTokens::stepCaption());
  caption->setColorRole(&PeluTokens::inkMuted);
  page.add("Balanced caption", boxed(caption));
  page.add("One line keeps the full width", boxed(new BalancedText("Blink fully", PeluTokens::stepCopy())));
  return page.done("balanced-text", 440);
}

ControlPage soundPillPage() {
  Page page("Sound pill");
  page.addRow({{"Normal", new SoundPill("Nature", false)}, {"Off", new SoundPill("Sound off", true)}});
  auto* dimMid = new SoundPill("Nature", false);
  // The tone is changed first and its animation set to 0.5 afterwards, which catches the pill
  // between normal and dimmed. The next sample gets its tone in the constructor and needs no such
  // step.
  dimMid->setTone(SoundPillTone::dimmed);
  dimMid->toneAnimation().setValue(0.5);
  page.add("Dimming, halfway (over a scene)", new Backdrop(dimMid));
  page.add("Dimmed", new Backdrop(new SoundPill("Nature", false, SoundPillTone::dimmed)));
  page.add("Light, sound off", new Backdrop(new SoundPill("Sound off", true, SoundPillTone::light)));
  auto* narrow = new SoundPill("A very long sound name", false);
  // Forces the pill to 110 px, too little for its long label, to show how it shrinks.
  narrow->setFixedWidth(110);
  page.add("Squeezed: the label gives way", narrow, Qt::AlignLeft);
  return page.done("sound-pill", 420);
}

ControlPage cardsPage() {
  Page page("Section cards and hint chips");
  auto* plain = new SectionCard(new PeluLabel("Three of five breaks done today.", PeluTokens::body()), "Today");
  page.add("Plain card with a title", plain);
  auto* hovered = new SectionCard(new PeluLabel("Open the week's numbers.", PeluTokens::body()), "Stats");
  hovered->setOnTap([] {});
  hovered->setMargin(QMarginsF());
  // Queued, because the card has no final size yet and hover() aims at its middle. The pointer is
  // captured by value, since the local variable is gone by the time the step runs.
  page.later.push_back([hovered] { hover(hovered); });
  page.add("Tappable, hovered", hovered);
  auto* pressed = new SectionCard(new PeluLabel("Pressed: sunk 3 px, shadow (0, 1).", PeluTokens::body()));
  pressed->setOnTap([] {});
  pressed->setMargin(QMarginsF());
  // The flag says that the card is held, and the animation value on the next line takes it
  // straight to the end of the press movement. Setting both shows the sunk state without waiting.
  pressed->press().setPressed(true);
  pressed->press().controller().setValue(1.0);
  page.add("Pressed", pressed);
  auto* focused = new SectionCard(new PeluLabel("Focused by keyboard.", PeluTokens::body()));
  focused->setOnTap([] {});
  focused->setMargin(QMarginsF());
  focused->focusRing().setShow(true);
  page.add("Focused", focused);
  auto* cat = new SectionCard(new PeluLabel("The cat peeks over the top edge.", PeluTokens::body()), "With the cat");
  cat->setPeekCat(SectionCard::makePeekCat());
  page.add("Peeking cat (placeholder head)", cat);
  auto* chips = new QWidget;
  auto* row = new QHBoxLayout(chips);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(18);
  row->addWidget(new HintChip("Tap for options"));
  row->addWidget(new HintChip("Move the mouse for options", true, 1.5));
  auto* fading = new HintChip("Fading", true);
  // Stops the fade halfway, so the chip can be compared with the two solid ones beside it.
  fading->fade().setValue(0.5);
  row->addWidget(fading);
  row->addStretch(1);
  page.add("Hint chips: scale 1, scale 1.5, half faded", chips);
  return page.done("section-card-hint-chip", 560);
}

ControlPage listRowsPage() {
  Page page("List rows");
  auto* list = new QWidget;
  auto* l = new QVBoxLayout(list);
  l->setContentsMargins(0, 0, 0, 0);
  // No spacing, so the rows touch and the dividers alone separate them. The first row is built
  // without the divider flag, the following ones with it.
  l->setSpacing(0);
  auto* stats = new PeluListRow(
      "Stats", [] {}, PeluIcons::stats);
  l->addWidget(stats);
  auto* gallery = new PeluListRow(
      "Exercise gallery", [] {}, PeluIcons::eye, "Try any exercise", true);
  l->addWidget(gallery);
  // The empty callback is what makes this the disabled row; the other rows get a callback that
  // does nothing but still counts as an action.
  auto* shortcut = new PeluListRow("Shortcut setup", {}, PeluIcons::apps, "Not on this device", true);
  l->addWidget(shortcut);
  auto* settings = new PeluListRow(
      "Settings", [] {}, PeluIcons::settings, std::nullopt, true);
  l->addWidget(settings);
  page.add("A navigation card: first row rounded, then divided rows; one disabled", new SectionCard(list));
  // Waits for the layout like the card on the cards page: the row's width is known only once its
  // card has been sized.
  page.later.push_back([gallery] { hover(gallery); });

  auto* block = new QWidget;
  auto* b = new QVBoxLayout(block);
  b->setContentsMargins(0, 0, 0, 0);
  b->setSpacing(0);
  // These rows leave out the icon and use the value text on the right instead; std::nullopt marks
  // each part that a row does without.
  b->addWidget(new PeluListRow(
      "Scene", [] {}, std::nullopt, std::nullopt, false, "Meadow", true));
  auto* focused = new PeluListRow(
      "Hear the sounds", [] {}, std::nullopt, "Play each cue once", false, std::nullopt, true);
  focused->focusRing().setShow(true);
  b->addWidget(focused);
  b->addWidget(new PeluListRow(
      "About and disclaimer", [] {}, std::nullopt, std::nullopt, false, "A long value that is cut to half the row",
      true));
  page.add("Rows in a settings block (value, focused, long value)", new SectionCard(block, "Rest breaks"));
  return page.done("list-rows", 520);
}

// Value types for the samples in segmentedPage() alone. The control is a template over its value
// type, and the callbacks ignore the choice, so no setting is touched.
enum class Friction { gentle, balanced, strict };
enum class Theme { sunny, night, system };
enum class Sound { nature, music, off };

ControlPage segmentedPage() {
  Page page("Segmented control");
  auto* friction = new PeluSegmented<Friction>(
      {{Friction::gentle, "Gentle"}, {Friction::balanced, "Balanced"}, {Friction::strict, "Strict"}},
      Friction::balanced, [](const Friction&) {});
  page.add("Friction", friction);
  auto* theme = new PeluSegmented<Theme>({{Theme::sunny, "Sunny"}, {Theme::night, "Night"}, {Theme::system, "System"}},
                                         Theme::sunny, [](const Theme&) {});
  theme->focusRing().setShow(true);
  page.add("Focused", theme);
  // The arguments after the callback turn on the compact form, list the disabled values and give
  // the text for a disabled one. Here Music cannot be chosen and has its own explanation.
  auto* sound =
      new PeluSegmented<Sound>({{Sound::nature, "Nature"}, {Sound::music, "Music"}, {Sound::off, "Off"}}, Sound::nature,
                               [](const Sound&) {}, true, {Sound::music}, {{Sound::music, "Music, coming soon"}});
  page.add("Compact, with a disabled segment", sound);
  // The selection is optional: std::nullopt starts the control with no segment marked.
  auto* none = new PeluSegmented<Sound>({{Sound::nature, "Nature"}, {Sound::music, "Music"}, {Sound::off, "Off"}},
                                        std::nullopt, [](const Sound&) {});
  page.add("Nothing selected", none);
  auto* narrow = new PeluSegmented<Friction>(
      {{Friction::gentle, "Gentle"}, {Friction::balanced, "Balanced"}, {Friction::strict, "Strict"}}, Friction::strict,
      [](const Friction&) {});
  // Leaves three segments about 63 px each, so the labels have to be scaled down.
  narrow->setFixedWidth(190);
  page.add("Narrow: labels scaled to fit", narrow, Qt::AlignLeft);
  // Plain integers serve as values here. An equal split of 340 px would give each segment about
  // 113 px; the long middle label, which is also the selected one, shows how the width is shared
  // when one segment needs more.
  auto* wide = new PeluSegmented<int>({{0, "Rain"}, {1, "Thunderstorms"}, {2, "Off"}}, 1, [](const int&) {});
  wide->setFixedWidth(340);
  page.add("A wide segment keeps its width, the others share the rest", wide, Qt::AlignLeft);
  return page.done("segmented", 520);
}

ControlPage switchesPage() {
  Page page("Switches, setting rows and headers");
  // Built as off and then switched on, so there is a movement to stop; the position is then set to
  // 0.5. Setting the position without changing the value would show a switch that is still off.
  auto* mid = new PeluSwitch(false, [](bool) {});
  mid->setValue(true);
  mid->positionAnimation().setValue(0.5);
  auto* focused = new PeluSwitch(true, [](bool) {});
  focused->focusRing().setShow(true);
  page.addRow({{"Off", new PeluSwitch(false, [](bool) {})},
               {"On", new PeluSwitch(true, [](bool) {})},
               {"Halfway (100 ms)", mid},
               {"Focused", focused},
               {"No action", new PeluSwitch(true, {})}});

  auto* settings = new QWidget;
  auto* s = new QVBoxLayout(settings);
  s->setContentsMargins(0, 0, 0, 0);
  s->setSpacing(0);
  s->addWidget(new SectionHeader("Rest scenes", QMargins(4, 6, 4, 0)));
  s->addWidget(new PeluSwitchRow("Sound cues", "A soft sound at each step", true, [](bool) {}));
  s->addWidget(new PeluSwitchRow(
      "Night rests", std::nullopt, false, [](bool) {}, true));
  // A block takes a header with its own switch and a list of rows. This one is live, so its rows
  // can be used.
  auto* on = new PeluSubBlock(new PeluSubHeader("Hourly rest", new PeluSwitch(true, [](bool) {})),
                              {new PeluSwitchRow("Show a scene", "A painted landscape", true, [](bool) {}),
                               new PeluSettingRow("Length", std::nullopt, new PeluTag("5 min"), true)},
                              true);
  s->addWidget(on);
  // The extra true at the end disables the rows of this block. The switch in the header is a
  // separate widget with its own callback, which is why it can stay live and turn the block on
  // again.
  auto* off = new PeluSubBlock(new PeluSubHeader("Longer rest", new PeluSwitch(false, [](bool) {})),
                               {new PeluSwitchRow("Show a scene", "A painted landscape", true, [](bool) {}),
                                new PeluSwitchRow(
                                    "Play the ambient sound", std::nullopt, false, [](bool) {}, true)},
                               true, true);
  s->addWidget(off);
  page.add("Section header, switch rows, a live block and a disabled block (its header stays live)",
           new SectionCard(settings));
  page.addRow({{"Tag", new PeluTag("Coming soon")}});
  return page.done("switches-rows", 560);
}

ControlPage sceneCardsPage() {
  Page page("Scene cards");
  const QImage picture = meadowPicture(QSize(226, 122));
  // Makes a new thumbnail on each call, since a widget can sit in only one place. The landscape
  // picture is drawn once and shared, as copying a QImage does not copy its pixels until one is
  // changed; the portrait one is drawn anew for its own format.
  const auto thumb = [&](bool landscape) {
    auto* t = new SceneThumbnail(std::nullopt, landscape);
    t->setImage(std::make_shared<const QImage>(landscape ? picture : meadowPicture(QSize(146, 198))));
    return t;
  };
  auto* selected = new SceneCard("Meadow", thumb(true));
  selected->setSubtitle("Birdsong and a light wind");
  selected->setSelected(true);
  selected->setOnTap([] {});
  page.add("Selected", selected);
  // No image is set on this thumbnail, so it falls back to the placeholder.
  auto* other = new SceneCard("Lake", new SceneThumbnail(std::nullopt, true));
  other->setSubtitle("No picture: the dashed placeholder");
  other->setSelected(false);
  other->setOnTap([] {});
  other->focusRing().setShow(true);
  page.add("Not selected, focused", other);
  auto* shuffle = new SceneCard("Shuffle", new SceneIconBadge(PeluIcons::shuffle));
  shuffle->setSubtitle("A different scene each time");
  shuffle->setSelected(false);
  shuffle->setOnTap([] {});
  shuffle->press().setPressed(true);
  // Half of the press movement, in contrast to the card on the cards page, which is shown fully
  // pressed at 1.0.
  shuffle->press().controller().setValue(0.5);
  page.add("Pressing (halfway)", shuffle);
  auto* soon = new SceneCard("Rain", new SceneThumbnail(std::nullopt, true));
  soon->setSubtitle("Soft rain on a window");
  soon->setSelected(false);
  soon->setComingSoon(true);
  page.add("Coming soon", soon);
  auto* gallery = new SceneCard("Far look", thumb(false));
  gallery->setSubtitle("Gallery card with a chevron");
  gallery->setTrailing(new PeluIcon(PeluIcons::chevronRight, 22));
  gallery->setOnTap([] {});
  page.add("Portrait thumbnail, trailing chevron", gallery);
  // Five samples share this row, so it passes a gap of 14 px in place of the default 28.
  page.addRow({{"Thumbnails", thumb(true)},
               {"", new SceneThumbnail(std::nullopt, true)},
               {"", thumb(false)},
               {"", new SceneThumbnail(std::nullopt, false)},
               {"Badge", new SceneIconBadge}},
              14);
  return page.done("scene-cards", 560);
}

ControlPage eyesPage() {
  Page page("Blink-set eyes");
  page.addRow({{"0 of 3", new BlinkSetEyes(0)},
               {"1 of 3", new BlinkSetEyes(1)},
               {"2 of 3", new BlinkSetEyes(2)},
               {"3 of 3", new BlinkSetEyes(3)}});
  // A local class is enough here: it only overrides paintEvent() and has no signals or slots,
  // which a local class could not declare.
  class Big : public QWidget {
   public:
    // Room for two eyes of 60 px with a gap of 8 px: 60 + 8 + 60 = 128, which leaves 4 px free on
    // the right. The second eye therefore starts at 68.
    Big() { setFixedSize(132, 48); }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      const PeluTokens& t = PeluTokens::of(this);
      BlinkSetEyePainter{true, t.outline, t.paleFill, t.pupil}.paint(&p, QSizeF(60, 48));
      p.translate(68, 0);
      BlinkSetEyePainter{false, t.outline, t.paleFill, t.pupil}.paint(&p, QSizeF(60, 48));
    }
  };
  page.add("Painted at 60 × 48 (every measure doubled)", new Big, Qt::AlignLeft);
  return page.done("blink-set-eyes", 620);
}

}  // namespace

// Builds every page anew on each call and returns them in the order listed. The backgrounds have
// no parent yet, so the caller has to place or delete them.
std::vector<ControlPage> buildControlPages() {
  return {escapePage(),   toastPage(),     balancedPage(), soundPillPage(),  cardsPage(),
          listRowsPage(), segmentedPage(), switchesPage(), sceneCardsPage(), eyesPage()};
}

}  // namespace pelu::sampler
