#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "app/asset_references.h"
#include "app/sound_controller.h"
#include "app/tutorial.h"
#include "app/ui_font.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home_journey.h"
#include "platform/stand_in/game_server.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {
namespace {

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

// After a won level the window first shows the old count, then the pointer moves on one step and
// bobs there.
TEST_F(Home, AfterAWonLevelTheStepPointerMovesOnAndStays) {
  // The first level of the skis quest, whose tasks take three levels each.
  ArriveWith({{"levelsCompleted", 7}});
  Player::State().CompleteTutorial(ETutorial::EnterLocation);
  QuestState& active = *Game::ActiveQuestState();
  int steps = Game::RequiredTaskSteps(active.Id());
  int task = 0;
  while (active.GetTaskCounter(task) == steps) ++task;
  int won = active.GetTaskCounter(task) + 1;
  ASSERT_LT(won, steps) << "the level must leave its task open";
  active.IncreaseTaskCounter(task);
  LocalState::Instance().showTaskProgress = true;
  HandOver::Instance().house = HouseInitOptions{true};
  HandOver::Instance().hooks.tryChangeScene({"house"});
  ASSERT_TRUE(game->Until("location_window/root/play_btn", kArrival)) << "the entry window opens by itself";

  std::string group = "location_window/root/normal/location/task_progress_current/" + std::to_string(steps) + "/";
  auto stepX = [&](int step) { return game->FindActive(group + std::to_string(step))->transform().LocalPosition().x; };
  auto pointerX = [&] {
    return game->FindActive("location_window/root/normal/location/pointer_root/pointer")->transform().LocalPosition().x;
  };
  EXPECT_NEAR(pointerX(), stepX(won), 0.01) << "first the step of the level just won";
  game->Wait(2);
  EXPECT_NEAR(pointerX(), stepX(won + 1), 0.01) << "then the next one";
  EXPECT_TRUE(Shows(group + std::to_string(won) + "/star"));
  game->Wait(2);
  EXPECT_NEAR(pointerX(), stepX(won + 1), 0.01) << "and it stays there";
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

// A window closed while its steps still move skips the lesson, and the next opening gives it.
TEST_F(Home, ClosingTheEntryWindowBeforeItsLessonKeepsTheLessonForTheNextOpening) {
  ArriveWith({{"levelsCompleted", 1}});
  Tutorial* tutorial = Tutorial::Instance();
  ASSERT_NE(tutorial, nullptr);
  LocalState::Instance().showTaskProgress = true;
  Tap("rooms/play_btn");
  Tap("location_window/root/close");
  game->Wait(2);
  EXPECT_FALSE(Shows("location_window"));
  EXPECT_FALSE(tutorial->IsActive());
  EXPECT_FALSE(Player::State().IsTutorialCompleted(ETutorial::EnterLocation));
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);

  Tap("rooms/play_btn");
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  game->Wait(1);
  EXPECT_TRUE(tutorial->IsActive());
  EXPECT_EQ(tutorial->Step(), Tutorial::EStep::EnterLocation);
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
  // The next quest arrives in an envelope; its item ends on the quest button after its own lines.
  const QuestData& next = *GameData::GetQuestData(3);
  ASSERT_TRUE(game->Until("envelope_window/shade", 10));
  game->Wait(2.5);
  Tap("envelope_window/shade");
  ASSERT_TRUE(game->Until("dialogue/shade", 10));
  ReadDialogue();
  ASSERT_TRUE(game->Until("rooms/play_btn", 5));
  game->Wait(2);
  EXPECT_FALSE(Shows("envelope_window"));
  auto* icon = game->FindActive("rooms/$down_quest_btn/quest_btn/icon")->Get<ABSpriteReference>();
  EXPECT_EQ(icon->sprite, GameData::GetQuestName(next));
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);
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
  Helpers::FlushFiles();
  nlohmann::json settings = nlohmann::json::parse(std::ifstream(dataDir + "/settings.json"));
  EXPECT_TRUE(settings["musicDisabled"].get<bool>());
  EXPECT_TRUE(settings["sfxDisabled"].get<bool>());

  // The list takes the window's place with the language in use marked, and its close button gives it back.
  Tap("root/language_button/button");
  EXPECT_TRUE(Shows("languages/en/mark"));
  EXPECT_FALSE(Shows("languages/de/mark"));
  EXPECT_FALSE(Shows("settings_window/root"));
  Tap("language_picker/root/close");
  EXPECT_TRUE(Shows("settings_window/root/language_button/button"));
  Tap("root/language_button/button");
  Tap("languages/de/button");
  ASSERT_TRUE(game->Until("rooms/play_btn", kArrival));
  game->Wait(kStartUp);
  Helpers::FlushFiles();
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

// A press that reaches the language button while the settings close leaves nothing of the list behind:
// the next opening shows the window whole, and its close button gives the lock back.
TEST_F(Home, TheSettingsOpenWholeAfterAPressOnTheLanguageButtonAsTheyClose) {
  ArriveWith({{"levelsCompleted", 3}});
  Tap("rooms/settings_btn");
  ASSERT_TRUE(game->Until("root/language_button/button", 5));
  glm::vec2 language(game->FindActive("root/language_button/button")->transform().WorldPosition());
  game->Key("back");
  game->TapAt(language);
  EXPECT_FALSE(Shows("settings_window/language_picker"));
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 5));
  EXPECT_FALSE(Shows("rooms/settings_window"));

  Tap("rooms/settings_btn");
  Tap("rooms/settings_window/root/close");
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 5));
  EXPECT_FALSE(Shows("rooms/settings_window"));
}

