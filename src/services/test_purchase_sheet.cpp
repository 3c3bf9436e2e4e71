/*
 * Shows a test purchase for a store id and reports the outcome that the player picks. Opening it
 * looks the id up among all shop products and derives the title and picture from the record's
 * category. The four buttons and the back key all go through Answer to the stored callback.
 */
#include "services/test_purchase_sheet.h"

#include <vector>

#include "app/button_standard.h"
#include "app/localized_label.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "services/sheet_answer.h"
#include "services/shop_labels.h"
#include "state/authored_records.h"
#include "state/strings.h"

namespace ambrel {
namespace {

// The shop's own name for a product: a bundle's or an offer's title, or else its amount of coins.
std::string TitleOf(const ShopProduct& p) {
  if (p.category == "standard_bundle") return Strings::Get("shop_product_title_" + p.ProductId());
  // Starter packs are tested before the coin jar, here and in PictureOf; keep both in the same
  // order, so that title and picture agree for a record that is both.
  if (p.category == "special_offer")
    return Strings::Get(p.subcategory == "starter_pack" ? "shop_product_title_special_starter_pack"
                        : p.IsCoinJar()                 ? "shop_header_coin_jar"
                                                        : "shop_product_title_special_bundle");
  if (p.category == "premium_food") return Strings::Get("shop_tab_premium_food");
  // The first resource named "coins" gives the title: a quantity of 500 is put as "500" into the
  // store_sheet_coins text. A product without coins falls through to its id.
  for (const Resource& item : p.Resources())
    if (item.Name() == "coins")
      return LocalizedLabel::Format(Strings::Get("store_sheet_coins"), {std::to_string(item.Quantity())});
  return p.ProductId();
}

// The sheet's picture of a product: its own, or else that of its kind.
std::string PictureOf(const ShopProduct& p) {
  if (p.category == "premium_food") return p.category;
  if (p.category != "special_offer") return p.ProductId();
  return p.subcategory == "starter_pack" ? "starter_pack" : p.IsCoinJar() ? "coin_jar" : "special_offer";
}

// The result points into the given vector and is valid only while that vector lives unchanged,
// which is why Open keeps its products in a local variable.
const ShopProduct* ProductOf(const std::vector<ShopProduct>& products, const std::string& storeId) {
  for (const ShopProduct& p : products)
    if (p.iapStoreId == storeId) return &p;
  return nullptr;
}

}  // namespace

void TestPurchaseSheet::Open(const std::string& storeId, const std::string& price, Choose choose) {
  Object& sheet = Instantiate("shop/test_purchase_sheet");
  std::vector<ShopProduct> products = ShopProducts::LoadAllProducts();
  const ShopProduct* product = ProductOf(products, storeId);
  // An id that matches no product still opens the sheet, with the store id as its title and no
  // picture switched on.
  SetLabelText(sheet.Find("root/title/label"), product ? TitleOf(*product) : storeId);
  // The pictures are children of root/picture, found by the name that PictureOf returns; a name
  // without such a child leaves the picture out.
  if (Object* picture = product ? sheet.Find("root/picture/" + PictureOf(*product)) : nullptr) picture->SetActive(true);
  SetLabelText(sheet.Find("root/price"), price);
  auto* component = sheet.Get<TestPurchaseSheet>();
  if (!component) component = &sheet.Add<TestPurchaseSheet>();
  component->choose = std::move(choose);
  using O = StandInStore::EOutcome;
  // Each button's callback holds its own copy of the outcome, since the pairs are gone once the
  // loop ends.
  for (auto [path, outcome] : {std::pair{"root/deliver", O::Deliver}, std::pair{"root/hold", O::Hold},
                               std::pair{"root/fail", O::Fail}, std::pair{"root/cancel", O::Cancel}})
    ButtonStandard::Rebind(sheet.Find(path), *component, [component, outcome] { component->Answer(outcome); });
  sheet.SetActive(true);
}

void TestPurchaseSheet::Update(float) {
  if (Engine::Current().input().BackPressed()) Answer(StandInStore::EOutcome::Cancel);
}

void TestPurchaseSheet::Answer(StandInStore::EOutcome outcome) { AnswerOnce(object(), choose, outcome); }

AMBREL_COMPONENT(TestPurchaseSheet);

}  // namespace ambrel
