#include "services/test_purchase_sheet.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "services/shop_labels.h"

namespace ambrel {

void TestPurchaseSheet::Open(const std::string& storeId, Choose choose) {
  Object& sheet = Instantiate("shop/test_purchase_sheet");
  SetLabelText(sheet.Find("root/product"), storeId);
  auto* component = sheet.Get<TestPurchaseSheet>();
  if (!component) component = &sheet.Add<TestPurchaseSheet>();
  component->choose = std::move(choose);
  sheet.SetActive(true);
}

void TestPurchaseSheet::Update(float) {
  if (Engine::Current().input().BackPressed()) Cancel();
}

void TestPurchaseSheet::Answer(StandInStore::EOutcome outcome) {
  if (!choose) return;
  auto answer = std::move(choose);
  choose = nullptr;
  Destroy(object());
  answer(outcome);
}

AMBREL_COMPONENT(TestPurchaseSheet);
AMBREL_HANDLER(TestPurchaseSheet, Deliver);
AMBREL_HANDLER(TestPurchaseSheet, Cancel);
AMBREL_HANDLER(TestPurchaseSheet, Fail);
AMBREL_HANDLER(TestPurchaseSheet, Hold);

}  // namespace ambrel
