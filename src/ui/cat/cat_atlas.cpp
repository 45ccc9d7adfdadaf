/*
 * Decodes the cat's head and body pictures at full or half size and shares each decoded image
 * among all its users by counting leases. Acquiring a lease counts it and starts any missing
 * decode; the holder then polls for the sheets or waits on the lease's job. When the last lease on
 * a sheet goes, a timer drops the image after a delay, unless it is pinned by warming up or leased
 * again first. Atlas and leases share one state object, so a lease can outlive its atlas, while
 * decode and timer callbacks hold the state weakly.
 */
#include "ui/cat/cat_atlas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>

namespace pelu {

double catTierFactor(CatTier tier) { return tier == CatTier::one ? 1.0 : 0.5; }

// Measures the picture that was really decoded, and falls back to the tier's nominal factor while
// there is none.
double CatSheets::scaleOf(CatSheet sheet) const {
  const SharedImage& image = sheet == CatSheet::head ? head : body;
  if (!image || image->isNull()) return catTierFactor(tier);
  return image->width() / CatSheetLayout::of(sheet).size().width();
}

struct CatAtlas::State : std::enable_shared_from_this<CatAtlas::State> {
  // One sheet at one tier. With `image` and `decoding` both empty it is either untouched, dropped
  // or failed, and the next load decodes it again.
  struct Entry {
    CatSheet sheet;
    CatTier tier;
    SharedImage image;
    std::optional<Job<void>> decoding;
    std::exception_ptr error;
    int leases = 0;
    bool pinned = false;
    std::unique_ptr<WakeTimer> disposal;
  };

  Decoder decoder;
  WakeTimers* timers;
  // Entries are held by pointer and not erased while the state lives, so the raw Entry pointers in
  // callbacks stay good for as long as the weak state can be locked.
  std::map<std::pair<CatSheet, CatTier>, std::unique_ptr<Entry>> entries;
  int decodes = 0;

  Entry& entry(CatSheet sheet, CatTier tier) {
    auto& slot = entries[{sheet, tier}];
    if (!slot) slot = std::make_unique<Entry>(Entry{sheet, tier, {}, {}, {}, 0, false, {}});
    return *slot;
  }

  // Unlike entry(), a lookup here adds nothing to the map, so queries leave the state as it was.
  const Entry* find(CatSheet sheet, CatTier tier) const {
    const auto it = entries.find({sheet, tier});
    return it == entries.end() ? nullptr : it->second.get();
  }

  // One decode per entry; the answer completes without error either way, and waiters read the
  // outcome from the entry.
  Job<void> load(Entry& e) {
    if (e.image) return Job<void>::fromValue();
    if (e.decoding) return *e.decoding;
    Job<void> done;
    // Stored before the decoder runs, so a second request during the decode joins this job instead
    // of starting another.
    e.decoding = done;
    ++decodes;
    std::weak_ptr<State> weak = weak_from_this();
    Entry* target = &e;
    Job<SharedImage> decode;
    try {
      decode = decoder(e.sheet, e.tier);
    } catch (...) {
      // A decoder that throws takes the same path as one whose job fails, so `decoding` is still
      // cleared and the waiters still finish.
      decode = Job<SharedImage>::fromError(std::current_exception());
    }
    decode.onDone([weak, target, done](const Job<SharedImage>& result) {
      if (auto self = weak.lock()) {
        target->decoding.reset();
        if (result.isOk() && result.value() && !result.value()->isNull()) {
          target->error = nullptr;
          // If every lease went during the decode, the result is discarded here: drop() arms no
          // timer for an entry without an image, so nothing else would free it.
          if (target->leases > 0 || target->pinned) target->image = result.value();
        } else {
          target->error =
              result.isFailed() ? result.error() : std::make_exception_ptr(JobError("the sheet decoded to nothing"));
        }
      }
      // Outside the lock check, so waiters are answered even when the state has gone.
      done.complete();
    });
    return done;
  }

