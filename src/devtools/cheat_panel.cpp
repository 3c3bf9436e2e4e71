/*
 * Draws the cheat buttons afresh in each frame and acts on a press at once: the call that places a
 * button also tells whether it was pressed, so the action stands right behind the test. Draw works
 * out one scale and hands it on to the table's row, the event buttons and the coin jar buttons,
 * whose coordinates are those of the unscaled layout. The actions write to the player's state or
 * call a component found in the loaded scenes, and several then go to the house. Level, house and
 * jar are looked up anew each time, because a scene change can take them away.
 */
#include "devtools/cheat_panel.h"

#include <imgui.h>

#include <algorithm>

#include "app/autoplay.h"
#include "app/date_picker.h"
#include "app/game_controller.h"
#include "app/input_controller.h"
#include "app/scene_controller.h"
#include "devtools/level_autoplay.h"
#include "engine/clip.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "features/coin_jar.h"
#include "features/collecting_button.h"
#include "home/dashboard.h"
#include "home/house_controller.h"
#include "home/pet_slot.h"
#include "level_end/level_end.h"
#include "level_end/level_end_sequence.h"
#include "level_end/level_shop.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/init_options.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/time_shift.h"
#include "table/solitaire_controller.h"

namespace ambrel {
namespace {

// The factor from layout units to window pixels; ButtonAt applies it to place, size and font
// alike.
struct Placed {
  float scale = 1;
};

// Place and size are set in code for each frame, so these windows neither move nor save their
// settings. Several come and go with the state of the game, and must not take the focus when they
// appear.
constexpr ImGuiWindowFlags kCell = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

// One button in its own borderless window, so that only the button itself takes the pointer.
bool ButtonAt(DebugPanel& panel, const Placed& at, const char* label, float x, float y, float w, float h) {
  // Dear ImGui applies these two to the next Begin, so they have to come before it.
  ImGui::SetNextWindowPos({x * at.scale, y * at.scale});
  ImGui::SetNextWindowSize({w * at.scale, h * at.scale});
  // Button and window have the same size: with padding or a border left, the button would be
  // pushed in and cut off.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  // The label also names the window, so two buttons shown in the same frame need different labels;
  // with equal ones both would land in one window.
  std::string id = std::string("##cheat ") + label;
  bool pressed = false;
  if (ImGui::Begin(id.c_str(), nullptr, kCell)) {
    ImGui::SetWindowFontScale(at.scale);
    pressed = panel.Button(label, {w * at.scale, h * at.scale});
  }
  // End is due even when Begin returns false, and the count popped below must match the two style
  // values pushed above.
  ImGui::End();
  ImGui::PopStyleVar(2);
  return pressed;
}

}  // namespace

// The root is tested first, since Draw uses it without another check once this holds.
bool CheatPanel::Shown() { return GameController::Instance() && GameController::CheatsEnabled(); }

void CheatPanel::Draw(DebugPanel& panel) {
  if (!Shown()) return;
  GameController* root = GameController::Instance();
  ImVec2 screen = ImGui::GetIO().DisplaySize;
  // The tighter side decides, and a window larger than the layout is not scaled up. At 630 by 860
  // the factors are 1, 0.5 and 1, so the scale is 0.5 and a button laid out at 500, 500 appears at
  // 250, 250.
  Placed at{std::min({1.0f, screen.x / kLaidOutWidth, screen.y / kLaidOutHeight})};
  DrawTableOverlay(panel, at.scale);

  // The frame rate sits at the bottom edge whatever the scale, and takes no pointer.
  ImGui::SetNextWindowPos({10 * at.scale, screen.y - 20});
  ImGui::SetNextWindowSize({120 * at.scale, 20});
  if (ImGui::Begin("##cheat fps", nullptr, kCell | ImGuiWindowFlags_NoInputs)) {
    // Guards the division: a frame of 0.02 seconds shows 50.0, one of zero length shows 0.0.
    float frame = root->DeltaTime();
    ImGui::Text("%.1f", frame > 0 ? 1 / frame : 0.0f);
  }
  ImGui::End();

  DrawEventButtons(panel, at.scale);
  CheatsState& cheats = CheatsState::Instance();
  if (ButtonAt(panel, at, "Shop", 10, 500, 120, 50)) OpenShop();
  // A press while that section is shown would load it a second time.
  if (ButtonAt(panel, at, "Challenges", 250, 500, 200, 50))
    if (HouseController* house = House(); house && HouseController::CurrentSection() != ESection::Challenges)
      house->MoveToChallengesScene();
  if (ButtonAt(panel, at, "House", 500, 500, 200, 50))
    if (HouseController* house = House(); house && HouseController::CurrentSection() != ESection::Main)
      house->MoveToRoomsScene(SceneName::Challenges);
  if (ButtonAt(panel, at, "Unlock boosters", 150, 100, 120, 50))
    for (EBooster booster : {EBooster::Joker, EBooster::Magnet, EBooster::Fan}) Game::UnlockBooster(booster);
  if (ButtonAt(panel, at, "Unlock Pets", 350, 100, 120, 50)) UnlockPets();
  if (ButtonAt(panel, at, "Add Premium food", 550, 100, 120, 50)) Player::State().Pets().AddPremiumPetFood(10);
  if (ButtonAt(panel, at, "Togglec Coin Font", 10, 300, 150, 50))
    cheats.AlternativeCoinsFontColor = !cheats.AlternativeCoinsFontColor;
  if (ButtonAt(panel, at, "Togglec Coin Anim", 400, 300, 150, 50))
    cheats.AlternativeFlyingCoinAnim = !cheats.AlternativeFlyingCoinAnim;
  if (ButtonAt(panel, at, "Show New Content Widoow", 10, 550, 250, 50)) {
    // Set before the scene changes, so that the flag already stands when the house loads.
    LocalState::Instance().NewContent = true;
    GoTo("house");
  }
  if (ButtonAt(panel, at, "ShowDailyReward", 10, 600, 250, 50)) ShowDailyReward(false);
  if (ButtonAt(panel, at, "ShowDailyReward with Trophy", 300, 600, 250, 50)) ShowDailyReward(true);
  // The room is shown by the house: both come back to it.
  if (ButtonAt(panel, at, "Complete current quest", 300, 800, 200, 50) && GameController::CheatCompleteQuest())
    GoTo("house");
  if (ButtonAt(panel, at, "Middle talk 1", 500, 800, 200, 50)) RunMiddleDialog(1);
  if (ButtonAt(panel, at, "Middle talk 2", 700, 800, 250, 50)) RunMiddleDialog(2);
  if (ButtonAt(panel, at, "Reset room", 1000, 800, 250, 50)) GoTo("house");
  DrawCoinJarButtons(panel, at.scale);
  if (ButtonAt(panel, at, "Show disk space is full", 710, 400, 200, 50)) GameController::ShowDiskIsFullInfo();
  // The system's own pickers exist on phones only: the date panel stands in for them.
  TimeShift& shift = TimeShift::Instance();
  if (ButtonAt(panel, at, "Timeshift Date", 510, 250, 100, 50)) {
    Log::Info("Select timeshift date");
    Log::Info("Picking date on android");
    shift.PickupDateOnAndroid();
    ShowDatePanel(*root);
  }
  if (ButtonAt(panel, at, "Timeshift Time", 610, 250, 100, 50)) {
    Log::Info("Select timeshift time");
    Log::Info("Picking time on android");
    shift.PickupTimeOnAndroid();
    ShowDatePanel(*root);
  }
  if (ButtonAt(panel, at, "Timeshift Theme", 710, 250, 120, 50)) {
    Log::Info("Changing android themeResId for pickers");
    shift.NextAndroidTheme();
  }
}

// The events' buttons act only on an event that runs ("Activate event": on the one due by date).
void CheatPanel::DrawEventButtons(DebugPanel& panel, float scale) {
  Placed at{scale};
  PlayerState& profile = Player::State();
  if (ButtonAt(panel, at, "Activate SMALL event", 10, 230, 200, 50)) {
    LocalState::Instance().SmallEventStarted = true;
    GoTo("house");
  }
  if (ButtonAt(panel, at, "Finish SMALL event", 250, 230, 200, 50)) {
    if (SmallEventState* small = profile.SmallEvent(); small && Game::IsSmallEventActive())
      small->SetDeadlineTimestamp(0);
    // Outside the test above, so a press goes to the house even when no small event was running.
    GoTo("house");
  }
  // With no event due by date a press does nothing, and the scene stays.
  if (ButtonAt(panel, at, "Activate event", 10, 160, 120, 50))
    if (std::optional<std::string> due = Game::CurrentEventId()) {
      Game::StartEvent(*due);
      GoTo("house");
    }
  // Shared by the three buttons below, null when no event is active. ButtonAt stands first in
  // their conditions because it also draws: with the pointer tested first, the buttons would
  // vanish between events instead of just doing nothing.
  CollectionEventState* event = Game::IsEventActive() ? profile.CollectionEvent() : nullptr;
  if (ButtonAt(panel, at, "Finish Event", 150, 160, 120, 50) && event) event->SetDeadlineTimestamp(Helpers::Now());
  if (ButtonAt(panel, at, "Event Add All Items", 290, 160, 120, 50) && event) event->CheatAddAllPieces();
  if (ButtonAt(panel, at, "Event Add Item", 430, 160, 120, 50) && event) event->CheatAddPiece();
}

void CheatPanel::DrawCoinJarButtons(DebugPanel& panel, float scale) {
  Placed at{scale};
  GlobalState& global = Player::State().Global();
  if (ButtonAt(panel, at, "Enable coin jar", 300, 400, 100, 50)) {
    global.SetCoinJarType(static_cast<int>(CoinJar::ECoinJarType::Jar));
    GoTo("house");
  }
  if (ButtonAt(panel, at, "Disable coin jar", 410, 400, 100, 50)) {
    global.SetCoinJarType(static_cast<int>(CoinJar::ECoinJarType::None));
    GoTo("house");
  }
  // Here the type is tested first on purpose of place: the button covers 510 to 710 in the row,
  // the same stretch as the two buttons for a jar already held, and is not drawn once a type above
  // 0 is set.
  if (global.CoinJarType() <= 0 && ButtonAt(panel, at, "Try presenting coin jar offer", 510, 400, 200, 50)) {
    global.SetHourlyCoinsTakenCount(global.HourlyCoinsTakenCount() + 1);
    CoinJar::TryActivatingCoinJarOffer();
  }
  // A jar held, on the house's screen: a unit more, or emptied and its period restarted now.
  CoinJar* jar = global.CoinJarEnabled() ? Engine::Current().scenes().FindComponent<CoinJar>() : nullptr;
  // The two buttons below need a jar on screen; past this point it is not null, while its
  // collecting button may still be.
  if (!jar) return;
  CollectingButton* button = jar->collectingButton.Get();
  bool pressed = ButtonAt(panel, at, "Coin jar +1", 510, 400, 100, 50);
  // In the frame of a press on the first button the second is not drawn at all, so one frame never
  // both fills and empties the jar.
  if (pressed) {
    jar->IncreaseCurrentCapacity();
  } else if (ButtonAt(panel, at, "Reset coin jar", 610, 400, 100, 50)) {
    pressed = true;
    global.SetLastFarmingTime(Helpers::CurrentTime());
    jar->ResetCapacity();
    if (button) button->ResetFadeObjects();
  }
  // Done once, after either change, so that the button shows the new capacity.
  if (pressed && button) button->ForceRefreshButton();
}

void CheatPanel::ShowDatePanel(GameController& root) {
  // The panel opens on the game's own current time; a root without a picker shows nothing.
  if (DatePicker* picker = root.datePicker.Get()) picker->Show(Helpers::CurrentTime());
}

// The table's own row along the top edge, while a level is on screen.
void CheatPanel::DrawTableOverlay(DebugPanel& panel, float scale) {
  Scenes& scenes = Engine::Current().scenes();
  SolitaireController* level = scenes.FindComponent<SolitaireController>();
  if (!level) return;
  Placed at{scale};
  // The button is drawn in every state of the level, but a press counts only while the level is
  // ready.
  if (ButtonAt(panel, at, "Win", 20, 10, 100, 40) && level->State() == ELevelState::Ready) {
    level->FinishLevelWithRandomStats();
    // Takes effect from the next frame, when Shown turns false; the rest of this frame's buttons
    // are still drawn.
    GameController::SetCheatsEnabled(false);
  }
  if (ButtonAt(panel, at, "Finish", 130, 10, 100, 40) && level->State() == ELevelState::Ready) {
    if (LevelEnd* end = scenes.FindComponent<LevelEnd>(true)) end->FinishLevel();
    GameController::SetCheatsEnabled(false);
  }
  InputController* dispatcher = InputController::Instance();
  // Chosen before the press is known, so after a toggle the new label appears one frame later.
  const char* autoplay = Autoplay::isActive ? "Autoplay off" : "Autoplay on";
  if (ButtonAt(panel, at, autoplay, 350, 10, 100, 40) && dispatcher) {
    dispatcher->ToggleAutoplay();
    // Read after the toggle: the flag is true here only if this press switched autoplay on, and
    // only then is the loaded table attached.
    if (Autoplay::isActive) LevelAutoplay::AttachToLoadedTable(true);
  }
  if (Autoplay::isActive) {
    const char* stepMode = Autoplay::StepByStepMode ? "StepByStep off" : "StepByStep on";
    if (ButtonAt(panel, at, stepMode, 460, 10, 120, 40)) Autoplay::StepByStepMode = !Autoplay::StepByStepMode;
    // Sets a flag on the level for a single step; the button exists only while both autoplay and
    // step mode are on.
    if (Autoplay::StepByStepMode && ButtonAt(panel, at, "Next step ", 595, 10, 100, 40)) level->autoplayNextStep = true;
  }
  if (ButtonAt(panel, at, "Fast fwd", 790, 10, 100, 40) && dispatcher) dispatcher->ToggleFastForward();
  OpenOrCloseSuitcase(scenes);
}

// Two keys play the won level's suitcase opening and closing again, on the one that is shown.
void CheatPanel::OpenOrCloseSuitcase(Scenes& scenes) {
  const Input& input = Engine::Current().input();
  bool open = input.KeyDown(kOpenSuitcaseKey), close = input.KeyDown(kCloseSuitcaseKey);
  // Leaves before the scene search, so frames without either key cost next to nothing.
  if (!open && !close) return;
  LevelEndSequence* sequence = scenes.FindComponent<LevelEndSequence>(true);
  Object* screen = sequence ? sequence->congratulations.Get() : nullptr;
  if (!screen) return;
  // The copy is preferred where the screen holds both. The spelling has to match the objects'
  // names as they are.
  Object* suitcase = screen->Find("lagguge_clone");
  if (!suitcase) suitcase = screen->Find("lagguge");
  // With both keys pressed in one frame, opening wins.
  if (Clip* clip = suitcase ? suitcase->Get<Clip>() : nullptr) clip->SetTrigger(open ? "Open" : "Close");
}

void CheatPanel::GoTo(const std::string& scene) {
  if (SceneController* switcher = SceneController::Instance()) switcher->TryChangeScene(scene);
}

// Over the current screen, its purchases told to the home overlay or to the table's shop.
void CheatPanel::OpenShop() {
  Scenes& scenes = Engine::Current().scenes();
  ShopInitOptions options;
  // The home overlay is asked first and the table's shop only without it. With neither, the shop
  // still opens, but no purchase is reported back.
  if (Dashboard* overlay = scenes.FindComponent<Dashboard>()) {
    // Holds a Ref and not a plain pointer: the purchase may complete after the overlay is gone,
    // and Get then gives null.
    options.OnPurchaseCompleted = [home = Ref<Dashboard>(*overlay)](const ShopProduct& product) {
      if (Dashboard* found = home.Get()) found->OnPurchaseCompleted(product);
    };
  } else if (LevelShop* table = scenes.FindComponent<LevelShop>(true)) {
    options.OnPurchaseCompleted = [shop = Ref<LevelShop>(*table)](const ShopProduct& product) {
      if (LevelShop* found = shop.Get()) found->OnPurchaseCompleted(product);
    };
  }
  Game::LoadShopScene(std::move(options));
}

// The overlay's pet slot shows only a chosen pet, and the pets' first lesson waits on that slot: with
// none chosen yet, the first pet is.
void CheatPanel::UnlockPets() {
  PetsStates& pets = Player::State().Pets();
  for (EPet pet : {EPet::Dog, EPet::Falcon, EPet::Dolphin}) pets.AddPet(pet);
  // The second test protects front(), which must not be called on an empty list. A pet already
  // chosen stays chosen.
  if (!pets.SelectedPet() && !pets.petsStates.empty()) pets.SelectPet(pets.petsStates.front().Id());
  if (PetSlot* slot = Engine::Current().scenes().FindComponent<PetSlot>(true)) slot->Refresh();
}

HouseController* CheatPanel::House() { return Engine::Current().scenes().FindComponent<HouseController>(); }

void CheatPanel::RunMiddleDialog(int location) {
  HouseController* house = House();
  if (!house) return;
  // The dialog call takes no argument: the location travels through the local state and so must be
  // written first.
  LocalState::Instance().completedLocationNumber = location;
  house->CheatRunMiddleDialog();
}

void CheatPanel::ShowDailyReward(bool withTrophy) {
  HouseController* house = House();
  if (!house) return;
  PlayerState& profile = Player::State();
  if (withTrophy)
    if (EventTrophyState* trophy = profile.EventTrophy()) trophy->SetLastUseTimestamp(0);
  // Both timestamps are written before the check runs, since the check is called without arguments
  // and has only the stored state to go by.
  profile.Global().SetLastSessionTimestamp(1);
  house->RunDailyRewardCheck();
}

}  // namespace ambrel
