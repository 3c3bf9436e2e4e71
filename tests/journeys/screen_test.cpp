#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dialogue_view.h"
#include "app/info_dialog.h"
#include "app/window_base_old.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "game/application.h"
#include "home/rooms_view.h"
#include "journey.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/state_services.h"
#include "state/strings.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// What every screen shares, met on the house: windows, the head-up bar, the speech bubble, the shape of
// the screen and the storage notice.
class Screens : public Journey {
 protected:
  float LocalY(const std::string& path) const { return game->FindActive(path)->transform().LocalPosition().y; }
  float WorldY(const std::string& path) const { return game->FindActive(path)->transform().WorldPosition().y; }

  // Half the width and height of the world that the screen shows now.
  glm::vec2 HalfView() const {
    const Camera& camera = game->app().renderer()->CurrentCamera();
    return glm::vec2(camera.Screen()) * camera.UnitsPerPixel() / 2.0f;
  }

  // Presses reach a notice once it has dropped into place.
  static bool NoticeOpen() {
    for (InfoDialog* dialog : Engine::Current().scenes().FindAll<InfoDialog>())
      if (dialog->State() == InfoDialog::EState::Open) return true;
    return false;
  }

  static int Notices() { return static_cast<int>(Engine::Current().scenes().FindAll<InfoDialog>().size()); }
};

constexpr const char* kCoins = "hud/$top_coins_panel";
constexpr const char* kQuestButton = "rooms/$down_quest_btn";
constexpr const char* kSettings = "rooms/settings_window";
// The head-up objects slide this far out of view.
constexpr float kSlideUp = 5;
constexpr float kSlideDown = -5;

TEST_F(Screens, AWindowScalesInOverItsShadeTakesEveryTapBeneathAndTheHeadUpBarComesBackAfterIt) {
  ArriveAtHouse({{"levelsCompleted", 3}});
  float coinsAt = LocalY(kCoins);
  float questAt = LocalY(kQuestButton);

  Tap("rooms/settings_btn");
  game->Wait(0.1);
  Object& root = *game->FindActive(std::string(kSettings) + "/root");
  Renderable& shade = *game->FindActive(std::string(kSettings) + "/shade")->Get<Renderable>();
  EXPECT_LT(root.transform().LocalScale().x, 1);
  EXPECT_GT(shade.GetAlpha(), 0);
  EXPECT_LT(shade.GetAlpha(), 0.4f);
  game->Wait(1);
  EXPECT_FLOAT_EQ(root.transform().LocalScale().x, 1);
  EXPECT_FLOAT_EQ(shade.GetAlpha(), 0.4f);
  EXPECT_NEAR(LocalY(kCoins), coinsAt + kSlideUp, 1e-3);
  EXPECT_NEAR(LocalY(kQuestButton), questAt + kSlideDown, 1e-3);

  // The play button stays in sight under the shade, but a tap on it reaches the window.
  game->TapAt(Harness::CentreOf(*game->FindActive("rooms/play_btn")));
  game->Wait(1);
  EXPECT_FALSE(Shows("location_window/root"));
  EXPECT_TRUE(Shows(std::string(kSettings) + "/root"));

  Tap(std::string(kSettings) + "/root/close");
  ASSERT_TRUE(game->WaitFor([&] { return !Shows(kSettings); }, 2));
  ASSERT_TRUE(game->WaitFor([&] { return std::abs(LocalY(kCoins) - coinsAt) < 1e-3; }, 2)) << "the bar stays away";
  EXPECT_NEAR(LocalY(kQuestButton), questAt, 1e-3);
  Tap("rooms/play_btn");
  EXPECT_TRUE(game->Until("location_window/root/play_btn", 5));
}

// The quest button shows beside the exit question, which leaves the head-up objects in place, but
// under its shade: a tap there reaches the shade, and the button answers again once the window is gone.
TEST_F(Screens, AWindowThatLeavesTheQuestButtonInSightStillTakesItsTaps) {
  ArriveAtHouse({{"levelsCompleted", 3}});
  std::string questButton = std::string(kQuestButton) + "/quest_btn";
  game->Key("back");
  ASSERT_TRUE(game->Until("exit_window/root/no", 2));
  ASSERT_TRUE(Shows(questButton));
  EXPECT_FALSE(game->Until(questButton, 0.5));
  Tap("exit_window/root/no");
  EXPECT_TRUE(game->Until(questButton, 2));
}

