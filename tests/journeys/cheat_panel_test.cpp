/*
 * Drives the developer's cheat panel and its keys in a launched game, at the house and at the
 * table, and reads the outcome from the player's state, the house lock, the scenes and the
 * captured log. A test arrives with a prepared profile, turns the panel on with "c", waits a
 * moment for the buttons to be listed, presses them by label and checks what changed.
 * CheatPanelJourney carries the window size and the pressing helpers, and CheatPanelTable adds the
 * way into a level. Autoplay, InputController and HomeLock are reached through statics, so the
 * order of presses and waits within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/date_picker.h"
#include "app/game_controller.h"
#include "app/info_dialog.h"
#include "app/input_controller.h"
#include "app/input_field_standard.h"
#include "app/localized_label.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home_journey.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_clock.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// Fixes the window size for its tests, because the layout test compares the edges of the buttons
// with the same 1280 by 720.
class CheatPanelJourney : public Home {
 protected:
  void SetUp() override {
    // The size is set before the base SetUp, so that it is in place for whatever that starts.
    launch.width = 1280;
    launch.height = 720;
    Home::SetUp();
  }
  // Edits the profile on the way to the house. The feature is appended, so those already in the
  // list stay, while levelsCompleted is overwritten.
  void ArriveAsDeveloper(int levelsCompleted) {
    ArriveAtHouse([levelsCompleted](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = levelsCompleted;
      profile["enabledFeatures"].push_back("dev_mode");
    });
  }
  // Goes through the game on each call, so after a relaunch it reads the renderer of the new run.
  const std::vector<DebugPanel::Shown>& Buttons() const {
    return game->app().renderer()->DebugButtonsShown().ShownButtons();
  }
  // PressDebugButton answers with an empty string on success, and any other answer fails here with
  // the label. The assertion leaves only this helper, so the calling test runs on after a failed
  // press. The short wait lets frames pass, so that the effect can be checked straight after the
  // call.
  void Press(const std::string& label) {
    ASSERT_EQ(game->PressDebugButton(label), "") << label;
    game->Wait(0.1);
  }
};

// The profile gets no dev_mode here. The set is created first, so that a reward left unmarked
// can't be put down to a missing record.
TEST_F(CheatPanelJourney, OnlyADevelopersProfileTurnsThePanelOnOrMarksTheNewYorkReward) {
  ArriveAtHouse({{"levelsCompleted", 5}});
  ChallengesState& challenges = Player::State().Challenges();
  challenges.CreateChallengesSetState("new_york");
  // The keys themselves must be accepted, so the checks below show that they had no effect and not
  // that they were never sent.
  for (const char* key : {"c", "f1", "f5"}) ASSERT_EQ(game->Key(key), "") << key;
  game->Wait(0.2);
  EXPECT_FALSE(GameController::CheatsEnabled());
  EXPECT_TRUE(Buttons().empty());
  ASSERT_NE(challenges.GetChallengesSetState("new_york"), nullptr);
  EXPECT_FALSE(challenges.GetChallengesSetState("new_york")->isRewardWaiting);
  EXPECT_FALSE(Shows("congratulations_window/root/text")) << "no trophy's departure without dev_mode";
}

// F5 plays the trophy's departure again over the house, and the house is free once it has gone.
TEST_F(CheatPanelJourney, TheDevelopersKeyPlaysTheTrophysDepartureAgain) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("f5"), "");
  game->Wait(0.5);
  EXPECT_EQ(HomeLock::state, HomeLock::EState::AwardExpiration);
  ASSERT_TRUE(Shows("congratulations_window/root/text"));
  // The label's key is compared and not its text, so the check does not depend on the language.
  EXPECT_EQ(game->FindActive("congratulations_window/root/text")->Get<LocalizedLabel>()->key, "award_expired");
  // The two waits run in order: the lock has ten seconds to come back, and only then does the
  // window get two more to disappear.
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 10)) << "the lock comes back";
  EXPECT_TRUE(game->WaitFor([this] { return !Shows("congratulations_window/root/text"); }, 2)) << "its window closed";
}

// The first press finds no record and must not create one. The second press, after the set is
// created, shows that the same key does work once there is something to mark.
TEST_F(CheatPanelJourney, TheDevelopersKeyMarksTheNewYorkRewardOnlyWhereItsSetIsRecorded) {
  ArriveAsDeveloper(5);
  ChallengesState& challenges = Player::State().Challenges();
  ASSERT_EQ(game->Key("f1"), "");
  game->Wait(0.1);
  EXPECT_FALSE(challenges.HasChallengesSet("new_york"));
  challenges.CreateChallengesSetState("new_york");
  ASSERT_EQ(game->Key("f1"), "");
  game->Wait(0.1);
  ASSERT_NE(challenges.GetChallengesSetState("new_york"), nullptr);
  EXPECT_TRUE(challenges.GetChallengesSetState("new_york")->isRewardWaiting);
}

TEST_F(CheatPanelJourney, TheKeyShowsThePanelWholeInTheWindowAndHidesIt) {
  ArriveAsDeveloper(5);
  EXPECT_TRUE(Buttons().empty());
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(Buttons().empty());
  bool resetRoomSeen = false;
  for (const DebugPanel::Shown& b : Buttons()) {
    // The button's screen point is its centre, so half its size is taken off or added to reach
    // each edge. A button 200 wide centred at x 1180 ends at exactly 1280 and still passes.
    EXPECT_GE(b.screen.x - b.size.x / 2, 0) << b.label;
    EXPECT_GE(b.screen.y - b.size.y / 2, 0) << b.label;
    EXPECT_LE(b.screen.x + b.size.x / 2, 1280) << b.label;
    EXPECT_LE(b.screen.y + b.size.y / 2, 720) << b.label;
    resetRoomSeen |= b.label == "Reset room";
  }
  EXPECT_TRUE(resetRoomSeen) << "the bottom right button of the panel is shown";
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  EXPECT_TRUE(Buttons().empty());
}

TEST_F(CheatPanelJourney, APressOnThePanelReachesNothingBeneath) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  InputController* dispatcher = InputController::Instance();
  ASSERT_NE(dispatcher, nullptr);
  // A panel button over something the house would take.
  std::optional<ScreenDebugButton> over;
  // Looks for a button that covers something the dispatcher would pick at the same point. The
  // "Togglec" buttons only flip a coin display switch, so pressing one leaves the house as it was.
  // If several match, the last is kept.
  for (const ScreenDebugButton& b : game->DebugButtons())
    if (b.label.starts_with("Togglec") && dispatcher->PickAt(b.at)) over = b;
  ASSERT_TRUE(over) << "no panel button lies over a pressable of the house";
  // The serial grows with presses that reach the dispatcher, so an unchanged number after a panel
  // press means that nothing beneath was hit.
  uint64_t presses = InputController::PressSerial();
  Press(over->label);
  EXPECT_EQ(InputController::PressSerial(), presses) << over->label;
  // Nor under the scripted cursor, while the bot's input runs.
  dispatcher->ToggleAutoplay();
  // The scripted cursor is put on the very button about to be pressed, so a press taken from the
  // cursor's place would also land on the house and raise the serial.
  Autoplay::mousePosition = glm::vec3(over->at, 0);
  Press(over->label);
  EXPECT_EQ(InputController::PressSerial(), presses) << "under the cursor";
  // The bot's input is switched off again before the real tap below, which must come from the test
  // alone.
  dispatcher->ToggleAutoplay();
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  // The counterpart to the checks above: the same point, with the panel gone, does raise the
  // serial. It is skipped if the house no longer has anything to press there.
  if (dispatcher->PickAt(over->at)) {
    game->TapAt(over->at);
    game->Wait(0.1);
    EXPECT_GT(InputController::PressSerial(), presses) << "with the panel hidden the press reaches the house";
  }
}

TEST_F(CheatPanelJourney, CompletingTheThirdQuestLeadsToTheFourthAtTheHouse) {
  ArriveAsDeveloper(5);
  // steps[q] is the number of completed levels at which quest q ends, with steps[0] as the zero
  // the sum starts from. If quest 1 ended at 4 and quest 2 had three tasks of two steps, steps[2]
  // would be 4 + 3 * 2 = 10.
  int steps[4] = {0, 0, 0, 0};
  for (int q = 1; q <= 3; ++q) {
    const QuestData* quest = GameData::GetQuestData(q);
    ASSERT_NE(quest, nullptr);
    steps[q] = steps[q - 1] + static_cast<int>(quest->tasks.size()) * Game::RequiredTaskSteps(quest->name);
  }
  // The game is quit before its saved profile is read and rewritten, so the running game can't
  // write over the edit. The first run served to read the quest sizes.
  Quit();
  nlohmann::json profile = Saved();
  // One step past the end of quest 2 puts the player inside quest 3, with work left for the button
  // to complete.
  profile["global"]["levelsCompleted"] = steps[2] + 1;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Launch reads it.
  std::ofstream(ProfilePath()) << profile.dump();
  Launch();
  Arrive();
  ASSERT_EQ(Game::CurrentQuest(), 3);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  Press("Complete current quest");
  // The level count is right straight after the press, while the change of quest is waited for
  // because the house carries it out over time.
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), steps[3]);
  EXPECT_TRUE(game->WaitFor([] { return Game::CurrentQuest() == 4; }, 20)) << "the house completes the quest";
}

TEST_F(CheatPanelJourney, TheDatePanelMovesTheGameClockAndResetBringsTheDevicesBack) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  Press("Timeshift Date");
  ASSERT_TRUE(Shows("date_picker/root/apply"));
  auto* picker = game->FindActive("date_picker")->Get<DatePicker>();
  InputFieldStandard* date = picker->inputDate.Get();
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->Text(), Helpers::CurrentTime().FormatDate());
  // Replaces the field's text as a player would. Ten backspaces clear a full date such as
  // 2024-02-30, which has ten characters, and shorter texts as well.
  auto retype = [&](const std::string& text) {
    Tap("date_picker/root/date/field");
    for (int i = 0; i < 10; ++i) game->Key("backspace");
    game->Type(text);
    game->Wait(0.1);
  };
  // The field adds the dash itself once the four digits of the year are in.
  retype("2030");
  EXPECT_EQ(date->Text(), "2030-");

  // Taken before the refused date and used for both checks below. The tolerance of five seconds
  // covers the time that passes while the test types and taps.
  double before = Helpers::CurrentTime().SecondsSinceEpochExact();
  // A well-formed date that doesn't exist: February 2024 has 29 days. It must be refused with the
  // error line and must not roll over into March.
  retype("2024-02-30");
  Tap("date_picker/root/apply");
  bool told = false;
  for (const auto& line : Log::Captured()) told |= line.text == DatePicker::kDateError;
  EXPECT_TRUE(told);
  EXPECT_NEAR(Helpers::CurrentTime().SecondsSinceEpochExact() - before, 0, 5) << "the clock stays";
  Log::Clear();  // the error just asked for

  // Applying tomorrow's date moves the clock by one whole day, 86400 seconds, so the time of day
  // is kept and the clock doesn't jump to midnight.
  retype(Helpers::CurrentTime().AddDays(1).FormatDate());
  Tap("date_picker/root/apply");
  EXPECT_NEAR(Helpers::CurrentTime().SecondsSinceEpochExact() - before, 86400, 5);
  Tap("date_picker/root/exit");
  EXPECT_FALSE(Shows("date_picker/root/apply"));
  // The new day is noticed by the house that comes after the reset, whose lock then goes to the
  // daily reward.
  Press("Reset room");
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::state == HomeLock::EState::DailyReward; }, 20))
      << "the next house pays the new day's reward";

  // Opened by a direct call and not through the panel, with the picker and field found earlier, so
  // both must outlive the reset of the room.
  picker->Show(Helpers::CurrentTime());
  game->Wait(0.1);
  Tap("date_picker/root/reset");
  // The difference between the game's time and the device's is the shift itself, so it must be
  // back to zero within a second.
  EXPECT_NEAR(
      (Helpers::CurrentTime().SecondsSinceEpochExact() - GameClock::Instance().DeviceUtcNow().SecondsSinceEpochExact()),
      0, 1);
  EXPECT_EQ(date->Text(), GameClock::Instance().DeviceUtcNow().FormatDate());
}

// Shifts the clock, then quits and launches again. The shift must not survive into the new run.
TEST_F(CheatPanelJourney, ARestartRunsOnTheDevicesClockAgain) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  Press("Timeshift Date");
  Tap("date_picker/root/date/field");
  for (int i = 0; i < 10; ++i) game->Key("backspace");
  game->Type(Helpers::CurrentTime().AddDays(3).FormatDate());
  Tap("date_picker/root/apply");
  // Captures nothing and asks for both clocks on each call, so it can be used again after the
  // relaunch.
  auto offset = [] {
    return Helpers::CurrentTime().SecondsSinceEpochExact() -
           GameClock::Instance().DeviceUtcNow().SecondsSinceEpochExact();
  };
  // Three days were asked for, 259200 seconds. Asking for more than two leaves ample room and
  // still proves that the shift took hold before the restart.
  ASSERT_GT(offset(), 2 * 86400);
  Quit();
  Launch();
  Arrive();
  EXPECT_NEAR(offset(), 0, 1);
}

TEST_F(CheatPanelJourney, TheMiddleTalkPlaysTheDialogueBetweenLocationsAgain) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  // The dialogue must be absent first, or the wait below would succeed without the press.
  ASSERT_FALSE(Shows("dialogue/shade"));
  Press("Middle talk 1");
  EXPECT_TRUE(game->WaitFor([&] { return Shows("dialogue/shade"); }, 5));
  // Checked as soon as the shade is seen, so the location number must be back at 0 by then.
  EXPECT_EQ(LocalState::Instance().completedLocationNumber, 0) << "the dialogue took its location";
}

TEST_F(CheatPanelJourney, TheSectionButtonsLoadASectionOnlyWhereItIsNotShown) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  // Counts the scenes of one name, so a section loaded twice shows up as 2 where a mere search
  // would miss it.
  auto loaded = [&](const std::string& name) {
    auto scenes = game->Scenes();
    return std::count(scenes.begin(), scenes.end(), name);
  };
  ASSERT_EQ(loaded("rooms"), 1);
  Press("House");
  // Time for a mistaken second load to appear. Counting at once could pass before it had begun.
  game->Wait(2);
  EXPECT_EQ(loaded("rooms"), 1);
  EXPECT_EQ(HouseController::CurrentSection(), ESection::Main);
  Press("Challenges");
  EXPECT_TRUE(game->WaitFor([&] { return HouseController::CurrentSection() == ESection::Challenges; }, 10));
  // The current section can be reported before the scenes have settled, so the test waits further
  // before it presses again and counts.
  game->Wait(2);
  Press("Challenges");
  game->Wait(2);
  EXPECT_EQ(loaded("challenges"), 1);
  EXPECT_EQ(loaded("rooms"), 0);
  Press("House");
  EXPECT_TRUE(game->WaitFor([&] { return HouseController::CurrentSection() == ESection::Main; }, 10));
  game->Wait(2);
  EXPECT_EQ(loaded("rooms"), 1);
  EXPECT_EQ(loaded("challenges"), 0);
}

// The pets are held by reference, so each check reads the state as it is after the latest press.
TEST_F(CheatPanelJourney, UnlockPetsGivesTheThreePetsChoosingTheFirstAndTheSlotShowsIt) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  ASSERT_FALSE(Shows("$down_pet_btn"));
  const PetsStates& pets = Player::State().Pets();
  Press("Unlock Pets");
  for (const char* id : {"dog", "falcon", "dolphin"}) EXPECT_TRUE(pets.HasPet(id)) << id;
  EXPECT_EQ(pets.SelectedPetId(), "dog");
  EXPECT_TRUE(Shows("$down_pet_btn"));
  // The second press finds all three owned and must leave the count at three.
  Press("Unlock Pets");
  EXPECT_EQ(pets.petsStates.size(), 3u) << "a pet owned is not given twice";
  int food = pets.PremiumPetFoodCount();
  Press("Add Premium food");
  EXPECT_EQ(pets.PremiumPetFoodCount(), food + 10);
}

// The panel's plain buttons at the house: packs, the two coin switches, the shop over the house, the daily
// reward asked again, and the full disk's notice.
TEST_F(CheatPanelJourney, ThePlainButtonsGrantFlipOpenAndReplayWhatTheySay) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  // All three must be locked beforehand, or the checks after the press would prove nothing.
  for (EBooster b : {EBooster::Joker, EBooster::Magnet, EBooster::Fan}) ASSERT_FALSE(Game::IsBoosterUnlocked(b));
  Press("Unlock boosters");
  for (EBooster b : {EBooster::Joker, EBooster::Magnet, EBooster::Fan}) EXPECT_TRUE(Game::IsBoosterUnlocked(b));

  CheatsState& cheats = CheatsState::Instance();
  // Copies of the values before the presses. The switches are expected to flip from whatever they
  // were, so no starting value is assumed.
  const bool font = cheats.AlternativeCoinsFontColor, anim = cheats.AlternativeFlyingCoinAnim;
  Press("Togglec Coin Font");
  Press("Togglec Coin Anim");
  EXPECT_EQ(cheats.AlternativeCoinsFontColor, !font);
  EXPECT_EQ(cheats.AlternativeFlyingCoinAnim, !anim);

  Press("Shop");
  // The last scene in the list is the one opened latest, so the shop counts as open while the
  // house stays loaded under it.
  EXPECT_TRUE(game->WaitFor([this] { return game->Scenes().back() == "shop"; }, 5)) << "over the house";
  ASSERT_EQ(game->Key("back"), "");
  ASSERT_TRUE(game->WaitFor([this] { return game->Scenes().back() != "shop"; }, 5));
  // The lock must be free again before the daily reward is asked for, so that the state seen next
  // comes from that press.
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 10));

  Press("ShowDailyReward");
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::state == HomeLock::EState::DailyReward; }, 10));

  Press("Show disk space is full");
  EXPECT_TRUE(game->WaitFor([] { return InfoDialog::Exists(); }, 2));
}

// The coin jar's row turns the jar on and off, and offers it only while it is off.
TEST_F(CheatPanelJourney, TheCoinJarButtonsTurnTheJarOnAndOffAndOfferItOnlyWhileOff) {
  ArriveAsDeveloper(20);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  GlobalState& global = Player::State().Global();
  // Fetches the list on each call, because the set of buttons changes with the state of the jar.
  auto shown = [this](const std::string& label) {
    const auto& buttons = Buttons();
    return std::any_of(buttons.begin(), buttons.end(), [&](const DebugPanel::Shown& b) { return b.label == label; });
  };
  int taken = global.HourlyCoinsTakenCount();
  ASSERT_TRUE(shown("Try presenting coin jar offer"));
  Press("Try presenting coin jar offer");
  // Each attempt at an offer also counts as one more taking of the hourly coins.
  EXPECT_EQ(global.HourlyCoinsTakenCount(), taken + 1);
  Press("Enable coin jar");
  EXPECT_EQ(global.CoinJarType(), 1);
  // Enabling the jar occupies the house for a while, so the buttons are looked at only when the
  // lock is free and a few frames have passed.
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 10)) << "the house comes back";
  game->Wait(0.2);
  EXPECT_FALSE(shown("Try presenting coin jar offer")) << "no offer of a jar held";
  Press("Disable coin jar");
  EXPECT_EQ(global.CoinJarType(), 0);
}

// With a jar held, its own pair: a unit more, or the jar emptied and its period restarted.
TEST_F(CheatPanelJourney, TheHeldJarsButtonsAddAUnitOrEmptyIt) {
  ArriveAtHouse([this](nlohmann::json& profile) {
    nlohmann::json& global = profile["global"];
    global["levelsCompleted"] = 60;
    global["hourlyCoinsEnabled"] = true;
    // The period began 600 seconds before the launch time, which is too short for the jar to have
    // gained a unit.
    global["lastFarmingTimestamp"] = static_cast<int>(launch.now) - 600;
    global["hourlyCoinsTakenCount"] = 6;
    global["coinJarType"] = 1;
    global["coinJarOfferedAt"] = 4;
    profile["completedTutorials"].push_back("hourly_coins");
    profile["enabledFeatures"].push_back("dev_mode");
  });
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  GlobalState& global = Player::State().Global();
  ASSERT_EQ(global.CoinJarSavedCapacity(), 0) << "ten minutes into the period the jar is empty";
  Press("Coin jar +1");
  EXPECT_EQ(global.CoinJarSavedCapacity(), 1);
  Press("Coin jar +1");
  EXPECT_EQ(global.CoinJarSavedCapacity(), 2);
  Press("Reset coin jar");
  EXPECT_EQ(global.CoinJarSavedCapacity(), 0);
  // The old stamp lies at least 600 seconds back, so a tolerance of two seconds tells a restarted
  // period from an untouched one.
  EXPECT_NEAR(Helpers::UnixTimeStampFromDate(global.LastFarmingTime()), Helpers::Now(), 2) << "the period starts now";
  Press("Disable coin jar");
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 10));
  game->Wait(0.2);
  const auto& buttons = Buttons();
  EXPECT_TRUE(std::none_of(buttons.begin(), buttons.end(), [](const DebugPanel::Shown& b) {
    return b.label == "Coin jar +1" || b.label == "Reset coin jar";
  })) << "no jar, no jar buttons";
}

// The event's buttons act on the running event only: pieces, then its end.
TEST_F(CheatPanelJourney, TheEventButtonsAddPiecesAndEndOnlyARunningEvent) {
  ArriveAsDeveloper(20);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  ASSERT_FALSE(Game::IsEventActive());
  // With no event running, both buttons must do nothing, and above all must not start one.
  Press("Event Add Item");
  Press("Finish Event");
  EXPECT_FALSE(Game::IsEventActive()) << "nothing started";
  Game::StartEvent("christmas");
  ASSERT_TRUE(Game::IsEventActive());
  // CollectionEvent gives a pointer, which is followed only after the event is known to be active.
  CollectionEventState& event = *Player::State().CollectionEvent();
  int pieces = event.CountAllPieces();
  Press("Event Add Item");
  EXPECT_EQ(event.CountAllPieces(), pieces + 1);
  Press("Event Add All Items");
  // The button adds the full requirement on top of what is held and doesn't stop at it. With 1
  // piece held and 30 required, the count becomes 31.
  EXPECT_EQ(event.CountAllPieces(), pieces + 1 + event.TotalRequiredPieces());
  Press("Finish Event");
  // Finishing moves the deadline to the present and keeps the event's record, so the reference can
  // still be read here.
  EXPECT_NEAR(event.DeadlineTimestamp(), Helpers::Now(), 1);
}

// False also when there is no table at all, so a wait for its negation ends both when the state
// changes and when the table is gone.
bool TableInPlay() { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }

// The lines with which the bot tells what it chose, one an analysis.
int ChoiceLines() {
  int count = 0;
  // Goes through the whole captured log, so a caller that wants the choices of one step must clear
  // the log first. A line adds at most one, and the beginnings must match the bot's wording
  // exactly, odd spelling included.
  for (const auto& line : Log::Captured())
    count += line.text.starts_with("[AP] Choosen sequence") || line.text.starts_with("[AP] No match!") ||
             line.text.starts_with("[AP][CH] Theres match");
  return count;
}

class CheatPanelTable : public CheatPanelJourney {
 protected:
  // A developer's profile past the lessons, at its next story level with the panel on.
  void EnterTable(bool waitForPlay = true) {
    ArriveAtHouse([](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = 20;
      profile["completedTutorials"] = {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location"};
      profile["enabledFeatures"].push_back("dev_mode");
    });
    Tap("rooms/play_btn");
    ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
    game->Wait(1);
    Tap("location_window/root/play_btn");
    // Pressed right after the tap on play, so the panel is already on while the table is being
    // dealt. A caller that passes false gets control here and can still catch the intro.
    ASSERT_EQ(game->Key("c"), "");
    if (!waitForPlay) return;
    ASSERT_TRUE(game->WaitFor(TableInPlay, 10));
    game->Wait(1);
  }
  // Follows the probe without a check, so it may be called only while a table exists.
  std::size_t Waste() const { return FindTableProbe()->ProbeWaste().size(); }
};

TEST_F(CheatPanelTable, APressOnThePanelSkipsNoIntro) {
  EnterTable(false);
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Intro"; }, 10));
  // Fast forward, on and off again: both presses lie over the dealt table.
  Press("Fast fwd");
  Press("Fast fwd");
  // A press that reached the table would have ended the intro, so the unchanged state shows that
  // the panel kept both.
  EXPECT_EQ(FindTableProbe()->StateName(), "Intro");
}

TEST_F(CheatPanelTable, AutoplayPlaysByTheCursorAndLogsItsChoicesAndFinishEndsTheLevel) {
  EnterTable();
  std::size_t waste = Waste();
  uint64_t presses = InputController::PressSerial();
  Press("Autoplay on");
  EXPECT_TRUE(Autoplay::isActive);
  // At least three more cards in the waste, so a single lucky move isn't enough. The serial below
  // must have grown by at least three too, which ties the moves to taps.
  EXPECT_TRUE(game->WaitFor([&] { return Waste() > waste + 2; }, 20)) << "the bot plays";
  EXPECT_GT(InputController::PressSerial(), presses + 2) << "by the cursor's taps";
  EXPECT_GT(ChoiceLines(), 2);
  Press("Autoplay off");
  EXPECT_FALSE(Autoplay::isActive);
  // The bot may be in the middle of a move when it is switched off, so the table must be ready
  // again before the level is finished.
  ASSERT_TRUE(game->WaitFor(TableInPlay, 10));
  Press("Finish");
  EXPECT_FALSE(GameController::CheatsEnabled()) << "the panel closes";
  EXPECT_TRUE(game->WaitFor([] { return !TableInPlay(); }, 10)) << "the level ends";
}

TEST_F(CheatPanelTable, StepByStepMakesOneMoveForEachNextStep) {
  EnterTable();
  Press("Autoplay on");
  Press("StepByStep on");
  // Lets a move begun before step by step took hold run out, so that it isn't counted in the first
  // round.
  game->Wait(3);
  ASSERT_TRUE(TableInPlay());
  for (int step = 0; step < 3; ++step) {
    std::size_t waste = Waste();
    // Cleared in each round, so the count below covers this step alone.
    Log::Clear();
    // The trailing space belongs to the button's label.
    Press("Next step ");
    game->Wait(3);
    EXPECT_EQ(Waste(), waste + 1) << "step " << step;
    EXPECT_EQ(ChoiceLines(), 1) << "the next move is weighed once and waits, step " << step;
  }
  Press("StepByStep off");
  std::size_t waste = Waste();
  // At least two cards without another press of the step button, so one move left waiting from the
  // last step can't satisfy it.
  EXPECT_TRUE(game->WaitFor([&] { return Waste() > waste + 1; }, 10)) << "the bot plays on by itself";
  Press("Autoplay off");
}

TEST_F(CheatPanelTable, WinClearsTheTableThroughTheFinalBonusesAndHidesThePanel) {
  EnterTable();
  int levels = Player::State().Global().LevelsCompleted();
  // The count of cards on the table before the win. Each of them must turn up in the waste: with
  // 30 dealt and 1 in the waste, the waste ends at 31.
  std::size_t dealt = FindTableProbe()->ProbeTable().size();
  ASSERT_GT(dealt, 0u);
  std::size_t waste = Waste();
  Press("Win");
  EXPECT_FALSE(GameController::CheatsEnabled());
  EXPECT_TRUE(FindTableProbe()->ProbeTable().empty());
  EXPECT_EQ(Waste(), waste + dealt);
  EXPECT_EQ(FindTableProbe()->StateName(), "FinalBonuses");
  ASSERT_TRUE(game->Until("level_end/congratulations/button_claim", 30)) << "the won level's screen";
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), levels + 1);

  // With the panel on again, the two keys close the suitcase shown and open it again.
  ASSERT_EQ(game->Key("c"), "");
  ASSERT_TRUE(Shows("congratulations/lagguge_clone/lid/open"));
  // The suitcase starts open, so "l" has to come first and "o" second. In the other order the
  // first press would change nothing.
  for (const char* key : {"l", "o"}) {
    ASSERT_EQ(game->Key(key), "");
    game->Wait(1);
    bool opened = std::string(key) == "o";
    EXPECT_EQ(Shows("congratulations/lagguge_clone/lid/open"), opened) << key;
    EXPECT_EQ(Shows("congratulations/lagguge_clone/lid/shut"), !opened) << key;
  }
}

}  // namespace
}  // namespace ambrel
