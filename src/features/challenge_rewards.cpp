/*
 * Credits the reward of a finished challenge set and plays the shows that go with progress on the
 * pyramid. CheckForChallengesRewards has to run first: it credits the reward and leaves the drawn
 * items and the first-pet flag in members that the show reads later. The full show flips the last
 * cell, runs the wave, presents a pet or a box, stamps the page and moves on to the next set; a
 * shorter one only moves the pointer by a cell. Both take the home lock and switch the pager's
 * input off, and after their waits they test their Refs, as the screen may have gone. The lesson
 * on unlocking New York's first set is here too.
 */
#include "features/challenge_rewards.h"

#include <fmt/format.h>

#include "app/button_standard.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/localized_label.h"
#include "app/pagers.h"
#include "app/small_visuals.h"
#include "app/sound_controller.h"
#include "app/tutorial.h"
#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "app/window_base_old.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "features/challenge_view.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/pet_slot.h"
#include "rewards/inventory_view.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

constexpr int kCells = GameData::ChallengesSetLenght;
constexpr float kPointerLift = ChallengeView::kPointerLift;
// A cell turns over: it squashes and lifts, then the played face drops into its place.
constexpr float kFlipAt = 1, kFlipTime = 0.15f, kFlipLift = 0.2f, kFlipSquash = 1.15f;
// The pointer leaves as the flip ends: it starts at 1 s and has two halves of 0.15 s, which makes
// 1.3 s. A change to the flip's times needs one here.
constexpr float kPointerMoveAt = 1.3f, kPointerMoveTime = 1;
constexpr float kPointerFade = 0.5f;
constexpr float kBeforeWave = 0.5f;
// Four rows start 0.3 s apart, the last at 0.9 s, and a cell takes 0.25 s up and 0.25 s down, so
// the wave ends at 1.4 s, inside the 1.6 s that the show waits.
constexpr float kWaveStep = 0.3f, kWaveGrow = 1.2f, kWaveTime = 0.25f, kAfterWave = 1.6f;
constexpr float kMusicPause = 0.25f;
constexpr float kTextFade = 1;
constexpr float kIconFlight = 1, kIconGrowth = 2.25f;
constexpr int kIconOrder = 10;
constexpr float kBurstAfter = 0.25f, kTitleAfter = 0.25f, kPopTime = 0.5f;
constexpr float kGlowLift = 0.25f, kGlowScale = 3.5f, kGlowGrowTime = 0.75f, kGlowRest = 0.7f;
constexpr float kCollectAfter = 2, kCollectFadeIn = 0.5f, kCollectFadeOut = 0.25f;
constexpr float kSlotGrabDelay = 0.6f;
constexpr float kBeforeStamp = 2;
constexpr float kBoxFade = 0.5f, kBeforeBox = 1;
constexpr int kBoxVersion = 1;
// The fade is shorter than the fall, so the stamp is fully visible before it lands.
constexpr float kStampFade = 0.4f, kStampTime = 0.5f, kStampGrowth = 5, kAfterStamp = 1;
constexpr float kStampVolume = 0.75f;
// The first time is waited twice, once for the full label and once over its fade. The label is
// gone at 1.25 s and the button starts to appear at 1.5 s.
constexpr float kPreviousShown = 0.75f, kPreviousFade = 0.5f, kUnlockFadeIn = 0.5f;
// The lesson's text stands left of New York's page, the first, so that the page's name and button stay in sight.
constexpr glm::vec3 kLessonText{-5.8f, -0.4f, 0};
constexpr const char* kLessonFrame = "tutorial/frame_side";
// Its arrow comes from the text's side and rests its tip by the unlock button's left end: the page's
// bar and name stay clear. The page may still be growing in, so the place is worked out from its
// resting size.
constexpr float kLessonArrowAngle = 90;
constexpr float kButtonHalfWidth = 1.9f, kArrowHalfLength = 0.75f;

// Rows of the pyramid from its top, as the wave runs down it.
constexpr int kWaveRows[4][4] = {{10, 0, 0, 0}, {8, 9, 0, 0}, {5, 6, 7, 0}, {1, 2, 3, 4}};

