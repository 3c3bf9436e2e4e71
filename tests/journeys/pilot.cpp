#include "pilot.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "app/counters.h"
#include "app/localized_label.h"
#include "app/scene_controller.h"
#include "app/tutorial.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/room_controller.h"
#include "rewards/coin_counter.h"
#include "services/test_ad_sheet.h"
#include "state/feature_states.h"
#include "state/game_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

constexpr double kBotStretch = 2;
constexpr double kAfterTap = 0.5;
constexpr const char* kLevelEntryWindow = "location_window";
constexpr const char* kLevelEntry = "location_window/root/play_btn";
constexpr const char* kLevelWindowClose = "location_window/root/close";
// The house's main loop opens the next level's window within this of its rest.
constexpr double kLevelEntryComes = 2;
constexpr double kLevelEntryGoes = 1.5;
constexpr int kLevelEntryTries = 5;
constexpr const char* kFinishOffer = "no_more_moves";
constexpr const char* kDeckRestore = "$down_deck_restore/button";
constexpr const char* kTestAdClose = "test_ad(Clone)/root/close";
constexpr const char* kJarOffer = "card_coin_jar_offer(Clone)/button";
constexpr const char* kSheetDeliver = "test_purchase_sheet(Clone)/root/deliver";
constexpr const char* kFreeFood = "$down_free_food_button";
constexpr const char* kPetsBack = "$top_back_btn/back_btn";
// The house's button stays pressable under a window, whose lock refuses it.
constexpr const char* kChallengesButton = "$down_challenges_button/challenges_btn";
// Enough for any paid help on the table.
constexpr int kHelpCoins = 100000;

// What moves the game on, first match first.
constexpr auto kForward = std::to_array<std::string_view>(
    {"tap_window/shade", "envelope_window/shade", "end_game_window/root/ok", "end_game_window/root/yes",
     "no_more_moves",
     // A challenge's table, blocked with an empty deck, is finished through its question.
     "challenges_quit_window/root/button_give_up", "button_agree_and_play", "connect_group/play_btn", "button_claim",
     "root/collect_button", "dialogue/shade", kLevelEntry, "rooms/play_btn",
     // Only while its lesson leaves nothing else.
     kChallengesButton, "button_ok", "languages/en/button", "root/close", "root/exit",
     "test_purchase_sheet(Clone)/root/cancel", "exit_button", "cross_promo_window/root/button_close",
     "permission_window/root/button_no", "test_permission_request(Clone)/root/deny",
     // A window open over the challenges, pets or event screen is closed before the screen is left.
     "$down_challenges_back/back_btn", "$top_back_btn/back_btn", "event/back"});
// What a patient player leaves alone: money, settings, accounts, links and the table's paid helpers; and
// everything that sells, on the shop's cards, the offers and the store's sheet.
constexpr auto kSelling = std::to_array<std::string_view>({"/card_", "test_purchase_sheet"});
constexpr auto kLeftAlone = std::to_array<std::string_view>(
    {"settings_btn", "plus_btn", "coins_counter/icon", "login_btn", "button_tos", "button_pp", "pause_button",
     "$down_undo/button", "$down_joker/button", "$down_deck_restore/button", "special_offer"});
// The house's feature buttons are pressed only when a lesson leaves nothing else: their windows hide the
// screen's own buttons while they are open.
constexpr auto kLastResort = std::to_array<std::string_view>(
    {"$top_collecting_button", "$left_small_event_btn", "$down_trophy_btn", "$left_event_button"});

// Where a finger reaches: the head-up groups slide the buttons they hide off the screen.
bool OnTheScreen(Harness& game, glm::vec2 at) {
  Renderer* renderer = game.app().renderer();
  if (!renderer) return true;
  glm::vec2 pixel = renderer->CurrentCamera().WorldToScreen(at);
  glm::ivec2 screen = renderer->CurrentCamera().Screen();
  return pixel.x >= 0 && pixel.y >= 0 && pixel.x <= static_cast<float>(screen.x) &&
         pixel.y <= static_cast<float>(screen.y);
}

bool TableInPlay() {
  const TableProbe* table = FindTableProbe();
  return table && table->StateName() == "Ready";
}

template <class T, class Visit>
void EachActive(Visit visit) {
  for (T* found : Engine::Current().scenes().FindAll<T>())
    if (found->object().ActiveInHierarchy()) visit(*found);
}

}  // namespace

int TrialSize(const char* name, int shortSize) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : shortSize;
}

