// Our own store. It knows the prices it is given, shows the player a sheet that says the purchase is a
// test ("Test purchase: no money is taken"), and then delivers the purchase with a receipt, cancels it,
// fails it or holds it. Purchases that were paid but not answered as complete are kept in a file of
// the data folder, so that they come again after the next initialisation, in the next run too.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/stand_in/sign_in.h"
#include "platform/store.h"

namespace ambrel {

class StandInStore final : public Store {
 public:
  enum class EOutcome { Deliver, Cancel, Fail, Hold };

  // `folder` keeps the purchases that are not complete yet.
  explicit StandInStore(std::string folder);

  // The price texts by store id; an id without one is not offered.
  std::map<std::string, std::string> prices;
  // A dollar price as a store writes it for a device of this locale: "$0.99" in English, "0,99 $" in
  // German, the symbol after the number and a decimal comma in the other languages of the game.
  static std::string PriceText(float dollars, const std::string& locale);
  bool initializeFails = false;
  // Shows the test sheet and hands on the player's choice. Without one, every purchase is delivered.
  using ShowSheet = std::function<void(const std::string& storeId, std::function<void(EOutcome)> choose)>;
  ShowSheet showSheet;
  // Runs between the game's answer to a delivery and the store's own record of it: a trial ends the game
  // there, as a kill would.
  std::function<void(const StorePurchase&)> afterAnswer;

  void Initialize(std::vector<std::string> consumableStoreIds, StoreListener& listener) override;
  const StoreProduct* Product(const std::string& storeId) const override;
  void InitiatePurchase(const std::string& storeId) override;
  void Poll() { answers.Poll(); }

  std::vector<StorePurchase> Unfinished() const { return unfinished; }
  bool PurchaseShown() const { return purchaseShown; }

 private:
  void Choose(const std::string& storeId, EOutcome outcome);
  void Deliver(const StorePurchase& purchase);
  void Load();
  void Save() const;

  std::string path;
  StoreListener* listener = nullptr;
  std::map<std::string, StoreProduct> products;
  std::vector<StorePurchase> unfinished;
  int receipts = 0;
  bool purchaseShown = false;
  LaterAnswers answers;
};

}  // namespace ambrel
