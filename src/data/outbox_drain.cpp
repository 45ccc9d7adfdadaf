/*
 * Drains a stored JSON array as a chain of callbacks that share one Drain object and keep it
 * alive. drainOutbox reads and decodes the text, step appends one record and is called again by
 * that append's callback, and removeConsumed rewrites the key once, at the end or at the first
 * failed append. The index `next` separates what may be removed from what must stay.
 */
#include "data/outbox_drain.h"

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/now_source.h"
#include "data/prefs_store.h"

namespace pelu {

namespace {

using OptText = std::optional<std::string>;

bool isBlank(const OptText& text) {
  if (!text) return true;
  // The cast matters because isspace is undefined for negative values, which non-ASCII bytes have
  // where char is signed.
  for (char c : *text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// Answers nullopt for absent, malformed or non-array text, but an empty list for []. The ordered
// type keeps each object's members in their stored order, which elementText relies on.
std::optional<std::vector<nlohmann::ordered_json>> decodeList(const OptText& text) {
  if (!text) return std::nullopt;
  nlohmann::ordered_json decoded = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (decoded.is_discarded() || !decoded.is_array()) return std::nullopt;
  return decoded.get<std::vector<nlohmann::ordered_json>>();
}

// The text by which elements are matched. Both sides are dumped compactly, so spacing does not
// count: {"a": 1} equals {"a":1}. Malformed UTF-8 is replaced because dump would otherwise throw.
std::string elementText(const nlohmann::ordered_json& element) {
  return element.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Drain {
  std::shared_ptr<KeyValueStore> prefs;
  std::shared_ptr<HistoryStore> history;
  std::vector<nlohmann::ordered_json> elements;
  std::size_t next = 0;  // elements before this index are consumed
  int appended = 0;
  Job<int> out;
};

// Removes exactly the consumed elements from the outbox as it is now.
Job<void> removeConsumed(const std::shared_ptr<Drain>& d) {
  // Counts instead of a set, so duplicates survive correctly: with A consumed twice and A, A, A, B
  // stored now, one A and B remain.
  std::map<std::string, int> consumed;
  for (std::size_t i = 0; i < d->next; ++i) ++consumed[elementText(d->elements[i])];
  auto prefs = d->prefs;
  return prefs->getString(prefkeys::kAndroidOutbox).then([prefs, consumed](const OptText& now) mutable {
    // A key that has vanished or no longer decodes counts as an empty list and ends in the removal
    // below.
    std::vector<nlohmann::ordered_json> current = decodeList(now).value_or(std::vector<nlohmann::ordered_json>{});
    nlohmann::ordered_json remaining = nlohmann::ordered_json::array();
    for (const nlohmann::ordered_json& e : current) {
      auto it = consumed.find(elementText(e));
      if (it != consumed.end() && it->second > 0) {
        --it->second;
      } else {
        remaining.push_back(e);
      }
    }
    if (remaining.empty()) return prefs->remove(prefkeys::kAndroidOutbox);
    return prefs->setString(prefkeys::kAndroidOutbox, elementText(remaining));
  });
}

void step(const std::shared_ptr<Drain>& d) {
  while (d->next < d->elements.size()) {
    std::optional<HistoryEvent> record = HistoryEvent::tryFromJson(d->elements[d->next], *systemZone());
    if (!record) {
      ++d->next;  // consumed without an append
      continue;
    }
    invokeJob([&] { return d->history->append(*record); }).onDone([d](const Job<void>& appended) {
      // `next` has not moved past the failing element yet, so removeConsumed leaves it in the
      // outbox.
      if (appended.isFailed()) {
        const std::exception_ptr error = appended.error();
        // The append's error is reported whatever the removal's outcome.
        removeConsumed(d).onDone([d, error](const Job<void>&) { d->out.fail(error); });
        return;
      }
      ++d->next;
      ++d->appended;
      step(d);
    });
    // The loop itself only skips invalid elements; after a started append, its callback carries
    // on.
    return;
  }
  removeConsumed(d).onDone([d](const Job<void>& removed) {
    if (removed.isFailed()) {
      d->out.fail(removed.error());
    } else {
      d->out.complete(d->appended);
    }
  });
}

}  // namespace

Job<int> drainOutbox(std::shared_ptr<KeyValueStore> prefs, std::shared_ptr<HistoryStore> history) {
  auto d = std::make_shared<Drain>();
  d->prefs = std::move(prefs);
  d->history = std::move(history);
  Job<int> out = d->out;
  invokeJob([&] { return d->prefs->getString(prefkeys::kAndroidOutbox); }).onDone([d](const Job<OptText>& read) {
    if (read.isFailed()) {
      d->out.fail(read.error());
      return;
    }
    const OptText raw = read.value();
    if (isBlank(raw)) {
      d->out.complete(0);
      return;
    }
    auto list = decodeList(raw);
    // The key is read again and removed only if its text still equals the first read, so a list
    // written in between is kept.
    if (!list || list->empty()) {
      auto prefs = d->prefs;
      prefs->getString(prefkeys::kAndroidOutbox)
          .then([prefs, raw](const OptText& now) {
            if (now == raw) return prefs->remove(prefkeys::kAndroidOutbox);
            return Job<void>::fromValue();
          })
          .onDone([d](const Job<void>& removed) {
            if (removed.isFailed()) {
              d->out.fail(removed.error());
            } else {
              d->out.complete(0);
            }
          });
      return;
    }
    d->elements = std::move(*list);
    step(d);
  });
  return out;
}

}  // namespace pelu