std::optional<ScreenButton> Pilot::NextTap() const {
  std::vector<ScreenButton> buttons = game.Buttons();
  // Cards are the bot's to play.
  std::erase_if(buttons, [](const ScreenButton& b) { return b.path.find("CardObjects/") != std::string::npos; });
  bool onPets =
      std::any_of(buttons.begin(), buttons.end(), [](const ScreenButton& b) { return b.path.ends_with(kFreeFood); });
  // A finger reaches only what is on the screen: the head-up groups slide the buttons they hide off it.
  std::erase_if(buttons, [this](const ScreenButton& b) { return !OnTheScreen(game, b.at); });
  bool windowUp = std::any_of(buttons.begin(), buttons.end(),
                              [](const ScreenButton& b) { return b.path.find("_window/root/") != std::string::npos; });
  auto find = [&](std::string_view tail) -> std::optional<ScreenButton> {
    for (const ScreenButton& button : buttons)
      if (button.path.ends_with(tail)) return button;
    return std::nullopt;
  };
  if (buyTheJar)
    for (std::string_view jar : {kJarOffer, kSheetDeliver})
      if (auto button = find(jar)) return button;
  // On the pets screen the free food is taken when it is ready (a lesson asks for it), and then the way
  // back. Under a pet that is not held the feed buttons lie off the screen, where no press feeds.
  if (onPets && !windowUp) {
    if (auto free = find(kFreeFood); free && Player::State().Pets().IsFreePetFoodReady()) return free;
    if (auto back = find(kPetsBack)) return back;
  }
  for (std::string_view wanted : kForward)
    for (const ScreenButton& button : buttons)
      if (button.path.ends_with(wanted) && !(windowUp && wanted == kChallengesButton)) return button;
  auto lastResort = [](const ScreenButton& b) {
    return std::any_of(kLastResort.begin(), kLastResort.end(), [&](std::string_view n) { return b.path.ends_with(n); });
  };
  auto leftAlone = [&](const ScreenButton& b) {
    std::string path = "/" + b.path;
    return b.path.ends_with("shade") || lastResort(b) ||
           std::any_of(kLeftAlone.begin(), kLeftAlone.end(), [&](std::string_view n) { return b.path.ends_with(n); }) ||
           std::any_of(kSelling.begin(), kSelling.end(),
                       [&](std::string_view n) { return path.find(n) != std::string::npos; });
  };
  // What is open is dealt with first: the house's buttons beside a window take no press while it is up.
  for (const ScreenButton& button : buttons)
    if (!leftAlone(button) &&
        (button.path.find("_window/") != std::string::npos || button.path.find("_picker/") != std::string::npos))
      return button;
  for (const ScreenButton& button : buttons)
    if (!leftAlone(button)) return button;
  for (const ScreenButton& button : buttons)
    if (button.path.ends_with("shade") || lastResort(button)) return button;
  return std::nullopt;
}

bool Pilot::Step() {
  // The bot's switch is the game's, not this pilot's: another may have left it on. A window over the
  // table (the finish question, say) is the pilot's to answer, and so is the finish offer: with the
  // power-ups on, the bot leaves it standing, and a patient player takes it.
  if (TableInPlay()) {
    std::vector<ScreenButton> buttons = game.Buttons();
    auto has = [&](auto wanted) { return std::any_of(buttons.begin(), buttons.end(), wanted); };
    bool windowOpen = has([](const ScreenButton& b) { return b.path.find("_window/") != std::string::npos; });
    bool finishOffered = has([](const ScreenButton& b) { return b.path.ends_with(kFinishOffer); });
    if (!windowOpen && !finishOffered) {
      game.SetBot(true);
      game.Wait(kBotStretch);
      return true;
    }
    auto restore = std::find_if(buttons.begin(), buttons.end(),
                                [](const ScreenButton& b) { return b.path.ends_with(kDeckRestore); });
    if (!windowOpen && restore != buttons.end() && restoresBought < restoresATable) {
      GlobalState& global = Player::State().Global();
      global.SetCoins(std::max(global.Coins(), kHelpCoins));
      ++restoresBought;
      game.SetBot(false);
      game.TapAt(restore->at);
      game.Wait(kAfterTap);
      return true;
    }
  } else if (!FindTableProbe()) {
    restoresBought = 0;
  }
  game.SetBot(false);
  std::optional<ScreenButton> next = NextTap();
  if (!next) {
    game.Wait(kAfterTap);
    return false;
  }
  if (topUpCoins && next->path.ends_with(kLevelEntry)) {
    GlobalState& global = Player::State().Global();
    global.SetCoins(std::max(global.Coins(), GameData::LevelEntryCost()));
  }
  game.TapAt(next->at);
  game.Wait(kAfterTap);
  return true;
}

bool Pilot::Press(std::string_view path, double seconds) {
  if (!game.Until(path, seconds) || !game.Tap(path).empty()) return false;
  game.Wait(kAfterTap);
  return true;
}

bool Pilot::CloseLevelEntry() {
  if (!game.Until(kLevelWindowClose, kLevelEntryComes)) return true;
  // A press while the window still opens is not taken.
  auto gone = [&] { return !game.FindActive(kLevelEntryWindow); };
  for (int tries = 0; tries < kLevelEntryTries && !gone(); ++tries)
    if (!CloseTheLevelWindow() || !game.WaitFor(gone, kLevelEntryGoes)) game.Wait(kAfterTap);
  return gone();
}

bool Pilot::Settle(int steps) {
  // The house opens the window by itself a moment after it comes to rest.
  if (!game.Until(kLevelEntry, 1) && HomeLock::IsReady()) return true;
  for (int step = 0; step < steps; ++step) {
    if (FindTableProbe()) return true;
    if (Rested() && !game.Until(kLevelEntry, 0.5)) return true;
    std::optional<ScreenButton> next = NextTap();
    if (CloseTheLevelWindow(0.1)) continue;
    if (next && !next->path.ends_with("rooms/play_btn"))
      Step();
    else
      game.Wait(kAfterTap);
  }
  return false;
}

