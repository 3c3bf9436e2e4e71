/*
 * Turns the authored dates of collection events into time values, and loads shop products whole,
 * by sub-path or filtered to special bundles.
 */
#include "state/authored_records.h"

#include "engine/log.h"
#include "state/game_data.h"
#include "state/helpers.h"

namespace ambrel {

void CollectionEventData::OnEnable() {
  DateTime parsed;
  if (DateTime::ParseDate(StartDate, DateKind::Local, parsed))
    startDate = parsed;
  else
    Log::Warning("Zły format daty początkowej w evencie: {}", name);
  // One day is added so that the last day counts in full: 10 May is held as 11 May. A date that
  // fails to parse leaves its field unchanged.
  if (DateTime::ParseDate(EndDate, DateKind::Local, parsed))
    endDate = parsed.AddDays(1);
  else
    Log::Warning("Zły format daty końcowej w evencie: {}", name);
}

std::vector<ShopProduct> ShopProducts::LoadAllProducts() { return GameData::LoadShopProducts("shop_products"); }

std::vector<ShopProduct> ShopProducts::LoadProducts(const std::string& subPath) {
  return GameData::LoadShopProducts("shop_products/" + subPath);
}

std::vector<ShopProduct> ShopProducts::LoadSpecialBundles() {
  std::vector<ShopProduct> out;
  for (auto& p : LoadAllProducts())
    if (p.category == "special_offer" && p.subcategory == "bundle") out.push_back(std::move(p));
  return out;
}

}  // namespace ambrel