// Cells are children named by their number from 1, so cell 3 is the child "3".
Object& Cell(Object& pyramid, int k) { return pyramid.At(std::to_string(k)); }

void PlacePointer(Object& pointer, Object& cell) {
  pointer.transform().SetWorldPosition(cell.At("undone/level_number").transform().WorldPosition() +
                                       glm::vec3(0, kPointerLift, 0));
}

void ShowWith(Object& o, float alpha, float time) {
  o.SetActive(true);
  TweenEx::AlphaTree(o, 0, alpha, time);
}

// In from nothing: it fades to `alpha` and grows to its size.
void PopIn(Object& o, float alpha) {
  ShowWith(o, alpha, kPopTime);
  TweenEx::Scale(o, glm::vec3(0), glm::vec3(1), kPopTime).Ease(Ease::OutBack);
}

// Without a Tutorial this is false, so a wait for the lesson's end does not hang.
bool TutorialActive() { return Tutorial::Instance() && Tutorial::Instance()->IsActive(); }

}  // namespace

// Takes one waiting reward per call and returns its location, or an empty string when none waits.
// The reward is in the player's state before any animation starts.
std::string ChallengeRewards::CheckForChallengesRewards() {
  PlayerState& profile = Player::State();
  ChallengesState& challenges = profile.Challenges();
  std::string location;
  if (!challenges.IsAnyRewardWaiting(location)) return {};
  // Collected before the record is read, so the count of sets below is the one after collection.
  challenges.CollectReward(location);
  const ChallengesSetState* record = challenges.GetChallengesSetState(location);
  int sets = record ? record->CompletedSets() : 0;
  ELocation place = Location::FromName(location);
  // One set of each location gives a pet; the others give a drawn box.
  if (sets == GameData::ChallengeMainRewardSet(place)) {
    std::string pet = GameData::GetChallengeSetRewardName(place, sets);
    PetsStates& pets = profile.Pets();
    // Has to be asked before AddPet, after which the player does have a pet. The show reads the
    // flag later to end differently for a first pet.
    isFirstPetUnlock = !pets.HasAnyPet();
    pets.AddPet(Pet::FromName(pet));
    if (isFirstPetUnlock) {
      pets.SelectPet(pet);
      Game::AddResourceToPlayerState(Resource(EResource::PremiumFood, kFirstPetFood), "pet_unlock", pet, false);
    }
    return location;
  }
  // Kept in the member so that PresentBox shows the very items credited here, not a second draw.
  rewards = Game::DrawChallengeReward();
  std::string tag = fmt::format("{}_set_{}", location, sets);
  for (const Resource& item : rewards) {
    Game::AddPendingResource(item);
    Game::AddResourceToPlayerState(item, "challenge_reward", tag, false);
  }
  return location;
}

// Turns a cell in two halves: the undone face narrows to nothing from 1 s to 1.15 s, then the done
// face widens in its place until 1.3 s. The faces are held by Ref because they may be gone when
// the delayed calls run.
void ChallengeRewards::FlipCell(Object& cell) {
  Object& undone = cell.At("undone");
  Object& done = cell.At("done");
  Tweens& tweens = Engine::Current().tweens();
  Ref<Object> back(undone), front(done);
  tweens.Call(cell, kFlipAt, [back] {
    if (!back) return;
    // Read when the call fires, not when it is scheduled, so the face starts from where it then
    // stands.
    glm::vec3 at = back->transform().LocalPosition();
    TweenEx::Scale(*back, glm::vec3(1), glm::vec3(0, kFlipSquash, 1), kFlipTime).Ease(Ease::OutSine);
    TweenEx::MoveLocal(*back, at, at + glm::vec3(0, kFlipLift, 0), kFlipTime)
        .Ease(Ease::InOutSine)
        .OnComplete([back, at] {
          if (!back) return;
          // Hidden first, then put back to its place and size, so that the face is whole if the
          // cell is shown undone again.
          back->SetActive(false);
          back->transform().SetLocalPosition(at);
          back->transform().SetLocalScale(glm::vec3(1));
        });
  });
  // Starts at the moment the other face has no width left, so the two are not seen side by side.
  tweens.Call(cell, kFlipAt + kFlipTime, [front] {
    if (!front) return;
    glm::vec3 at = front->transform().LocalPosition();
    front->SetActive(true);
    TweenEx::Scale(*front, glm::vec3(0, kFlipSquash, 1), glm::vec3(1), kFlipTime).Ease(Ease::OutSine);
    TweenEx::MoveLocal(*front, at + glm::vec3(0, kFlipLift, 0), at, kFlipTime).Ease(Ease::InOutSine);
  });
}