bool Pilot::SeeAdThrough(bool watched) {
  if (!game.Until(kTestAdClose, 3)) return false;
  if (watched) game.Wait(TestAdSheet::kCountdown + kAfterTap);
  return Press(kTestAdClose);
}

bool Pilot::ComeToRest(int steps) {
  return StepUntil([&] { return Rested(); }, steps);
}

bool Pilot::Rested() const {
  // The lock comes back before the screen's fade-in ends, and a press in the fade changes no screen.
  const Tutorial* lesson = Tutorial::Instance();
  const SceneController* switcher = SceneController::Instance();
  // The next level's window holds the lock while it is open.
  return AtRest() && (HomeLock::IsReady() || game.FindActive(kLevelEntry)) && !(lesson && lesson->IsActive()) &&
         !(switcher && switcher->IsFading());
}

bool Pilot::CloseTheLevelWindow(double seconds) {
  return game.FindActive(kLevelWindowClose) && Press(kLevelWindowClose, seconds);
}

bool Pilot::AtRest() const {
  std::vector<ScreenButton> buttons = game.Buttons();
  auto has = [&](std::string_view tail) {
    return std::any_of(buttons.begin(), buttons.end(), [&](const ScreenButton& b) { return b.path.ends_with(tail); });
  };
  // The house's start-up flows (a finished quest told, the next one given) begin a few frames after its
  // scene shows the play button: the house rests once its main loop runs. After a win that loop opens the
  // next level's window by itself, and its play button is as much a rest.
  if (HouseController::state != HouseController::EHouseState::Ready) return false;
  return (has("rooms/play_btn") && !has("shade")) || has("location_window/root/play_btn");
}

int LevelsWon() {
  const GlobalState& global = Player::State().Global();
  return global.LevelsCompleted() + global.IdleLevelsCompleted();
}

bool PlayToTheNextWin(Harness& game, int restoresATable, int steps) {
  Pilot pilot(game);
  pilot.restoresATable = restoresATable;
  int before = LevelsWon();
  return pilot.StepUntil([&] { return LevelsWon() != before && pilot.AtRest(); }, steps);
}

std::string DescribeScreen(const Harness& game) {
  std::string told = "scenes:";
  for (const std::string& scene : game.Scenes()) told += " " + scene;
  told += "; lock " + std::to_string(static_cast<int>(HomeLock::state)) + ", house " +
          std::to_string(static_cast<int>(HouseController::state)) + "; buttons:";
  for (const ScreenButton& button : game.Buttons()) told += " " + button.path;
  return told;
}

std::vector<std::string> MissingTextKeys() {
  std::vector<std::string> missing;
  const auto& table = Strings::AllStrings();
  EachActive<LocalizedLabel>([&](const LocalizedLabel& label) {
    if (!label.key.empty() && !table.contains(label.key)) missing.push_back(label.object().Path() + ": " + label.key);
  });
  return missing;
}

SceneCensus TakeCensus() {
  SceneCensus census;
  auto live = [](const Object& o) {
    int count = 0;
    for (int i = 0; i < o.ComponentCount(); ++i) count += o.ComponentAt(i).IsActiveAndEnabled() ? 1 : 0;
    return count;
  };
  auto visit = [&](auto& self, const std::string& scene, const Object& o) -> void {
    ++census.objects;
    for (int i = 0; i < o.ComponentCount(); ++i)
      if (o.ComponentAt(i).IsActiveAndEnabled()) {
        ++census.live;
        ++census.liveByKind[scene + " " + std::string(o.ComponentAt(i).TypeName())];
      }
    for (int i = 0; i < o.ChildCount(); ++i) self(self, scene, o.Child(i));
  };
  const Scenes& scenes = Engine::Current().scenes();
  for (int s = 0; s < scenes.Count(); ++s)
    for (int r = 0; r < scenes.At(s).RootCount(); ++r) visit(visit, scenes.At(s).Name(), scenes.At(s).Root(r));
  auto under = [&](auto& self, const Object& o, int& into) -> void {
    into += live(o);
    for (int i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i), into);
  };
  EachActive<RoomController>([&](const RoomController& room) {
    for (const Ref<Object>& held : {room.questItemsGO, room.replacableSceneItemsGO})
      if (const Object* root = held.Get())
        for (int i = 0; i < root->ChildCount(); ++i) under(under, root->Child(i), census.roomItems);
  });
  if (const Scene* house = scenes.Find(SceneName::House))
    if (const Object* window = house->Find(kLevelEntryWindow); window && window->ActiveInHierarchy())
      under(under, *window, census.levelEntry);
  return census;
}

std::vector<int> ShownCoins() {
  std::vector<int> shown;
  EachActive<CoinCounter>(
      [&](CoinCounter& counter) { shown.push_back(static_cast<int>(counter.Number().DisplayedValue())); });
  return shown;
}

}  // namespace ambrel