TEST_F(Screens, AQuestDialogueTypesItselfOutATapCompletesTheLineTheNextAdvancesAndTheLastCloses) {
  ArriveAtHouse({{"levelsCompleted", 1}});
  // The quest's levels are won, as the level end leaves them, and the house tells of it.
  QuestState& active = *Game::ActiveQuestState();
  for (int task = 0; task < static_cast<int>(GameData::GetQuestData(Game::CurrentQuest())->tasks.size()); ++task) {
    active.IncreaseTaskCounter(task);
    active.MarkTaskCompleted(task, true);
  }
  HandOver::Instance().hooks.tryChangeScene({"house"});
  ASSERT_TRUE(game->Until("dialogue/shade", 10));
  DialogueView& bubble = *game->FindActive("dialogue")->Get<DialogueView>();
  TextRenderer& text = *bubble.text;
  WindowBaseOld& window = *bubble.object().Get<WindowBaseOld>();
  // Taps count once the bubble has scaled in; the line types meanwhile.
  ASSERT_TRUE(game->WaitFor([&] { return window.IsWindowReady(); }, 2));
  ASSERT_EQ(bubble.CurrentLine(), 0);
  int typed = text.visibleCharacters;
  EXPECT_GT(typed, 0);
  game->Wait(0.2);
  EXPECT_NEAR(text.visibleCharacters, typed + DialogueView::lettersPerSecond / 5, 1);
  ASSERT_FALSE(bubble.IsLineComplete()) << "the first line is too short to be caught typing";

  Tap("dialogue/shade");
  EXPECT_TRUE(bubble.IsLineComplete());
  EXPECT_EQ(bubble.CurrentLine(), 0);
  Tap("dialogue/shade");
  EXPECT_EQ(bubble.CurrentLine(), 1);
  EXPECT_FALSE(bubble.IsLineComplete());

  for (int taps = 0; taps < 30 && !bubble.IsDialogueClosing; ++taps) Tap("dialogue/shade");
  EXPECT_TRUE(bubble.IsDialogueClosing);
  EXPECT_TRUE(game->WaitFor([&] { return !Shows("dialogue/shade"); }, 1));
}

// The rooms follow the finger; a short slow drag glides back, a flick or a drag past half-way turns the
// page, and the strip settles exactly on it. An open window keeps drags from the rooms beneath.
TEST_F(Screens, TheRoomsFollowADragTurnOnAFlickAndSettle) {
  ArriveAtHouse({{"levelsCompleted", 60}});
  RoomsView& rooms = *game->FindActive("rooms/room_root")->Parent()->Get<RoomsView>();
  ASSERT_GE(rooms.AvailablePages(), 2);
  Object& strip = *game->FindActive("rooms/room_root/root");
  auto x = [&] { return strip.transform().LocalPosition().x; };
  auto settlesAt = [&](float at) { return game->WaitFor([&] { return x() == at; }, 5); };

  // A player this far is offered the starter pack first.
  if (Shows("shop/shade")) {
    game->Key("back");
    ASSERT_TRUE(game->WaitFor([&] { return !Shows("shop/shade"); }, 2));
    game->Wait(1);
  }
  // The house opens on the room of the current quest, the second.
  ASSERT_EQ(rooms.Page(), 2);
  ASSERT_EQ(x(), -24);
  game->Drag({-4, 0}, {-1, 0}, 2);
  EXPECT_GT(x(), -21.6f) << "the strip stays with the finger";
  EXPECT_TRUE(settlesAt(-24));
  EXPECT_EQ(rooms.Page(), 2);

  game->Drag({-4, 0}, {-1, 0}, 0.1);
  EXPECT_TRUE(settlesAt(0));
  EXPECT_EQ(rooms.Page(), 1);

  game->Drag({7, 0}, {-7, 0}, 10);
  EXPECT_TRUE(settlesAt(-24));
  EXPECT_EQ(rooms.Page(), 2);

  Tap("rooms/settings_btn");
  ASSERT_TRUE(game->Until(std::string(kSettings) + "/root/close", 2));
  game->Drag({-4, 0}, {-1, 0}, 0.1);
  game->Wait(1);
  EXPECT_EQ(x(), -24);
  EXPECT_EQ(rooms.Page(), 2);
}