// `currentChallenge` is the one just reached, and the cell before it is flipped: 4 turns cell 3
// and moves the pointer from 3 to 4. So 1 has nothing to show, and the routine leaves before it
// touches the lock or the pager.
Routine ChallengeRewards::ShowPyramidProgressAnim(int currentChallenge) {
  Ref<Object> page(view.CurrentPyramid());
  if (!page || currentChallenge < 2 || currentChallenge > kCells) co_return;
  HomeLock::SetState(EState::ChallengesProgress);
  if (UiPager* pager = view.pyramidBoardPager.Get()) pager->DisableInput();
  Object& unlocked = page->At("root/unlocked");
  unlocked.SetActive(true);
  Object& pyramid = unlocked.At("pyramid");
  Object& previous = Cell(pyramid, currentChallenge - 1);
  Object& current = Cell(pyramid, currentChallenge);
  // Sets the page back to how it looked before the win, so that the flip and the marker have a
  // change to show.
  SetCellDone(previous, false);
  current.At("current").SetActive(false);
  Object& pointer = unlocked.At("pointer");
  pointer.SetActive(true);
  PlacePointer(pointer, previous);
  FlipCell(previous);
  co_await Seconds(kPointerMoveAt);
  if (!page) co_return;
  ShowWith(current.At("current"), 1, kPointerMoveTime);
  // The same anchor and lift as in PlacePointer, so the pointer comes to rest where a direct
  // placement would put it.
  glm::vec3 to = current.At("undone/level_number").transform().WorldPosition() + glm::vec3(0, kPointerLift, 0);
  TweenEx::Move(pointer, pointer.transform().WorldPosition(), to, kPointerMoveTime).Ease(Ease::InOutSine);
  co_await Seconds(kPointerMoveTime);
  // Asked for again instead of kept from above, since the pager may have gone during the waits.
  if (UiPager* pager = view.pyramidBoardPager.Get()) pager->EnableInput();
  HomeLock::SetReadyIf(EState::ChallengesProgress);
}

Routine ChallengeRewards::Wave(Ref<Object> held) {
  for (const auto& row : kWaveRows) {
    // Once per row is enough: control is given up only at the wait that ends each row.
    if (!held) co_return;
    for (int k : row) {
      // Zeros only pad the shorter rows of the table.
      if (k == 0) continue;
      Object& cell = Cell(*held, k);
      glm::vec3 scale = cell.transform().LocalScale();
      // Two yoyo passes take the cell up and back to the scale it had, 1 to 1.2 to 1. Rows
      // overlap, as a cell needs 0.5 s and the next row starts after 0.3 s.
      Engine::Current().tweens().Scale(cell, scale * kWaveGrow, kWaveTime).Ease(Ease::InQuart).Loops(2, LoopType::Yoyo);
    }
    co_await Seconds(kWaveStep);
  }
}

