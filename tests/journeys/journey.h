// A whole game for a journey: a fresh data folder, the harness over it, and the questions a journey asks
// of the screen. An engine error logged during a journey fails it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.h"

namespace ambrel {

// One record waiting in the game's queue for its server: the endpoint and the record, keys in order.
struct QueuedEvent {
  std::string endpoint;
  nlohmann::ordered_json body;
};

class Journey : public ::testing::Test {
 public:
  // A stored profile whose seasonal events stay out of the way: a collection event that is over and
  // ended far ahead keeps every event and small event from starting, so that a journey about something
  // else meets no event's window or dialogue at the house. The events' own journeys clear quietEvents.
  static void QuietEvents(nlohmann::json& profile);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the game over the journey's data folder, as a launch would; a restart keeps the folder.
  void Launch();
  void Quit() { game.reset(); }
  // A player who accepted the terms and whose stored profile holds these values and features comes from
  // the start-up screen to the house, and its start-up steps are over.
  void ArriveAtHouse(const std::map<std::string, int>& global, const std::vector<std::string>& features = {});
  // The same, with the stored profile changed by `edit` before the second start.
  void ArriveAtHouse(const std::function<void(nlohmann::json& profile)>& edit);

  bool quietEvents = true;

  // The visible text at the end of PATH, or empty.
  std::string TextAt(const std::string& path) const;
  bool Shows(const std::string& path) const { return game->FindActive(path) != nullptr; }
  // The loaded scenes, the home screen's lock and what takes a tap, for a failure's message.
  std::string Screen() const;
  void Tap(const std::string& path);

  // Restarts the game with its server gone: every record stays in the queue, in order.
  void LaunchWithTheServerAway();
  // The queued records from the last game event EVENT_NAME on (all of them when there is none).
  static std::vector<QueuedEvent> QueuedSince(const std::string& eventName);

  std::string dataDir;
  HarnessOptions launch;  // of the next launch: its clock, seed, server; the data folder is dataDir
  std::unique_ptr<Harness> game;
};

}  // namespace ambrel