struct Shape {
  const char* name;
  int width, height;
};

class ScreenShapes : public Screens, public ::testing::WithParamInterface<Shape> {};

// The camera keeps the whole width of the scene in view, and a tap lands on what it shows there.
TEST_P(ScreenShapes, TheFullWidthStaysInViewAndTapsLandOnTheirButtons) {
  ArriveAtHouse({{"levelsCompleted", 3}});
  game->Resize(GetParam().width, GetParam().height);
  game->Wait(0.1);
  glm::vec2 half = HalfView();
  EXPECT_GE(half.x, 9.6f - 1e-3f);
  EXPECT_GE(half.y, 5.4f - 1e-3f);
  EXPECT_NEAR(half.x / half.y, static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height), 1e-3);
  // The head-up objects keep to the top and bottom edges of what shows, a taller screen included, where
  // the buttons keep as many pixels from the edge as at 16:9 and grow, as a unit shows in fewer pixels.
  float inset = 1 + std::clamp((half.y - 5.4f) / 1.8f, 0.0f, 1.0f) / 3;
  EXPECT_NEAR(WorldY(kCoins), half.y - 0.8f, 1e-3);
  EXPECT_NEAR(WorldY("rooms/settings_btn"), half.y - 0.95f * inset, 0.01);
  EXPECT_NEAR(WorldY("rooms/play_btn"), -half.y + 1.05f * inset, 0.01);
  EXPECT_NEAR(WorldY(std::string(kQuestButton) + "/quest_btn"), -half.y + 1.55f * inset, 0.01);
  EXPECT_NEAR(game->FindActive("rooms/play_btn")->transform().LossyScale().x, 1 + (inset - 1) * 0.6f, 0.01);

  Tap("rooms/settings_btn");
  ASSERT_TRUE(game->Until(std::string(kSettings) + "/root/close", 2));
  game->Wait(1);
  // Whatever the shape, the head-up objects leave the view.
  EXPECT_GT(WorldY(kCoins) - 0.6f, half.y);
  EXPECT_LT(WorldY(kQuestButton) + 1.1f, -half.y);
  Tap(std::string(kSettings) + "/root/close");
  ASSERT_TRUE(game->WaitFor([&] { return !Shows(kSettings); }, 2));
  Tap("rooms/play_btn");
  EXPECT_TRUE(game->Until("location_window/root/play_btn", 5));
}

