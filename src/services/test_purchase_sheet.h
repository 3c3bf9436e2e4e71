// The sheet of our own store: it says that the purchase is a test and lets the player choose what the
// store does with it. Nothing is paid, whichever button is pressed; the back key cancels.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "platform/stand_in/store.h"

namespace ambrel {

class TestPurchaseSheet : public Component {
 public:
  using Choose = std::function<void(StandInStore::EOutcome)>;

  // Opens a sheet over the active screen for the purchase of that store id, named as the shop names the
  // product and at the store's price.
  static void Open(const std::string& storeId, const std::string& price, Choose choose);

  void Answer(StandInStore::EOutcome outcome);

 protected:
  void Update(float dt) override;

 private:
  Choose choose;
};

}  // namespace ambrel
