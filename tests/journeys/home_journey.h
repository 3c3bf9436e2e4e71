// The home screen's journeys: a player arrives at the house from the start-up screen with a stored
// profile, and the journey reads the rooms and the saved profile.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "journey.h"
#include "state/game_data.h"
#include "state/helpers.h"

namespace ambrel {

constexpr double kArrival = 15;
constexpr int kNewProfileCoins = 5000;
// The start-up steps run before the house takes a press.
constexpr double kStartUp = 2;

class Home : public Journey {
 protected:
  // A player whose stored profile holds these values arrives at the house from the start-up screen.
  void ArriveWith(const std::map<std::string, int>& values) {
    ASSERT_TRUE(game->Until("button_agree_and_play", 5));
    Tap("button_agree_and_play");
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
    Quit();
    nlohmann::json profile = Saved();
    if (quietEvents) QuietEvents(profile);
    for (const auto& [field, value] : values) profile["global"][field] = value;
    std::ofstream(ProfilePath()) << profile.dump();
    Launch();
    Arrive();
  }

  void Arrive() {
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
    Tap("connect_group/play_btn");
    ASSERT_TRUE(game->Until("rooms/play_btn", kArrival));
    game->Wait(kStartUp);
  }

  // Taps through the bubble, a line being typed out and then the next, until it closes.
  void ReadDialogue() {
    for (int taps = 0; taps < 30 && Shows("dialogue/shade"); ++taps) {
      game->Tap("dialogue/shade");
      game->Wait(0.4);
    }
    EXPECT_FALSE(Shows("dialogue/shade"));
  }

  std::string ProfilePath() const { return dataDir + "/player_v1.json"; }
  // What the disk holds once the saves on their way have landed.
  nlohmann::json Saved() const {
    Helpers::FlushFiles();
    return nlohmann::json::parse(std::ifstream(ProfilePath()));
  }
  int SavedGlobal(const std::string& field) const { return Saved()["global"][field].get<int>(); }

  // Whether the item stands in its room, the room itself in view or not.
  bool ItemShown(const std::string& room, const QuestData& quest) const {
    Object* rooms = game->FindActive("rooms");
    Object* item = rooms ? rooms->Find("room_root/root/" + room + "/items/" + GameData::GetQuestName(quest)) : nullptr;
    return item && item->ActiveSelf();
  }

  // Which quests' items stand in the rooms, by quest number.
  std::vector<int> ShownItems() const {
    std::vector<int> shown;
    for (int number = 1; number <= GameData::LastQuestInStory; ++number)
      for (const char* room : {"01", "02", "03", "04"})
        if (const QuestData* quest = GameData::GetQuestData(number); quest && ItemShown(room, *quest))
          shown.push_back(number);
    return shown;
  }
};

}  // namespace ambrel