  // Gives back one lease. With two holders the first drop leaves a count of 1 and returns; the
  // second reaches 0 and arms the timer, which keeps the image for kLinger in case it is wanted
  // again soon.
  void drop(Entry& e) {
    e.leases = std::max(0, e.leases - 1);
    if (e.leases > 0 || e.pinned || !e.image) return;
    e.disposal.reset();
    std::weak_ptr<State> weak = weak_from_this();
    Entry* target = &e;
    e.disposal = timers->arm(kLinger, [weak, target] {
      auto self = weak.lock();
      if (!self) return;
      // The timer object is destroyed by the reset below: take it out first.
      auto timer = std::move(target->disposal);
      if (target->leases == 0 && !target->pinned) target->image.reset();
      (void)timer;
    });
  }
};

namespace {

// The half tier reads the sheet's half-size file whole when it is there; otherwise the sheet
// is decoded at the tier's size from its own file.
Job<SharedImage> decodeSheetAsset(CatSheet sheet, CatTier tier) {
  const CatSheetLayout& layout = CatSheetLayout::of(sheet);
  if (tier == CatTier::half) {
    const QString half = assetFile(layout.halfAsset());
    if (QFileInfo::exists(half)) return decodeImageAsync(half, 1.0, QCoreApplication::instance());
  }
  return decodeImageAsync(assetFile(layout.asset), catTierFactor(tier), QCoreApplication::instance());
}

}  // namespace

CatAtlas::CatAtlas(Decoder decoder, WakeTimers* timers) : state_(std::make_shared<State>()) {
  state_->decoder = decoder ? std::move(decoder) : Decoder(decodeSheetAsset);
  state_->timers = timers != nullptr ? timers : &WakeTimers::system();
}

CatAtlas::~CatAtlas() {
  // Pending disposal timers go with the atlas; leases still held keep the state.
  for (auto& [key, e] : state_->entries) e->disposal.reset();
}

CatAtlas& CatAtlas::instance() {
  static CatAtlas* atlas = new CatAtlas();  // never destroyed
  return *atlas;
}

double CatAtlas::halfTierLimit(CatVariant variant) {
  return (variant == CatVariant::full ? CatFrames::kBoxWidth : CatFrames::kHeadBoxWidth) * 0.5;
}

CatTier CatAtlas::tierFor(CatVariant variant, double width, double devicePixelRatio) {
  const double x = width * devicePixelRatio;
  if (std::isnan(x) || x > halfTierLimit(variant) + 0.000001) return CatTier::one;
  return CatTier::half;
}

std::shared_ptr<CatAtlasLease> CatAtlas::acquire(CatTier tier, CatVariant variant) {
  const bool withBody = variant == CatVariant::full;
  std::vector<State::Entry*> wanted{&state_->entry(CatSheet::head, tier)};
  if (withBody) wanted.push_back(&state_->entry(CatSheet::body, tier));
  for (State::Entry* e : wanted) {
    // Counted before the load, since a decode that finishes at once keeps its image only if a
    // lease or pin exists. Cancelling the disposal lets a lingering image be reused without
    // decoding.
    ++e->leases;
    e->disposal.reset();
    if (!e->image && !e->decoding) state_->load(*e);
  }
  return std::make_shared<CatAtlasLease>(state_, tier, withBody);
}

// Pins both half-tier sheets, which keeps them decoded with no lease held. Both loads start before
// either is awaited. As load jobs complete without error even when decoding fails, the final step
// inspects the entries and reports the head's error before the body's. The pins survive a failure,
// so a later call retries just the missing sheet.
Job<void> CatAtlas::warmUp() {
  std::shared_ptr<State> state = state_;
  State::Entry& head = state->entry(CatSheet::head, CatTier::half);
  State::Entry& body = state->entry(CatSheet::body, CatTier::half);
  for (State::Entry* e : {&head, &body}) {
    e->pinned = true;
    e->disposal.reset();
  }
  Job<void> headLoad = state->load(head);
  Job<void> bodyLoad = state->load(body);
  // Capturing `state` keeps the two entry references valid until this step has run.
  return headLoad.then([bodyLoad] { return bodyLoad; }).then([state, &head, &body]() -> Job<void> {
    for (State::Entry* e : {&head, &body}) {
      if (!e->image) {
        return Job<void>::fromError(e->error ? e->error
                                             : std::make_exception_ptr(JobError("the cat sheet is missing")));
      }
    }
    return Job<void>::fromValue();
  });
}

bool CatAtlas::hasImage(CatSheet sheet, CatTier tier) const {
  const auto* e = state_->find(sheet, tier);
  return e != nullptr && e->image != nullptr;
}

bool CatAtlas::isDecoding(CatSheet sheet, CatTier tier) const {
  const auto* e = state_->find(sheet, tier);
  return e != nullptr && e->decoding.has_value();
}

int CatAtlas::leaseCount(CatSheet sheet, CatTier tier) const {
  const auto* e = state_->find(sheet, tier);
  return e == nullptr ? 0 : e->leases;
}

// Counts attempts, including failed ones and repeats after an image was dropped.
int CatAtlas::decodesStarted() const { return state_->decodes; }

// --- CatAtlasLease ---------------------------------------------------------------------------

CatAtlasLease::CatAtlasLease(std::shared_ptr<CatAtlas::State> state, CatTier tier, bool withBody)
    : state_(std::move(state)), tier_(tier), withBody_(withBody) {}

bool CatAtlasLease::isFrom(const CatAtlas& atlas) const { return atlas.state_ == state_; }

// All or nothing: a lease with a body gets no value until both sheets are decoded, so a head is
// never handed out alone for it.
std::optional<CatSheets> CatAtlasLease::sheets() const {
  if (released_) return std::nullopt;
  const auto* head = state_->find(CatSheet::head, tier_);
  if (head == nullptr || !head->image) return std::nullopt;
  CatSheets sheets{tier_, head->image, nullptr};
  if (withBody_) {
    const auto* body = state_->find(CatSheet::body, tier_);
    if (body == nullptr || !body->image) return std::nullopt;
    sheets.body = body->image;
  }
  return sheets;
}

// The first call fixes the job for this lease, and later calls return that same job, even after a
// failure.
Job<std::optional<CatSheets>> CatAtlasLease::ready() {
  if (ready_) return *ready_;
  Job<std::optional<CatSheets>> result;
  ready_ = result;
  std::vector<Job<void>> loads{state_->load(state_->entry(CatSheet::head, tier_))};
  if (withBody_) loads.push_back(state_->load(state_->entry(CatSheet::body, tier_)));
  // Set to the full number of loads (2 with a body, otherwise 1) before any callback is attached,
  // so a load that is already complete cannot finish the result early.
  auto remaining = std::make_shared<int>(static_cast<int>(loads.size()));
  // Waiting does not keep the lease alive; one destroyed or released meanwhile yields an empty
  // result, not an error.
  std::weak_ptr<CatAtlasLease> weak = weak_from_this();
  for (Job<void>& load : loads) {
    load.onDone([remaining, weak, result](const Job<void>&) {
      if (--*remaining > 0) return;
      auto self = weak.lock();
      if (!self || self->released_) {
        result.complete(std::optional<CatSheets>());
        return;
      }
      if (auto s = self->sheets()) {
        result.complete(s);
        return;
      }
      std::vector<CatSheet> order{CatSheet::head};
      if (self->withBody_) order.push_back(CatSheet::body);
      for (CatSheet sheet : order) {
        const auto* e = self->state_->find(sheet, self->tier_);
        if (e != nullptr && !e->image && e->error) {
          result.fail(e->error);
          return;
        }
      }
      result.complete(std::optional<CatSheets>());
    });
  }
  return result;
}

void CatAtlasLease::release() {
  if (released_) return;
  // Set first and checked on entry, so a repeated release cannot take away a count belonging to
  // another lease.
  released_ = true;
  state_->drop(state_->entry(CatSheet::head, tier_));
  if (withBody_) state_->drop(state_->entry(CatSheet::body, tier_));
}

}  // namespace pelu
