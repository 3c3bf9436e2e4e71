/*
 * Plays the part of a shop whose answers all travel through a queue emptied by Poll. Initialize
 * must come first, since it sets the listener that every later answer uses. A paid purchase is
 * written to the file before the game hears of it and removed only once the game has answered
 * Complete, so an interrupted delivery is repeated after a later initialisation.
 */
#include "platform/stand_in/store.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/files.h"
#include "engine/log.h"

namespace ambrel {
namespace {
using Json = nlohmann::ordered_json;
constexpr const char* kFile = "/stand_in_store.json";

// How each language writes the dollar after its number, behind a no-break space.
struct DollarSuffix {
  std::string_view language, suffix;
};
constexpr DollarSuffix kDollarSuffixes[] = {
    {"de", "$"}, {"fr", "$US"}, {"es", "US$"}, {"it", "USD"}, {"pl", "USD"},
};
constexpr std::string_view kNoBreakSpace = "\u00a0";
}  // namespace

std::string StandInStore::PriceText(float dollars, const std::string& locale) {
  std::string language;
  // Only the language part counts, in lower case: "de_AT" and "DE-de" both give "de". Without a
  // separator the whole text is taken.
  for (char c : locale.substr(0, locale.find_first_of("_.-@")))
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string number = fmt::format("{:.2f}", dollars);
  for (const DollarSuffix& d : kDollarSuffixes)
    if (d.language == language) {
      std::replace(number.begin(), number.end(), '.', ',');
      return fmt::format("{}{}{}", number, kNoBreakSpace, d.suffix);
    }
  // English and every language not in the table end here, with the decimal point kept.
  return "$" + number;
}

StandInStore::StandInStore(std::string folder) : path(std::move(folder) + kFile) { Load(); }

void StandInStore::Initialize(std::vector<std::string> consumableStoreIds, StoreListener& to) {
  listener = &to;
  answers.Later([this, ids = std::move(consumableStoreIds)] {
    if (initializeFails) {
      listener->OnInitializeFailed(EInitializationFailureReason::PurchasingUnavailable, "the test store is down");
      return;
    }
    // The list is rebuilt from `prices` as they stand at delivery, so prices set after the call
    // but before that Poll still count.
    products.clear();
    for (const std::string& id : ids) {
      auto price = prices.find(id);
      if (price != prices.end()) products[id] = {id, price->second, true};
    }
    // Called once the products are in place, so the listener can look them up from inside it. The
    // held purchases are queued behind it and arrive one Poll later.
    listener->OnInitialized();
    // What was paid before and never completed comes again now.
    for (const StorePurchase& purchase : std::vector<StorePurchase>(unfinished))
      answers.Later([this, purchase] { Deliver(purchase); });
  });
}

const StoreProduct* StandInStore::Product(const std::string& storeId) const {
  auto it = products.find(storeId);
  return it == products.end() ? nullptr : &it->second;
}

void StandInStore::InitiatePurchase(const std::string& storeId) {
  // Stays true until Choose runs, one Poll after the choice, not when the choice is made.
  purchaseShown = true;
  auto choose = [this, storeId](EOutcome outcome) {
    answers.Later([this, storeId, outcome] { Choose(storeId, outcome); });
  };
  if (showSheet)
    showSheet(storeId, choose);
  else
    choose(EOutcome::Deliver);
}

void StandInStore::Choose(const std::string& storeId, EOutcome outcome) {
  purchaseShown = false;
  const StoreProduct* product = Product(storeId);
  // Stands in for an id that is not offered, so that a failure can still name what was asked for.
  StoreProduct unknown{storeId, "", false};
  switch (outcome) {
    case EOutcome::Cancel:
      listener->OnPurchaseFailed(product ? *product : unknown, EPurchaseFailureReason::UserCancelled);
      return;
    case EOutcome::Fail:
      listener->OnPurchaseFailed(product ? *product : unknown, EPurchaseFailureReason::PaymentDeclined);
      return;
    case EOutcome::Deliver:
    case EOutcome::Hold: {
      // The counter is saved with the list, so numbering goes on in the next run: after 4 comes
      // "test-receipt-ID-5", with the store id in place of ID. Deliver relies on receipts being
      // distinct.
      StorePurchase purchase{storeId, "test-receipt-" + storeId + "-" + std::to_string(++receipts)};
      unfinished.push_back(purchase);
      // Written before delivery, so a game that ends during ProcessPurchase finds the purchase
      // again. With Hold nothing more happens until the next initialisation.
      Save();
      if (outcome == EOutcome::Deliver) Deliver(purchase);
      return;
    }
  }
}

void StandInStore::Deliver(const StorePurchase& purchase) {
  EProcessingResult result = listener->ProcessPurchase(purchase);
  if (afterAnswer) afterAnswer(purchase);
  if (result != EProcessingResult::Complete) return;
  // Matched by receipt because one product may be held several times. Finding none is normal when
  // the same purchase was queued twice and the first delivery completed it.
  auto it = std::find_if(unfinished.begin(), unfinished.end(),
                         [&](const StorePurchase& p) { return p.receipt == purchase.receipt; });
  if (it == unfinished.end()) return;
  unfinished.erase(it);
  Save();
}

void StandInStore::Load() {
  auto text = Files::ReadText(path);
  // With no readable file the store starts with no held purchases and a receipt count of zero.
  if (!text.ok()) return;
  Json j = Json::parse(*text.value, nullptr, false);
  if (!j.is_object() || !j["unfinished"].is_array()) {
    Log::Warning("StandInStore: {} cannot be read; no purchase is held", path);
    return;
  }
  receipts = j.value("receipts", 0);
  for (const Json& p : j["unfinished"])
    if (p.is_object() && p["storeId"].is_string() && p["receipt"].is_string())
      unfinished.push_back({p["storeId"].get<std::string>(), p["receipt"].get<std::string>()});
}

void StandInStore::Save() const {
  Json list = Json::array();
  for (const StorePurchase& p : unfinished) list.push_back({{"storeId", p.storeId}, {"receipt", p.receipt}});
  Json j = {{"receipts", receipts}, {"unfinished", list}};
  // A failed write is only logged; the purchases stay held in memory for this run.
  if (auto error = Files::WriteAtomic(path, j.dump()))
    Log::Warning("StandInStore: cannot write {}: {}", path, error->message);
}

}  // namespace ambrel
