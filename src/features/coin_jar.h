// The coin jar, a bought upgrade of the hourly coins: it gains one unit for every charge period since
// the last claim, up to its maximum, so that nothing is lost while the player is away, and a claim pays
// every unit at once. Bought, it is full until the next claim. Its units are kept in the profile, so a
// restart rebuilds them from the saved count and the clock.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/date_time.h"

namespace ambrel {

class CollectingButton;
class Object;

struct CoinJarCapacityEventData {
  int capacityBefore = 0;
  int capacityAfter = 0;
  bool isFull = false;
};

class CoinJar : public Component {
 public:
  enum class ECoinJarType { None = 0, Jar = 1 };
  static constexpr int kOfferSeconds = 10800;
  static constexpr const char* kOffer = "coin_jar";

  // The pictures of the atlas, one a fill level from empty upwards.
  std::string atlas;
  std::vector<std::string> coinJarSprites;
  int maxCapacity = 4;
  std::string sfxCoinsIntoJar;
  // Linked by the button at run time.
  Ref<CollectingButton> collectingButton;
  Event<const CoinJarCapacityEventData&> CapacityChangedEvent;

  void Fields(FieldVisitor& f) override;

  void Initialize();
  int CurrentCapacity() const { return currentCapacity; }
  bool IsFull() const { return currentCapacity >= maxCapacity; }
  bool IsEmpty() const { return currentCapacity <= 0; }
  ECoinJarType JarType() const { return jarType; }

  DateTime GetNextCollectionTime() const;
  static int GetCorrectCooldownInSeconds();
  void SetCapacityBasedOnTimestamp();
  void IncreaseCurrentCapacity();
  void DecreaseCurrentCapacity();
  void ResetCapacity();
  // The picture for the units held; past the last picture, the last.
  std::string GetSpriteBasedOnCapacity() const;
  void Collect();
  // Turns the object a little to and fro; an object already moving is left alone.
  static void Shake(Object& o, float angleOffset, float duration, int loops);
  // After every claim: the jar's offer, once enough claims were made and nothing else is offered.
  static void TryActivatingCoinJarOffer();

 protected:
  void OnEnable() override { shouldInformAboutCapacityChange = true; }
  void Update(float dt) override;

 private:
  void ChangeCapacity(int by, const char* how);
  void InvokeCapacityChangedEvent(int before);

  int currentCapacity = 0;
  ECoinJarType jarType = ECoinJarType::None;
  bool shouldInformAboutCapacityChange = true;
};

}  // namespace ambrel