// Everything was credited when the screen started: leaving during the show loses nothing.
Routine ChallengeRewards::ShowPyramidProgressAndGiveRewardAnim(std::string location, int setToShow) {
  Ref<Object> page(view.CurrentPyramid());
  if (!page) co_return;
  // The name chooses the show further down: "box" opens a box, and any other name is taken as a
  // pet's.
  std::string reward = GameData::GetChallengeSetRewardName(Location::FromName(location), setToShow);
  HomeLock::SetState(EState::ChallengesProgress);
  if (UiPager* pager = view.pyramidBoardPager.Get()) pager->DisableInput();
  Object& root = page->At("root");
  for (const char* part : {"completed", "effects", "locked"}) root.At(part).SetActive(false);
  Object& unlocked = root.At("unlocked");
  unlocked.SetActive(true);
  if (SpriteRenderer* icon = unlocked.At("reward/icon").Get<SpriteRenderer>())
    icon->SetSprite(ChallengeView::kRewardsAtlas, reward);
  Object& pyramid = unlocked.At("pyramid");
  for (int k = 1; k <= kCells; ++k) {
    // All cells but the last are set done; the last stays undone for FlipCell to turn.
    SetCellDone(Cell(pyramid, k), k < kCells);
    Cell(pyramid, k).At("current").SetActive(false);
  }
  Object& pointer = unlocked.At("pointer");
  pointer.SetActive(true);
  PlacePointer(pointer, Cell(pyramid, kCells));
  FlipCell(Cell(pyramid, kCells));
  co_await Seconds(kPointerMoveAt);
  if (!page) co_return;
  TweenEx::AlphaTree(pointer, 1, 0, kPointerFade);
  co_await Seconds(kPointerFade);
  if (!page) co_return;
  pointer.SetActive(false);
  if (Dashboard* overlay = view.Overlay()) overlay->HideAllDashboardUIComponents();
  co_await Seconds(kBeforeWave);
  if (!page) co_return;
  // Runs beside this routine, which times itself by kAfterWave and does not wait for the wave's
  // end.
  view.StartRoutine(Wave(Ref<Object>(pyramid)));
  co_await Seconds(kAfterWave);
  if (!page) co_return;
  if (reward != "box")
    co_await PresentPet(page, reward);
  else
    co_await PresentBox(page);
  if (!page) co_return;
  co_await Stamp(page);
  // A first pet ends the show here: the pager and the lock are freed and the board stays on this
  // page, with no move to the next set.
  if (isFirstPetUnlock) {
    if (UiPager* pager = view.pyramidBoardPager.Get()) pager->EnableInput();
    HomeLock::Ready();
    co_return;
  }
  co_await MoveToNextSet();
}