// The first start-up after the 25th level brings the starter pack; it is shown once in the run, its
// button stays, and every start-up that runs to its end sends one profile sync.
TEST_F(Home, AnOfferIsShownOnceARunAndEachStartUpSyncsOnce) {
  ArriveWith({{"levelsCompleted", 25}});
  GameServer& server = game->app().StandInServer()->Server();
  auto syncs = [&server] {
    const auto& received = server.Received();
    return std::count(received.begin(), received.end(), "set_player_profile");
  };
  EXPECT_EQ(Player::State().Global().ActiveMainOfferName(), "starter_pack_1");
  ASSERT_TRUE(game->Until("exit_button", 5)) << "the offer is shown by itself";
  Tap("exit_button");
  game->Wait(2);
  EXPECT_TRUE(Shows("hud/top_panel/$top_special_offer/special_offer"));
  EXPECT_EQ(TextAt("$top_special_offer/special_offer/title"), "Starter pack");
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);

  for (int visit = 0; visit < 2; ++visit) {
    auto before = syncs();
    HandOver::Instance().hooks.tryChangeScene({"house"});
    ASSERT_TRUE(game->Until("rooms/play_btn", kArrival));
    game->Wait(kStartUp + 1);
    EXPECT_FALSE(Shows("exit_button")) << "not again in this run";
    EXPECT_EQ(syncs(), before + 1);
  }
  // The offer's button opens the shop with the offer on its first page.
  Tap("hud/top_panel/$top_special_offer/special_offer");
  Tap("shop/root/exit");
  game->Wait(1.5);
  // At the offer's end its button shrinks away.
  game->MoveClock(GameData::SpecialOfferTime);
  game->Wait(2);
  EXPECT_EQ(Player::State().Global().ActiveMainOfferName(), "");
  EXPECT_FALSE(Shows("hud/top_panel/$top_special_offer/special_offer"));
}

// The offer bought where it is presented: the shop credits it, the house shows it in a bag and the
// offer's button is gone.
TEST_F(Home, TheOfferBoughtWhereItIsShownArrivesInABag) {
  ArriveWith({{"levelsCompleted", 25}});
  int coins = Player::State().Global().Coins();
  ASSERT_TRUE(game->Until("exit_button", 5));
  Tap("card_starter_offer(Clone)/button");
  Tap("test_purchase_sheet(Clone)/root/deliver");
  ASSERT_TRUE(game->Until("collect_button", 10)) << "the bag is shown";
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Purchase);
  EXPECT_EQ(Player::State().Global().Coins(), coins + 5000) << "credited before it is shown";
  Tap("collect_button");
  // The coins fly to the counter before the lock is free again.
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::state == HomeLock::EState::Ready; }, 10));
  EXPECT_FALSE(Shows("hud/top_panel/$top_special_offer/special_offer"));
  EXPECT_EQ(SavedGlobal("coins"), coins + 5000);
}

// Nothing in the game asks yet; run by hand, an old build is told to update and sent to the store, and
// the change log goes away with its scene.
TEST_F(Home, AnOldBuildIsSentToTheStoreAndTheChangeLogUnloadsItself) {
  ArriveWith({{"levelsCompleted", 3}});
  ServerBehaviour& server = game->app().StandInServer()->Server().Behaviour();
  server.versionStatus = "old";
  server.versionWarning = "hard";
  std::string opened;
  HandOver::Instance().hooks.openUrl = [&opened](const std::string& url) { opened = url; };
  auto* house = game->FindActive("house")->Get<HouseController>();
  house->StartRoutine(house->CheckIfGameIsUpToDate());
  ASSERT_TRUE(game->Until("info_dialog(Clone)/window_root/button_main", 5));
  game->Wait(1);  // the message drops in before it takes a press
  EXPECT_EQ(TextAt("info_dialog(Clone)/window_root/info"), Strings::Get("old_game_version_warning_hard"));
  Tap("info_dialog(Clone)/window_root/button_main");
  EXPECT_EQ(opened, GameData::GetAppStoreUrl());
  game->Wait(1.5);
  EXPECT_FALSE(Shows("info_dialog(Clone)"));

  house->StartRoutine(house->ShowSpecialUpgradeInfo());
  Tap("change_log_window/root/ok");
  game->Wait(1.5);
  std::vector<std::string> scenes = game->Scenes();
  EXPECT_EQ(std::ranges::find(scenes, "change_log_window"), scenes.end());
}

}  // namespace
}  // namespace ambrel
