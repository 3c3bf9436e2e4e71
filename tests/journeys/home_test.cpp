#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "app/sound_controller.h"
#include "app/tutorial.h"
#include "app/ui_font.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "journey.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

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

  // What the level end leaves after the active quest's levels are won, and the way home.
  void WinActiveQuest() {
    QuestState& active = *Game::ActiveQuestState();
    const QuestData& quest = *GameData::GetQuestData(Game::CurrentQuest());
    for (int task = 0; task < static_cast<int>(quest.tasks.size()); ++task) {
      active.IncreaseTaskCounter(task);
      active.MarkTaskCompleted(task, true);
    }
    HandOver::Instance().hooks.tryChangeScene({"house"});
  }

  std::string ProfilePath() const { return dataDir + "/player_v1.json"; }
  nlohmann::json Saved() const { return nlohmann::json::parse(std::ifstream(ProfilePath())); }
  int SavedGlobal(const std::string& field) const { return Saved()["global"][field].get<int>(); }

  bool ItemShown(const std::string& room, const QuestData& quest) const {
    return Shows("rooms/room_root/root/" + room + "/items/" + GameData::GetQuestName(quest));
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

TEST_F(Home, FinishedQuestsStandInTheRoomsAndStayThereAfterARestart) {
  ArriveWith({{"levelsCompleted", 60}});
  int current = Game::CurrentQuest();
  ASSERT_GT(current, 8);
  std::vector<int> finished;
  for (int number = 1; number < current; ++number) finished.push_back(number);
  EXPECT_EQ(ShownItems(), finished);
  // The new mirror has taken the old one's place.
  EXPECT_FALSE(Shows("rooms/room_root/root/02/scene_items/old_mirror"));
  EXPECT_TRUE(Shows("rooms/room_root/root/03/scene_items/old_kettle"));

  Quit();
  Launch();
  Arrive();
  EXPECT_EQ(ShownItems(), finished);
}

struct EntryCase {
  const char* name;
  int tickets, coinsAbovePrice;
  int ticketsAfter;
  bool paysCoins;
};

class EntryPayment : public Home, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryPayment, TheEntryWindowTakesATicketElseCoinsAndStartsTheTable) {
  const EntryCase& c = GetParam();
  int price = GameData::LevelEntryCost();
  ArriveWith({{"levelsCompleted", 1}});
  GlobalState& global = Player::State().Global();
  global.SetLevelTickets(c.tickets);
  global.SetCoins(price + c.coinsAbovePrice);
  Tap("rooms/play_btn");
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  EXPECT_EQ(TextAt("location_window/root/title/label"), "Level 2 · Greece");
  // The first entry's lesson holds the button for a moment, then lets only it be pressed.
  game->Wait(1);
  Tap("location_window/root/play_btn");
  game->Wait(3);
  ASSERT_EQ(game->Scenes().back(), "solitaire_new");
  EXPECT_EQ(SavedGlobal("levelTickets"), c.ticketsAfter);
  EXPECT_EQ(SavedGlobal("coins"), c.coinsAbovePrice + (c.paysCoins ? 0 : price));
}