// Shows the pet in the congratulations window, waits for the collect button and sends the icon to
// the pet slot. With no window it returns at once, and the caller goes on to the stamp.
Routine ChallengeRewards::PresentPet(Ref<Object> held, std::string pet) {
  Ref<WindowBaseOld> window = view.congratulationsWindow;
  if (!window || !held) co_return;
  Object& page = *held;
  SoundController* sound = SoundController::Instance();
  // Paused until the collect button appears, where ResumeMusic is the other half of the pair.
  if (sound) sound->PauseMusic(true);
  Ref<ChallengeView> screen(view);
  Engine::Current().tweens().Call(view.object(), kMusicPause, [screen] {
    if (screen) UiSound::Play(screen->sfxCongratulations);
  });
  TweenEx::AlphaTree(page.At("root/unlocked/reward/text"), 1, 0, kTextFade);
  Object* title = view.challengesPyramidBoard ? view.challengesPyramidBoard->Find("title") : nullptr;
  if (title) TweenEx::AlphaTree(*title, 1, 0, kTextFade);
  Object& root = window->Root();
  // The window is used again for later pets, so what the last show revealed is hidden first.
  for (const char* part : {"title", "banner", "particles/star_burst", "particles/confetti", "particles/fireworks",
                           "particles/glow_1", "particles/glow_2"})
    root.At(part).SetActive(false);
  Object& unscaled = window->object().At("unscaled_root");
  Object& collect = unscaled.At("collect_button");
  // Kept hidden until the show has run, so that it cannot be pressed early.
  collect.SetActive(false);
  window->ShowWindow();

  // The board's icon flies to the middle of the window and grows there.
  Object& icon = page.At("root/unlocked/reward/icon");
  if (SoftFloat* idle = icon.Get<SoftFloat>()) idle->SetEnabled(false);
  // From here the icon belongs to the window's tree and no longer to the page, so this routine has
  // to settle its end: the slot takes it or it is destroyed.
  icon.SetParent(&unscaled, true);
  if (SpriteRenderer* sprite = icon.Get<SpriteRenderer>()) sprite->order = kIconOrder;
  Ref<Object> flying(icon);
  TweenEx::Move(icon, icon.transform().WorldPosition(), glm::vec3(0), kIconFlight).Ease(Ease::OutBack);
  TweenEx::Scale(icon, icon.transform().LocalScale(), icon.transform().LocalScale() * kIconGrowth, kIconFlight)
      .Ease(Ease::OutBack);
  co_await Seconds(kBurstAfter);
  if (!window) co_return;
  root.At("particles/star_burst").SetActive(true);
  co_await Seconds(kTitleAfter);
  if (!window) co_return;
  PopIn(root.At("title"), 1);
  if (Object* shade = root.At("title").Find("shade")) PopIn(*shade, 0.5f);
  Object& banner = root.At("banner");
  if (LocalizedLabel* text = banner.At("text").GetInChildren<LocalizedLabel>(true))
    text->SetKey("pet_" + pet + "_unlocked");
  PopIn(banner, 1);
  root.At("particles/confetti").SetActive(true);
  root.At("particles/fireworks").SetActive(true);
  for (const char* name : {"particles/glow_1", "particles/glow_2"}) {
    Object& glow = root.At(name);
    // The glow's own float stays off while the tweens place, grow and dim it, and is switched on
    // after 1 s, when the longest of them has ended.
    if (SoftFloat* idle = glow.Get<SoftFloat>()) idle->SetEnabled(false);
    glow.SetActive(true);
    glow.transform().SetWorldPosition({0, kGlowLift, 0});
    TweenEx::Scale(glow, glm::vec3(0), glm::vec3(kGlowScale, kGlowScale, 1), kGlowGrowTime).Ease(Ease::OutBack);
    Ref<Object> shining(glow);
    TweenEx::AlphaTree(glow, 1, kGlowRest, 1);
    Engine::Current().tweens().Call(glow, 1, [shining] {
      if (shining)
        if (SoftFloat* idle = shining->Get<SoftFloat>()) idle->SetEnabled(true);
    });
  }
  co_await Seconds(kCollectAfter);
  if (!window) co_return;
  if (sound) sound->ResumeMusic(true);
  // Shared by the button's handler and the wait, so the flag lives as long as either of them holds
  // it.
  auto collected = std::make_shared<bool>(false);
  view.FadeIn(collect, kCollectFadeIn);
  ButtonStandard::Rebind(&collect, view, [collected] { *collected = true; });
  // There is no time limit: the show stands still until the player presses.
  co_await Until([collected] { return *collected; });
  if (!window) co_return;

  if (title) TweenEx::AlphaTree(*title, 0, 1, kTextFade);
  view.FadeOut(collect, kCollectFadeOut);
  window->CloseWindow();
  // The pet flies on into the overlay's pet slot; a first pet makes the slot appear with it.
  Dashboard* overlay = view.Overlay();
  PetSlot* slot = overlay ? overlay->GetPetSlot() : nullptr;
  // Tested because the wait for the press can be long and the icon may have gone with its window.
  if (flying) {
    if (slot)
      slot->GrabPet(*flying, kSlotGrabDelay, isFirstPetUnlock);
    else
      Destroy(*flying);
  }
  // The whole overlay was hidden before the wave; only the pet group is asked back here, for the
  // pet's arrival.
  if (DashboardController* groups = view.Groups()) groups->ShowUIComponents({ChallengeView::kPetGroup});
  co_await Seconds(kBeforeStamp);
}

