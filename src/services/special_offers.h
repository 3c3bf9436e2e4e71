// Which time-limited offer the game puts forward next: the four starter packs in order, then offers that
// the game server names, then a special bundle drawn at random. At most one main offer is active; it
// lasts a day and ends at its deadline or when it is bought. The server's list is fetched by Downloader.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/api_request.h"
#include "state/installed.h"

namespace ambrel {

class Downloader {
 public:
  struct SpecialOfferData {
    std::string name;  // a shop product id
  };

  Downloader(Http& http, std::string serverBaseUrl) : api(http, std::move(serverBaseUrl)) {}
  static Downloader* Instance() { return Installed<Downloader>::Find(); }

  // Starts a fetch unless one runs; a failed or unusable answer keeps the list held.
  void RefreshCurrentOffers();
  const std::vector<SpecialOfferData>& CurrentOffers() const { return currentOffers; }
  bool AreCurrentOffersReady() const { return ready; }
  bool IsFetchingCurrentOffers() const { return isFetchingCurrentOffers; }
  int LastRefreshTime() const { return lastDailyPacksInfoRefreshTime; }

 private:
  void Fetched(bool ok, const std::string& text);

  ApiClient api;
  std::vector<SpecialOfferData> currentOffers;
  bool ready = false;
  bool isFetchingCurrentOffers = false;
  int lastDailyPacksInfoRefreshTime = 0;
  Installed<Downloader>::Scope scope{*this};
};

// The rules, with what they remember for the run: when this run last activated an offer.
class SpecialOffers {
 public:
  static constexpr int kMinimumSpacing = 15 * 60;
  static constexpr int kStarterLevels = 25;

  SpecialOffers() = default;
  static SpecialOffers* Find() { return Installed<SpecialOffers>::Find(); }

  // At the home screen's start-up: may activate the next offer.
  static void CheckAndActivateNewOffers();
  // Ends a main offer whose deadline has come.
  static void CheckAndUpdateActiveOffers();
  static void CancelAnyOffersForEvent();

 private:
  void Activate(const std::string& name);
  void CheckAndActivate();

  std::optional<int> previousOfferActivatedAt;
  Installed<SpecialOffers>::Scope scope{*this};
};

}  // namespace ambrel
