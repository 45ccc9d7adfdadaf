#pragma once
// The shared store of decoded cat sprite sheets.
//
// Each sheet (body, head) is held at two tiers: `one` (the sheet's own resolution) and `half`.
// A cat takes a CatAtlasLease on the sheets its variant needs at the tier its on-screen size
// needs; every lease of one sheet and tier shares one image and one decode. An image is dropped
// 10 s after its last lease is released, unless pinned: warmUp() pins the half-tier sheets
// shortly after start-up (they are never dropped afterwards).
//
// Images are std::shared_ptr<const QImage> in premultiplied ARGB, decoded off the UI thread at
// the tier's size (image_decode.h); completions arrive on the UI thread. Dropping an image means
// the atlas lets go of its reference: a painter still holding CatSheets keeps it alive until it
// is done. A failed decode is remembered on its entry (reported by the caller of ready() or
// warmUp()) and the next acquire, ready or warmUp decodes again.
//
// Everything is used on the UI thread. Leases keep the atlas's state alive, so a lease may
// outlive a test's atlas object; late decode completions for a released lease are ignored.

#include <QImage>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/job.h"
#include "ui/cat/cat_frames.h"
#include "ui/kernel/image_decode.h"
#include "ui/kernel/wake_timer.h"

namespace pelu {

enum class CatTier { one, half };
PELU_ENUM_INFO(CatTier, {CatTier::one, "one"}, {CatTier::half, "half"})
inline std::string toString(CatTier v) { return enumText(v); }
// 1.0 for one, 0.5 for half.
double catTierFactor(CatTier tier);

// What a cat paints with: the tier, the head sheet and (for a full cat) the body sheet. Equal
// when the tiers are equal and both images are the very same objects.
struct CatSheets {
  CatTier tier = CatTier::half;
  SharedImage head;
  SharedImage body;  // null for a head-only cat

  // The scale at which a sheet was decoded: its width over the layout's width at scale 1; the
  // tier's factor when that image is absent.
  double scaleOf(CatSheet sheet) const;

  friend bool operator==(const CatSheets& a, const CatSheets& b) {
    return a.tier == b.tier && a.head == b.head && a.body == b.body;
  }
};

class CatAtlasLease;

class CatAtlas {
 public:
  // Decodes one sheet at a tier; completes on the UI thread.
  using Decoder = std::function<Job<SharedImage>(CatSheet, CatTier)>;
  static constexpr std::chrono::seconds kLinger{10};

  // A default decoder reads the sheet assets next to the program; default timers are Qt's.
  explicit CatAtlas(Decoder decoder = {}, WakeTimers* timers = nullptr);
  ~CatAtlas();
  CatAtlas(const CatAtlas&) = delete;
  CatAtlas& operator=(const CatAtlas&) = delete;

  // The process-wide atlas, made on first use and never destroyed.
  static CatAtlas& instance();

  // The largest physical width drawn from the half tier: 215 (full), 134 (head).
  static double halfTierLimit(CatVariant variant);
  // `one` when width x dpr exceeds halfTierLimit + 1e-6 (or is NaN), else `half`.
  static CatTier tierFor(CatVariant variant, double width, double devicePixelRatio);

  // A new lease on the head sheet (and the body sheet for a full cat) at `tier`. Starts the
  // decodes that are neither done nor running; answers at once.
  std::shared_ptr<CatAtlasLease> acquire(CatTier tier, CatVariant variant);

  // Pins the half-tier head and body sheets, decodes both and completes when both are done;
  // fails with the remembered error of the first (head, then body) that has no image.
  Job<void> warmUp();

  // Looking inside, for tests, benches and diagnostics.
  bool hasImage(CatSheet sheet, CatTier tier) const;
  bool isDecoding(CatSheet sheet, CatTier tier) const;
  int leaseCount(CatSheet sheet, CatTier tier) const;
  int decodesStarted() const;

  struct State;

 private:
  friend class CatAtlasLease;
  std::shared_ptr<State> state_;
};

// One cat's claim on the sheets. Release it when the cat goes (destroying the last reference
// to the lease does not release it: the owner calls release()).
class CatAtlasLease : public std::enable_shared_from_this<CatAtlasLease> {
 public:
  CatAtlasLease(std::shared_ptr<CatAtlas::State> state, CatTier tier, bool withBody);

  CatTier tier() const { return tier_; }
  bool hasBody() const { return withBody_; }
  bool isReleased() const { return released_; }
  // Whether this lease came from `atlas`.
  bool isFrom(const CatAtlas& atlas) const;

  // The sheets available now: absent after release, while the head is missing, and for a full
  // cat while the body is missing.
  std::optional<CatSheets> sheets() const;

  // Computed once: waits for the decodes of the lease's entries, then answers absent when the
  // lease was released meanwhile, else the sheets when complete, else fails with the first
  // remembered error (head first), else absent.
  Job<std::optional<CatSheets>> ready();

  // Gives the lease up; the first call counts.
  void release();

 private:
  std::shared_ptr<CatAtlas::State> state_;
  CatTier tier_;
  bool withBody_;
  bool released_ = false;
  std::optional<Job<std::optional<CatSheets>>> ready_;
};

}  // namespace pelu