Routine ChallengeRewards::PresentBox(Ref<Object> held) {
  if (!held) co_return;
  Object& page = *held;
  view.FadeOut(page.At("root/unlocked/reward"), kBoxFade);
  Object& place = page.At("root/unlocked/reward_container");
  place.SetActive(true);
  co_await Seconds(kBeforeBox);
  if (!held) co_return;
  // Filled from the items that CheckForChallengesRewards has already credited.
  RewardContainer* box = InventoryView::CreateRewardContainer(ERewardContainerType::Box_1, kBoxVersion, rewards);
  if (box) {
    box->object().SetParent(&held->At("root/unlocked/reward_container"), false);
    co_await InventoryView::AddRewardsToInventory(Ref<RewardContainer>(*box), EInventoryEvent::None);
  }
  // Cleared whether or not a box could be made, so that these items do not turn up in a later one.
  rewards.clear();
}

Routine ChallengeRewards::Stamp(Ref<Object> held) {
  if (!held) co_return;
  Object& stamp = held->At("root/unlocked/stamp");
  // The resting scale is read before the tween changes it. A stamp that rests at 1 starts at 5 and
  // shrinks to 1.
  glm::vec3 scale = stamp.transform().LocalScale();
  ShowWith(stamp, 1, kStampFade);
  Ref<ChallengeView> screen(view);
  // The sound hangs on the tween's end, so it is heard as the stamp lands; the Ref covers a screen
  // closed before that.
  TweenEx::Scale(stamp, scale * kStampGrowth, scale, kStampTime).Ease(Ease::InCubic).OnComplete([screen] {
    if (SoundController* sound = SoundController::Instance(); sound && screen)
      sound->PlaySound(screen->sfxStamp, kStampVolume);
  });
  // Covers the fall of 0.5 s and a rest of 1 s, so the page does not turn until 1.5 s after the
  // stamp starts.
  co_await Seconds(kStampTime + kAfterStamp);
}

Routine ChallengeRewards::MoveToNextSet() {
  UiPager* pager = view.pyramidBoardPager.Get();
  if (pager) pager->SetPage(pager->CurrentPage() + 1, false, true);
  // Asked for after SetPage: before it, this would still be the finished set's page.
  Ref<Object> next(view.CurrentPyramid());
  // Only a page that shows as locked plays the change from its "previous" label to the unlock
  // button; otherwise input comes back at once.
  if (next && next->At("root/locked").ActiveSelf()) {
    Object& button = next->At("root/locked/button");
    Object& previous = next->At("root/locked/previous");
    button.SetActive(false);
    previous.SetActive(true);
    co_await Seconds(kPreviousShown);
    if (!next) co_return;
    TweenEx::AlphaTree(previous, 1, 0, kPreviousFade);
    co_await Seconds(kPreviousShown);
    if (!next) co_return;
    previous.SetActive(false);
    view.FadeIn(button, kUnlockFadeIn);
  }
  if (UiPager* still = view.pyramidBoardPager.Get()) still->EnableInput();
  HomeLock::Ready();
}

// Null when the thumbnail or its button is not there; callers test for it.
Object* ChallengeRewards::GetNewYorkUnlockButtonForTutorial() const {
  Object* thumbnail = view.FindChallengesSetLocationGO(kFirstLocation);
  return thumbnail ? thumbnail->Find("content/available/locked/button") : nullptr;
}

void ChallengeRewards::RegisterLesson(ChallengeView& view) {
  Tutorial* tutorial = Tutorial::Instance();
  if (!tutorial) return;
  Ref<ChallengeView> screen(view);
  tutorial->RegisterStep(
      Tutorial::EStep::UnlockChallenges_2,
      {[screen](Tutorial& t) {
         t.ShowText(kLessonText, "tutorial_unlock_challenges_2",
                    &Engine::Current().scenes().templates().Get(kLessonFrame));
         t.nextStep = Tutorial::EStep::Finish;
         // Looked up when the step runs, not when it is registered, as the screen may have changed
         // or gone by then. If a part is missing, the text shows without an arrow.
         Object* button = screen ? screen->rewards.GetNewYorkUnlockButtonForTutorial() : nullptr;
         Object* page = screen ? screen->FindChallengesSetLocationGO(kFirstLocation) : nullptr;
         UiSlidePager* pager = screen ? screen->selectorPager.Get() : nullptr;
         if (!button || !page || !pager) return;
         float scale = pager->CentredPageScale();
         // The button's offset is scaled by the size the page will rest at: a button 2 units from
         // the page's middle counts as 1 at scale 0.5.
         glm::vec3 at = page->transform().WorldPosition() + button->transform().LocalPosition() * scale;
         // Half the button, scaled with the page, plus half the arrow, which is not scaled: 1.9 +
         // 0.75 = 2.65 at full size, and 0.95 + 0.75 = 1.7 at scale 0.5.
         t.ShowArrow(at * glm::vec3(1, 1, 0), kLessonArrowAngle, kButtonHalfWidth * scale + kArrowHalfLength);
         if (ButtonStandard* press = button->Get<ButtonStandard>()) t.WhitelistButton(*press);
       },
       {}});
}

