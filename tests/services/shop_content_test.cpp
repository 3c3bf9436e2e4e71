/*
 * Loads every shipped product and checks what buying and crediting rely on: a store id of its own,
 * a positive price and a short list of distinct, known resources. It then looks for the products
 * that must exist by name, and checks that the special bundles hold neither a starter pack nor the
 * coin jar.
 */
#include <set>

#include "state/authored_records.h"
#include "state/resource.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

class ShopContentTest : public StateTest {};

// What the store, the shop and the offer rules need of every shipped product.
TEST_F(ShopContentTest, EveryShippedProductCanBeBoughtAndCredited) {
  Start(AMBREL_CONTENT_DIR);
  std::set<std::string> storeIds;
  std::vector<std::string> names;
  for (const ShopProduct& product : ShopProducts::LoadAllProducts()) {
    const std::string& id = product.ProductId();
    names.push_back(id);
    // The second part of insert's result is false when the id was already in the set, so the later
    // of two products sharing one store id is the one named.
    EXPECT_TRUE(storeIds.insert(product.iapStoreId).second) << id << ": store id taken twice";
    EXPECT_FALSE(product.iapStoreId.empty()) << id;
    EXPECT_GT(product.price, 0) << id;
    std::set<EResource> kinds;
    for (const Resource& r : product.Resources()) {
      EXPECT_TRUE(kinds.insert(r.Type()).second) << id << ": " << r.Name() << " twice";
      EXPECT_NE(r.Name(), "unknown") << id;
      if (r.Type() == EResource::Coins) EXPECT_GE(r.Quantity(), 10) << id;
    }
    EXPECT_LE(product.Resources().size(), 4u) << id;
    // An empty list is right for the jar alone to be required; the resource loop above has nothing
    // to check for it.
    if (id == "coin_jar") EXPECT_TRUE(product.Resources().empty());
  }
  for (const char* id : {"starter_pack_1", "starter_pack_2", "starter_pack_3", "starter_pack_4", "coin_jar",
                         "standard_bundle_1", "standard_bundle_6"})
    EXPECT_NE(std::find(names.begin(), names.end(), id), names.end()) << id;
  auto bundles = ShopProducts::LoadSpecialBundles();
  EXPECT_GE(bundles.size(), 3u);
  for (const ShopProduct& bundle : bundles) {
    EXPECT_EQ(bundle.ProductId().find("starter_pack"), std::string::npos);
    EXPECT_EQ(bundle.ProductId().find("coin_jar"), std::string::npos);
  }
  EXPECT_TRUE(GameData::LoadErrors().empty());
}

}  // namespace
}  // namespace ambrel::test
