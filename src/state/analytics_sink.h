// Where the profile and the rules report analytics events. The queue of the services layer implements it
// and the game hands it in before the profile loads, so that "create" and "recovered_profile" reach it;
// without one, events are dropped. Reporting never blocks or fails the caller.
#pragma once

#include <string>

namespace ambrel {

class CollectionEventState;

struct CollectionEventReport {
  int levelsCompleted = 0;
  std::string eventName;
  std::string eventStatus;
  int remainingSeconds = 0;
  int totalPieces = 0;
  int collectedPieces = 0;
  int duplicates = 0;
  int rewardType = 0;
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void GameEvent(const std::string& eventName, const std::string& place, const std::string& overrideGuid) = 0;
  virtual void ResourceEvent(const std::string& resourceName, int amountChange, const std::string& place,
                             const std::string& extraTag) = 0;
  virtual void PlayerEvent(const std::string& eventName) = 0;
  virtual void SessionEvent(const std::string& eventName) = 0;
  virtual void CollectionEvent(const CollectionEventReport& report) = 0;
};

// The state layer's road to the installed sink.
struct StateAnalytics {
  static void GameEvent(const std::string& eventName, const std::string& place, const std::string& overrideGuid = "");
  static void ResourceEvent(const std::string& resourceName, int amountChange, const std::string& place,
                            const std::string& extraTag);
  static void PlayerEvent(const std::string& eventName);
  static void CollectionEvent(const CollectionEventState& event, const std::string& status, int rewardType);
};

}  // namespace ambrel