// The table's bars and its deck row keep to the edges of what shows, at a level's start and when the
// screen changes its shape during play; the cards of the table keep their places, and a tap on the
// moved deck draws.
TEST_P(ScreenShapes, TheTablesBarsAndDeckRowKeepToTheEdgesOfWhatShows) {
  ArriveAtHouse({{"levelsCompleted", 3}});
  for (int t = 1; t <= static_cast<int>(ETutorial::Pet_2); ++t)
    Player::State().CompleteTutorial(static_cast<ETutorial>(t));
  auto table = [] { return FindTableProbe(); };
  auto expectAtTheEdges = [&](const char* shape) {
    SCOPED_TRACE(shape);
    glm::vec2 half = HalfView();
    float beyond = std::max(0.0f, half.y - 5.4f);
    // The top bar's buttons keep their pixels from the edge, as the house's do.
    float inset = 1 + std::clamp(beyond / 1.8f, 0.0f, 1.0f) / 3;
    EXPECT_NEAR(WorldY("$top_pause/pause_button"), half.y - 0.7f * inset, 0.01);
    EXPECT_NEAR(WorldY("$top_coins_panel/coins_counter"), half.y - 0.65f * inset, 0.01);
    EXPECT_NEAR(WorldY("$down_joker/button"), -4.2f - beyond, 1e-3);
    for (const auto& pile : {table()->ProbeDeck(), table()->ProbeWaste()})
      for (const ProbedCard& card : pile) EXPECT_NEAR(card.y, -3.8f - beyond, 1e-3);
  };
  game->Resize(GetParam().width, GetParam().height);
  game->Wait(0.1);
  Tap("rooms/play_btn");
  game->Wait(1);
  Tap("location_window/root/play_btn");
  ASSERT_TRUE(game->WaitFor([&] { return table() && table()->StateName() == "Ready"; }, 10));
  game->Wait(2);  // the deal settles
  std::vector<ProbedCard> dealt = table()->ProbeTable();
  expectAtTheEdges("at the start");

  game->Resize(GetParam().height * 2, GetParam().height);
  game->Wait(0.1);
  expectAtTheEdges("wider");
  game->Resize(GetParam().width, GetParam().height);
  game->Wait(0.1);
  expectAtTheEdges("back");
  std::vector<ProbedCard> now = table()->ProbeTable();
  ASSERT_EQ(now.size(), dealt.size());
  for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i].y, dealt[i].y);

  std::size_t drawn = table()->ProbeWaste().size();
  const ProbedCard top = table()->ProbeDeck().back();
  game->TapAt({top.x, top.y});
  game->Wait(1);
  EXPECT_EQ(table()->ProbeWaste().size(), drawn + 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapes,
                         ::testing::Values(Shape{"FourByThree", 1440, 1080}, Shape{"SixteenByNine", 1920, 1080},
                                           Shape{"TwentyByNine", 2400, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full storage is told at most once a minute, and the notice closes by its button or the back key.
TEST_F(Screens, AFailedWriteShowsOneNoticeAMinuteClosedByItsButtonOrTheBackKey) {
  ArriveAtHouse({{"levelsCompleted", 3}});
  const FileError full{"No space left on device", true, false};
  auto fail = [&](const FileError& error) {
    StateEnvironment::Instance().ReportWriteFailure(error);
    game->Wait(0.1);
  };
  fail({"Permission denied", false, false});
  ASSERT_TRUE(game->Until("info_dialog(Clone)/window_root/button_main", 2));
  EXPECT_NE(TextAt("info_dialog(Clone)/window_root/info").find("1.21.0"), std::string::npos);
  EXPECT_NE(TextAt("info_dialog(Clone)/window_root/info").find(Strings::Get("dialog_info_file_save_error_message")),
            std::string::npos);
  EXPECT_FALSE(Shows("info_dialog(Clone)/window_root/button_cancel"));
  game->Wait(10);
  fail(full);
  EXPECT_EQ(Notices(), 1);
  ASSERT_TRUE(game->WaitFor(NoticeOpen, 2));
  Tap("info_dialog(Clone)/window_root/button_main");
  ASSERT_TRUE(game->WaitFor([] { return Notices() == 0; }, 2));
  fail(full);
  EXPECT_EQ(Notices(), 0) << "within the minute";

  game->Wait(50);
  fail(full);
  ASSERT_TRUE(game->WaitFor(NoticeOpen, 2));
  EXPECT_NE(TextAt("info_dialog(Clone)/window_root/info").find(Strings::Get("dialog_info_file_write_error_message")),
            std::string::npos);
  game->Key("back");
  EXPECT_TRUE(game->WaitFor([] { return Notices() == 0; }, 2));
  // The key that closed the notice opened nothing beneath it.
  EXPECT_FALSE(Shows("exit_window/root"));
  Tap("rooms/play_btn");
  EXPECT_TRUE(game->Until("location_window/root/play_btn", 5));
}

// The notice comes over a level too: the back key that closes it leaves the pause menu shut.
TEST_F(Screens, OverALevelTheBackKeyThatClosesTheNoticeOpensNoPauseMenu) {
  ArriveAtHouse({{"levelsCompleted", 3}});
  for (int t = 1; t <= static_cast<int>(ETutorial::Pet_2); ++t)
    Player::State().CompleteTutorial(static_cast<ETutorial>(t));
  Tap("rooms/play_btn");
  game->Wait(1);
  Tap("location_window/root/play_btn");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10));
  game->Wait(2);  // the deal settles
  StateEnvironment::Instance().ReportWriteFailure({"No space left on device", true, false});
  ASSERT_TRUE(game->Until("info_dialog(Clone)/window_root/button_main", 2));
  ASSERT_TRUE(game->WaitFor(NoticeOpen, 2));
  game->Key("back");
  ASSERT_TRUE(game->WaitFor([] { return Notices() == 0; }, 2));
  EXPECT_FALSE(Shows("pause_menu/root"));
  game->Key("back");
  EXPECT_TRUE(game->Until("pause_menu/root/resume", 2));
}

}  // namespace
}  // namespace ambrel
