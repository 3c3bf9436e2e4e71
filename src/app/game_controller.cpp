/*
 * Runs the root from two sides. Awake registers the instance and the write-failure callback, and
 * Start launches a routine that applies the sound switches, counts a session, opens the start-up
 * scene and then leaves a one-second timer running. Each frame, Update keeps the short-lived
 * counters and the developer toggle, while LateUpdate saves. The static accessors share one
 * file-level pointer, so they can be called when no controller is alive. The bootstrap component
 * at the end works apart from the controller.
 */
#include "app/game_controller.h"

#include <algorithm>

#include "app/asset_bundles_repo.h"
#include "app/camera_aspect.h"
#include "app/date_picker.h"
#include "app/info_dialog.h"
#include "app/input_controller.h"
#include "app/localized_label.h"
#include "app/shell_environment.h"
#include "app/sound_controller.h"
#include "app/tutorial.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "state/analytics_sink.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/resource.h"
#include "state/saturating.h"
#include "state/state_services.h"
#include "state/strings.h"
#include "state/time_shift.h"

namespace ambrel {
namespace {

// Set in Awake and cleared in OnDestroy. It is null before and after that, which is why the static
// functions check it and fall back to false, the minimum date or no action.
GameController* instance = nullptr;

// Where the camera made for a screen without one stands: in front of everything, looking at the centre.
constexpr float kTempCameraDistance = -10;

}  // namespace

GameController* GameController::Instance() { return instance; }

void GameController::Fields(FieldVisitor& f) { f("datePicker", datePicker); }

bool GameController::CheatsEnabled() { return instance && instance->cheatsEnabled; }
void GameController::SetCheatsEnabled(bool on) {
  if (instance) instance->cheatsEnabled = on;
}

DateTime GameController::PreviousOfferActivatedAt() {
  return instance ? instance->previousOfferActivatedAt : DateTime::MinValue();
}
void GameController::SetPreviousOfferActivatedAt(DateTime at) {
  if (instance) instance->previousOfferActivatedAt = at;
}

// Seeding the focus time with the present keeps a first focus gain that had no loss before it from
// looking like a return after a long absence.
void GameController::Awake() {
  instance = this;
  focusLostAt = Helpers::CurrentTime();
  Resource::ValidateResourceNames();
  StateEnvironment::Instance().onWriteFailure.Subscribe(*this, [](const FileError& e) { ShowInfoOfFailedWrite(e); });
}

void GameController::OnDestroy() {
  // A controller that is destroyed after another has taken over must not wipe the other's pointer.
  if (instance == this) instance = nullptr;
}

void GameController::Start() { StartRoutine(Begin()); }

// The timers start last, so food and discount time do not run while the routine still waits for
// the bundle cache.
Routine GameController::Begin() {
  if (SoundController* sound = SoundController::Instance()) {
    sound->SetMusicActive(!GameSettings::Instance().musicDisabled);
    sound->SetSfxActive(!GameSettings::Instance().sfxDisabled);
  }
  StartNewSession();
  if (DatePicker* picker = datePicker.Get())
    picker->onDateApplied.Subscribe(*this, [](DateTime at) { TimeShift::Instance().ApplyTimeShiftOnMobiles(at); });
  // A developer who opened another screen directly gets no start-up screen.
  Scenes& scenes = Engine::Current().scenes();
  if (scenes.Count() == 1) {
    // Asked again until it holds, so a repo that does not exist yet simply prolongs the wait.
    co_await Until([] {
      AssetBundlesRepo* repo = AssetBundlesRepo::Instance();
      return repo && repo->localDatabaseCached;
    });
    scenes.Load(kStartUpScene, LoadMode::Additive);
  }
  StartRoutine(HandleAutosavingTimers());
}

// Runs once at start and again after a long absence. The session count goes on growing, while the
// levels completed in the session start over from zero.
void GameController::StartNewSession() {
  GlobalState& global = Player::State().Global();
  global.SetSessionCount(SaturatingAdd(global.SessionCount(), 1));
  if (AnalyticsSink* sink = StateEnvironment::Instance().analytics) sink->SessionEvent("start");
  LocalState::Instance().LevelsCompletedInSession = 0;
}

// Scaled time, so the timer stands still while the game is paused; food is eaten only while it runs.
Routine GameController::HandleAutosavingTimers() {
  while (true) {
    co_await Seconds(1);
    PlayerState& profile = Player::State();
    // The 1 is the length of the wait above in seconds, so the two must change together. The pet
    // is looked up anew on each pass because the selection may change between them.
    if (PetState* pet = profile.Pets().SelectedPet()) pet->SaveRemainingTime(1);
    profile.Global().SaveRemainingEnterLevelDiscountTimeIfNeeded();
    profile.Global().ReactivateEnterLevelDiscountIfNeeded();
  }
}

void GameController::Update(float dt) {
  // Moves a tenth of the way to the new frame time: from 0 with frames of 0.02 it goes 0.002,
  // 0.0038 and so on. The inverse therefore reads far too high in the first frames.
  deltaTime += (dt - deltaTime) * 0.1f;
  if (messageShown) {
    sinceMessageTimeElapsed += dt;
    if (sinceMessageTimeElapsed >= kMessagePauseSeconds) {
      sinceMessageTimeElapsed = 0;
      messageShown = false;
    }
  }
  const Input& input = Engine::Current().input();
  int touches = input.TouchCount();
  if (Player::State().IsDevMode()) {
    // True only in the frame in which the count rises to three, so holding three fingers does not
    // flip the switch again and again.
    bool threeFingers = touches == 3 && previousTouchCount < 3;
    if (input.KeyDown(Key::C) || threeFingers) cheatsEnabled = !cheatsEnabled;
  }
  // Kept current outside developer mode too, so that the rise is judged against the real last
  // frame.
  previousTouchCount = touches;
}

void GameController::LateUpdate(float) { Player::Instance().SaveIfDirty(); }

void GameController::ApplicationFocus(bool gained) {
  DateTime now = Helpers::CurrentTime();
  if (!gained) {
    focusLostAt = now;
    return;
  }
  // The comparison is strict: after exactly 300 seconds the old session goes on, after 301 a new
  // one starts. Moving the time forward keeps a second gain without a loss between from counting
  // again.
  if (focusLostAt.AddSeconds(sessionBreakLengthInSeconds) < now) {
    StartNewSession();
    focusLostAt = now;
  }
  if (auto& check = HandOver::Instance().hooks.checkAndUpdateActiveOffers) check();
}

void GameController::ShowInfoOfFailedWrite(const FileError& error) {
  if (!instance) return;
  instance->ShowNotice(Helpers::IsDiskFull(error) ? "dialog_info_file_write_error_message"
                                                  : "dialog_info_file_save_error_message");
}

void GameController::ShowDiskIsFullInfo() {
  if (instance) instance->ShowNotice("dialog_info_file_write_error_message");
}

// Every check comes before the first change, so a false result leaves the profile as it was.
bool GameController::CheatCompleteQuest() {
  QuestState* active = Game::ActiveQuestState();
  GlobalState& global = Player::State().Global();
  if (!active || global.IsIdleQuestStarted() || Game::CurrentQuest() > GameData::LastQuestInStory) return false;
  const QuestData* quest = GameData::GetQuestById(active->Id());
  if (!quest) return false;
  // The count that first derives the next quest: the first level of that quest.
  int next = Game::CurrentQuest() + 1;
  // The search begins at the present count, with a negative one taken as 0, so the cheat does not
  // lower a valid count.
  int count = std::max(global.LevelsCompleted(), 0);
  for (;; ++count) {
    // The call gets a copy, so the loop's counter stays its own whatever happens to the argument.
    int levels = count;
    if (Game::GetCurrentNormalQuest(levels) >= next) break;
  }
  global.SetLevelsCompleted(count);
  active->CheatCompleteQuest(*quest);
  return true;
}

// At most one notice a minute, and none over a tutorial step or another message; the failures in
// between are not told later.
void GameController::ShowNotice(const char* messageKey) {
  if (messageShown) return;
  // These two checks return before the pause is started, so a suppressed notice does not use up
  // the minute and the next failure may still be told.
  if (Tutorial* tutorial = Tutorial::Instance(); tutorial && tutorial->IsActive()) return;
  if (InfoDialog::Exists()) return;
  // Set before the box is made: if the template cannot be instantiated, the next attempts wait out
  // the pause too, and the log gets one warning instead of one per failed write.
  messageShown = true;
  sinceMessageTimeElapsed = 0;
  Object* made = nullptr;
  try {
    made = &Instantiate(kInfoDialogTemplate);
  } catch (const EngineError& e) {
    Log::Warning("GameController: no storage notice: {}", e.what());
    return;
  }
  InfoDialog* dialog = made->Get<InfoDialog>();
  if (!dialog) return;
  ShellEnvironment* env = ShellEnvironment::Find();
  std::string text = FillInArgument(Strings::Get("dialog_info_default_error_title"), env ? env->version : "") + "<br>" +
                     Strings::Get(messageKey);
  // The text is already put together from two strings, so it goes in as finished text and not as a
  // key. Without a cancel key the box has a single button.
  dialog->SetupWithText(text, "button_ok", std::nullopt);
  dialog->ShowSpinner(false);
}

// The camera is looked for in this component's own scene, the dispatcher in the whole engine,
// since one dispatcher serves all loaded scenes.
void CanvasBootstrap::Start() {
  Scene* scene = object().GetScene();
  if (!scene) return;
  if (!scene->FindComponent<CameraView>(true)) {
    Object& camera = CreateObject("MainCamera_temp");
    camera.SetTag("MainCamera");
    camera.transform().SetLocalPosition({0, 0, kTempCameraDistance});
    camera.Add<CameraView>();
    camera.Add<CameraAspect>();
  }
  // Presses reach the screen's buttons only through a dispatcher.
  if (!Engine::Current().Pointer()) CreateObject("EventSystem_temp").Add<InputController>();
}

AMBREL_COMPONENT(GameController);
AMBREL_COMPONENT(CanvasBootstrap);

}  // namespace ambrel
