#include "services/test_purchase_sheet.h"

#include "app/button_standard.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "services/sheet_answer.h"
#include "services/shop_labels.h"

namespace ambrel {

void TestPurchaseSheet::Open(const std::string& storeId, Choose choose) {
  Object& sheet = Instantiate("shop/test_purchase_sheet");
  SetLabelText(sheet.Find("root/product"), storeId);
  auto* component = sheet.Get<TestPurchaseSheet>();
  if (!component) component = &sheet.Add<TestPurchaseSheet>();
  component->choose = std::move(choose);
  using O = StandInStore::EOutcome;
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
