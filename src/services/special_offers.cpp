/*
 * Chooses and activates the next main offer, and holds the server's offer list that the choice
 * draws on. The downloader replaces its list only after a usable answer, and the rules read
 * whatever list is held at that moment without waiting for a fetch. Which offers were already used
 * comes from the player's global state, while the spacing between activations is remembered only
 * in the rules object.
 */
#include "services/special_offers.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "state/authored_records.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/player.h"

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;
constexpr int kDay = 86400;

// The wait after the previous offer's end before each later starter pack.
struct StarterStep {
  const char* name;
  int wait;
};
constexpr StarterStep kLaterStarterPacks[] = {
    {"starter_pack_2", kDay}, {"starter_pack_3", 2 * kDay}, {"starter_pack_4", 2 * kDay}};
constexpr int kBundleWait = 3 * kDay;
constexpr const char* kStarterPacksDone = "starter_pack_completed";

int PreviousOfferEnd() {
  return Helpers::UnixTimeStampFromDate(Player::State().Global().CurrentOrPreviousMainOfferDeadline());
}

}  // namespace

void Downloader::RefreshCurrentOffers() {
  if (isFetchingCurrentOffers) return;
  // Raised before the request goes out, so that a second call cannot start an overlapping fetch;
  // Fetched lowers it on success and failure alike.
  isFetchingCurrentOffers = true;
  Log::Info("FetchCurrentOffers send requested");
  api.Put("special_offers_info", StandardApiRequestData::ToJson(), 0,
          [this](bool ok, const std::string& text) { Fetched(ok, text); });
}

void Downloader::Fetched(bool ok, const std::string& text) {
  if (!ok) {
    Log::Info("FetchCurrentOffersInfo error: the request failed");
  } else {
    // With exceptions turned off, malformed text becomes a discarded value, which is_object()
    // rejects. A missing status reads as null and so differs from "ok".
    Json answer = Json::parse(text, nullptr, false);
    if (answer.is_object() && answer.value("status", Json()) == "ok" && answer.contains("offers") &&
        answer["offers"].is_array()) {
      std::vector<SpecialOfferData> offers;
      for (const Json& offer : answer["offers"])
        if (offer.is_object() && offer.contains("name") && offer["name"].is_string())
          offers.push_back({offer["name"].get<std::string>()});
      Log::Info("FetchCurrentOffers succeeded");
      currentOffers = std::move(offers);
      ready = true;
    }
  }
  // Stamped after failures too: it tells when the last fetch ended, not that it brought a list.
  lastDailyPacksInfoRefreshTime = Helpers::Now();
  isFetchingCurrentOffers = false;
}

void SpecialOffers::CheckAndActivateNewOffers() {
  if (auto* rules = Find()) rules->CheckAndActivate();
}

void SpecialOffers::CheckAndActivate() {
  if (LocalState::Instance().offerPresentedInCurrentSession) return;
  int now = Helpers::Now();
  GlobalState& global = Player::State().Global();
  // Activated at 1000, the next offer is held back up to 1899 and may come from 1900 on.
  if (previousOfferActivatedAt && *previousOfferActivatedAt + kMinimumSpacing > now) return;
  if (global.HasActiveMainOffer()) return;

  PlayerState& profile = Player::State();
  if (!profile.IsFeatureEnabled(kStarterPacksDone)) {
    if (!global.HasActivatedOffer("starter_pack_1")) {
      if (global.LevelsCompleted() >= kStarterLevels) Activate("starter_pack_1");
      return;
    }
    // The first pack not yet activated ends the check, whether or not its wait is over, so no pack
    // overtakes another. If the previous offer ended at 1000000, starter_pack_3 starts only after
    // 1172800.
    for (const StarterStep& step : kLaterStarterPacks) {
      if (global.HasActivatedOffer(step.name)) continue;
      if (PreviousOfferEnd() + step.wait < now) Activate(step.name);
      return;
    }
    profile.EnableFeature(kStarterPacksDone);
    return;
  }

  if (Downloader* downloader = Downloader::Instance())
    for (const auto& offer : downloader->CurrentOffers())
      if (!global.HasActivatedOffer(offer.name)) {
        Activate(offer.name);
        break;
      }
  // The state is asked again because the loop above may just have activated an offer; a bundle
  // must not follow it in the same check.
  if (Player::State().Global().HasActiveMainOffer()) return;
  if (PreviousOfferEnd() + kBundleWait >= now) {
    Log::Info("Too early to activate a bundle offer");
    return;
  }
  auto bundles = ShopProducts::LoadSpecialBundles();
  if (bundles.empty()) return;
  // The empty check above keeps the upper bound from becoming -1. Earlier activations are not
  // looked at here, so a bundle can be drawn again.
  Activate(bundles[static_cast<std::size_t>(Helpers::RandomRange(0, static_cast<int>(bundles.size()) - 1))].name);
}

void SpecialOffers::Activate(const std::string& name) {
  Player::State().Global().ActivateMainOffer(name, GameData::SpecialOfferTime);
  previousOfferActivatedAt = Helpers::Now();
}

void SpecialOffers::CheckAndUpdateActiveOffers() {
  GlobalState& global = Player::State().Global();
  if (!global.HasActiveMainOffer()) return;
  if (Helpers::Now() >= Helpers::UnixTimeStampFromDate(global.ActiveMainOfferDeadline()))
    global.FinishOffer(global.ActiveMainOfferName());
}

void SpecialOffers::CancelAnyOffersForEvent() {
  GlobalState& global = Player::State().Global();
  if (global.HasActiveEventOffer()) global.FinishOffer(global.ActiveEventOfferName());
}

}  // namespace ambrel