INSTANTIATE_TEST_SUITE_P(Home, EntryPayment,
                         ::testing::Values(EntryCase{"Ticket", 1, 500, 0, false},
                                           EntryCase{"ExactCoins", 0, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shade closes the window while it is open; a press during its opening is dropped, so the window
// never stays open under another.
TEST_F(Home, TheQuestButtonClosesTheEntryWindowAndListsTheQuestsTasks) {
  ArriveWith({{"levelsCompleted", 1}});
  Player::State().CompleteTutorial(ETutorial::EnterLocation);
  Tap("rooms/play_btn");
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  Tap("rooms/$down_quest_btn/quest_btn");
  ASSERT_TRUE(game->Until("quest_window/root/close", 5));
  game->Wait(1);
  EXPECT_FALSE(Shows("location_window"));
  EXPECT_EQ(TextAt("quest_window/root/quest_title"), "Dolphin Vase");
  EXPECT_EQ(TextAt("quest_window/root/task1/text"), "Greece 0/1");
  EXPECT_EQ(TextAt("quest_window/root/task2/text"), "New York 0/1");
  EXPECT_FALSE(Shows("quest_window/root/task3"));
  Tap("quest_window/root/close");
  game->Wait(1.5);
  EXPECT_FALSE(Shows("quest_window"));
  Tap("rooms/play_btn");
  EXPECT_TRUE(game->Until("location_window/root/play_btn", 5));
}

// The first entry points at play; its press ends the lesson and starts the table.
TEST_F(Home, TheFirstEntryTeachesThePlayButton) {
  ArriveWith({{"levelsCompleted", 1}});
  Tutorial* tutorial = Tutorial::Instance();
  ASSERT_NE(tutorial, nullptr);
  Tap("rooms/play_btn");
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  game->Wait(1);
  EXPECT_TRUE(tutorial->IsActive());
  EXPECT_EQ(tutorial->Step(), Tutorial::EStep::EnterLocation);
  EXPECT_TRUE(Player::State().IsTutorialCompleted(ETutorial::EnterLocation));
  Tap("location_window/root/play_btn");
  game->Wait(3);
  EXPECT_EQ(game->Scenes().back(), "solitaire_new");
  // The table stands in the level's location.
  for (const char* piece : {"background/center", "background/left", "background/right"}) {
    Object* picture = game->FindActive(piece);
    ASSERT_NE(picture, nullptr) << piece;
    EXPECT_EQ(picture->Get<SpriteRenderer>()->picture.atlas, "level_bkg_greece") << piece;
  }
  // Its tune follows the rooms' once that has faded out.
  game->Wait(2);
  AudioSource* music = SoundController::Instance()->MusicSource();
  ASSERT_TRUE(music && music->Clip());
  EXPECT_EQ(music->Clip()->Name(), "music_greece");
}

TEST_F(Home, AWonQuestIsToldPlacedAndPaidAndTheNextOneBegins) {
  ArriveWith({{"levelsCompleted", 1}});
  int coins = SavedGlobal("coins");
  const QuestData& vase = *GameData::GetQuestData(2);
  WinActiveQuest();
  ASSERT_TRUE(game->Until("dialogue/shade", 10));
  EXPECT_EQ(SavedGlobal("coins"), coins + Game::QuestRewardValue());
  ReadDialogue();
  ASSERT_TRUE(game->Until("tap_window/shade", 5));
  EXPECT_FALSE(ItemShown("01", vase));
  Tap("tap_window/shade");
  game->Wait(3);
  EXPECT_TRUE(ItemShown("01", vase));
  EXPECT_EQ(Game::CurrentQuest(), 3);
  // The next quest opens with its own lines.
  ASSERT_TRUE(game->Until("dialogue/shade", 10));
  ReadDialogue();
  ASSERT_TRUE(game->Until("rooms/play_btn", 5));
}

// The violin stands by the screen's right edge; the words under its hand slide inward to stay whole.
TEST_F(Home, TheTapHintOfAnItemByTheEdgeStaysOnScreen) {
  ArriveWith({{"levelsCompleted", 3}});
  WinActiveQuest();
  ASSERT_TRUE(game->Until("dialogue/shade", 10));
  ReadDialogue();
  ASSERT_TRUE(game->Until("tap_window/shade", 5));
  Object* label = game->FindActive("tap_window/shade/tap_to_continue/label");
  ASSERT_NE(label, nullptr);
  const TextLayout& laid = label->Get<TextRenderer>()->Layout(*UiFont::Get());
  float halfScreen = 19.2f / 2;
  EXPECT_LE(label->transform().WorldPosition().x + (laid.max.x - laid.min.x) / 2, halfScreen);
  EXPECT_GT(game->FindActive("tap_window/shade/tap_to_continue/hand")->transform().WorldPosition().x, 7.5f);
}

TEST_F(Home, ANewDayGrantsTheDailyRewardOnceAndSavesItBeforeItIsShown) {
  int yesterday = 1798502400 - 86400;
  ArriveWith({{"lastSessionTimestamp", yesterday}, {"daysPlayedInARow", 1}, {"levelsCompleted", 1}});
  EXPECT_EQ(SavedGlobal("daysPlayedInARow"), 2);
  int coins = SavedGlobal("coins");
  EXPECT_GT(coins, kNewProfileCoins);

  Quit();
  Launch();
  Arrive();
  game->Wait(2);
  EXPECT_EQ(SavedGlobal("daysPlayedInARow"), 2);
  EXPECT_EQ(SavedGlobal("coins"), coins);
}

TEST_F(Home, TheSettingsStoreEachSwitchAtOnceAndANewLanguageReloadsTheHouse) {
  ArriveWith({{"levelsCompleted", 3}});
  Tap("rooms/settings_btn");
  Tap("root/music_root/music_shadow");
  Tap("root/sfx_root/sfx_shadow");
  nlohmann::json settings = nlohmann::json::parse(std::ifstream(dataDir + "/settings.json"));
  EXPECT_TRUE(settings["musicDisabled"].get<bool>());
  EXPECT_TRUE(settings["sfxDisabled"].get<bool>());

  Tap("root/language_button/button");
  Tap("languages/de/button");
  ASSERT_TRUE(game->Until("rooms/play_btn", kArrival));
  game->Wait(kStartUp);
  settings = nlohmann::json::parse(std::ifstream(dataDir + "/settings.json"));
  EXPECT_EQ(settings["languageOverride"], "de");
  Tap("rooms/$down_quest_btn/quest_btn");
  ASSERT_TRUE(game->Until("quest_window/root/close", 5));
  EXPECT_EQ(TextAt("quest_window/root/tasks_label"), "Aufgaben");
}

TEST_F(Home, TheBackKeyClosesTheSettings) {
  ArriveWith({{"levelsCompleted", 3}});
  Tap("rooms/settings_btn");
  ASSERT_TRUE(game->Until("root/music_root/music_shadow", 5));
  game->Key("back");
  game->Wait(2);
  EXPECT_FALSE(Shows("rooms/settings_window/root"));
  EXPECT_TRUE(game->Until("rooms/play_btn", 5));
}

}  // namespace
}  // namespace ambrel