// The lesson needs New York's first set still to buy, on a thumbnail that shows: the selector turns to
// it at once. A set already bought ends the lesson unseen; a New York not yet reached keeps it for later.
// Like every lesson it is stored as it starts, so one cut short is not shown again.
Routine ChallengeRewards::RunChallengeTutorialIfNeeded() {
  PlayerState& profile = Player::State();
  if (profile.IsTutorialCompleted(ETutorial::UnlockChallenges_2)) co_return;
  const ChallengesSetState* record = profile.Challenges().GetChallengesSetState(kFirstLocation);
  if (record && (record->isSetUnlocked || record->challengesCompleted > 0)) {
    profile.CompleteTutorial(ETutorial::UnlockChallenges_2);
    co_return;
  }
  Object* button = GetNewYorkUnlockButtonForTutorial();
  UiSlidePager* pager = view.selectorPager.Get();
  // Leaves without marking the lesson complete, so it can still come at a later call.
  if (!record || !button || !pager || view.IsBoardShown()) co_return;
  HomeLock::Assert({EState::MoveToChallenges});
  HomeLock::SetState(EState::UnlockChallengesTutorial2);
  // The index counts from 0 and the pager's pages from 1, so index 0 turns to page 1.
  pager->SetPage(view.FindIndexOfLocationGO(kFirstLocation) + 1, true, true);
  // Shown at once, not faded in, so that the lesson points at a button that takes the press.
  Object& thumbnail = *view.FindChallengesSetLocationGO(kFirstLocation);
  thumbnail.At("content/available/locked").SetActive(true);
  view.FadeIn(*button, 0);
  if (ButtonStandard* press = button->Get<ButtonStandard>()) press->SetEnabled(true);
  Ref<ChallengeView> screen(view);
  // For the lesson the press passes true; the plain handler with false is bound again once the
  // lesson is over.
  ButtonStandard::Rebind(button, view, [screen] {
    if (screen) screen->unlocks.UnlockChallengeSetInSelector(kFirstLocation, true);
  });
  if (Tutorial* tutorial = Tutorial::Instance()) {
    tutorial->RunStep(Tutorial::EStep::UnlockChallenges_2);
    profile.CompleteTutorial(ETutorial::UnlockChallenges_2);
    co_await NextFrame();
    // Held still while the lesson's arrow points at the button; Unpause below is the other half
    // and runs after the lesson's end.
    if (UiSlidePager* still = view.selectorPager.Get()) still->Pause();
    co_await Until([] { return !TutorialActive(); });
  }
  // Found anew, because the thumbnail may have gone while the lesson ran.
  if (Object* still = GetNewYorkUnlockButtonForTutorial())
    ButtonStandard::Rebind(still, view, [screen] {
      if (screen) screen->unlocks.UnlockChallengeSetInSelector(kFirstLocation, false);
    });
  if (UiSlidePager* still = view.selectorPager.Get()) still->Unpause();
  // Releases the lock only if it is still the lesson's, so an unlock started by the press keeps a
  // state of its own.
  HomeLock::SetReadyIf(EState::UnlockChallengesTutorial2);
}

}  // namespace ambrel
