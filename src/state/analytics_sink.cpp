/*
 * Passes the state layer's events on to the sink named by the installed StateEnvironment. The sink
 * is looked up anew for each event, so none is cached here and a change of environment takes
 * effect at once. A collection event is first flattened into a plain report, joined by the
 * player's completed levels.
 */
#include "state/analytics_sink.h"

#include "state/feature_states.h"
#include "state/player.h"
#include "state/state_services.h"

namespace ambrel {
namespace {
// Null both when no environment is installed and when the environment has no sink.
AnalyticsSink* Sink() {
  auto* env = Installed<StateEnvironment>::Find();
  return env ? env->analytics : nullptr;
}
}  // namespace

void StateAnalytics::GameEvent(const std::string& eventName, const std::string& place, const std::string& guid) {
  if (auto* s = Sink()) s->GameEvent(eventName, place, guid);
}

void StateAnalytics::ResourceEvent(const std::string& resourceName, int amountChange, const std::string& place,
                                   const std::string& extraTag) {
  if (auto* s = Sink()) s->ResourceEvent(resourceName, amountChange, place, extraTag);
}

void StateAnalytics::PlayerEvent(const std::string& eventName) {
  if (auto* s = Sink()) s->PlayerEvent(eventName);
}

void StateAnalytics::CollectionEvent(const CollectionEventState& event, const std::string& status, int rewardType) {
  auto* s = Sink();
  // Leaves before the player's state is touched or any pieces are counted, as nobody would receive
  // the report.
  if (!s) return;
  CollectionEventReport r;
  r.levelsCompleted = Player::State().Global().LevelsCompleted();
  r.eventName = event.EventId();
  r.eventStatus = status;
  r.remainingSeconds = event.TimeLeftInSeconds();
  r.totalPieces = event.TotalRequiredPieces();
  r.collectedPieces = event.CountUniquePieces();
  r.duplicates = event.CountDuplicates();
  r.rewardType = rewardType;
  s->CollectionEvent(r);
}

}  // namespace ambrel
