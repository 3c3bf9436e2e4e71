/*
 * Plays the end screens once the result is known, then leaves for the house scene. Start hooks Run
 * into LevelEnd::levelEndSequence, and Run follows summary.won. A loss may bring a consolation
 * prize; a win shows the congratulations, a suitcase of rewards, pets and trophies, and waits for
 * the claim. The click handler and the waiting coroutine meet in collectRewardsButtonClicked. The
 * panel's coins and the win's star were credited by LevelEnd beforehand, so their flights are
 * show, while the consolation prize and the small event's tokens are written from here.
 */
#include "level_end/level_end_sequence.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>

#include "app/asset_bundle_loader.h"
#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/camera_aspect.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/scene_controller.h"
#include "app/sound_controller.h"
#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "engine/clip.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/text_renderer.h"
#include "level_end/challenge_windows.h"
#include "level_end/level_end.h"
#include "level_end/level_end_trophies.h"
#include "level_end/level_pets.h"
#include "level_end/small_event_claim.h"
#include "level_end/table_coin_stage.h"
#include "rewards/coin_counter.h"
#include "rewards/collectables_container.h"
#include "services/analytics.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "state/names.h"
#include "state/player.h"
#include "state/saturating.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(LevelEndSequence);
AMBREL_HANDLER(LevelEndSequence, CollectRewardsButtonClicked);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }
GlobalState& Global() { return Player::State().Global(); }

constexpr float kPile = 1.5f, kPause = 1.0f;
constexpr float kPanelFade = 0.1f, kTextIn = 0.5f, kWindowDelay = 1.0f, kStarPulse = 1.025f, kStarPulseSeconds = 1.5f;
constexpr float kButtonFade = 0.5f;
constexpr float kSuitcaseFly = 1.0f, kSuitcaseTurn = 0.7f, kSuitcaseGrow = 0.8f, kSuitcaseStartScale = 0.2f;
constexpr float kSuitcaseOpenAt = 0.5f, kSuitcaseSwing = 4.0f;
constexpr float kCoinsBelowItem = 1.75f, kCoinFlightDelay = 1.0f, kItemFade = 0.25f;
// The star is removed at 1.2 seconds, just before its flight of 1.25 ends, and the counter starts
// rolling at that moment. This has to stay below kRest, after which Run hides the groups again.
constexpr float kStarFlight = 1.25f, kStarLands = 1.2f, kStarSmall = 0.5f;
constexpr float kCongratulationsFade = 1.0f, kSuitcaseDrop = 2.0f, kSuitcaseExit = 0.5f, kRest = 2.0f;
// Looked up by name under the prize's scalable node, for the fade in and again for the fade out. A
// new part has to be listed here to take part in either.
constexpr const char* kPrizeParts[] = {"frame", "ribbon", "glow", "coin", "value", "label"};
// The stage's paper and ribbon are solid from the start of their growth, so that no card shows through them.
constexpr const char* kPrizeStage[] = {"frame", "ribbon"};
constexpr float kItemAngle = -90, kItemGrowth = 1.3f;
constexpr float kCoinsOut = 0.25f, kGlowPeak = 0.8f, kGlowIn = 0.1f, kGlowOut = 1.0f;

// The suitcase's places for one, two or three items, and how far a short number sits lower.
float ItemX(int i, int count) {
  // One item stands at 0, two stand at 0.65 and -0.5. Of three, the first stands at 0.65 and the
  // others share -0.5, where ItemY sets them 1.25 above and below the middle.
  float a = count < 2 ? 0 : 0.65f;
  return count < 3 ? a - 1.15f * static_cast<float>(i) : (i == 0 ? a : a - 1.15f);
}
float ItemY(int i, int count) { return count < 3 ? 0 : (i == 0 ? 0 : i == 1 ? 1.25f : -1.25f); }
float DigitOffset(int quantity) {
  // A quantity of 7 is lowered by 0.75, 45 by 0.4 and 300 by 0.15. From 1000 on there is no shift,
  // as longer numbers share the four-digit entry.
  int digits = quantity < 10 ? 1 : quantity < 100 ? 2 : quantity < 1000 ? 3 : 4;
  constexpr float kOffsets[] = {-0.75f, -0.4f, -0.15f, 0};
  return kOffsets[digits - 1];
}

// Fades and grows the object from nothing over the same half second. OutBack carries it a little
// past full size before it settles.
void ShowWithPop(Object& o) {
  o.SetActive(true);
  TweenEx::AlphaTree(o, 0, 1, kTextIn);
  TweenEx::Scale(o, glm::vec3(0), glm::vec3(1), kTextIn).Ease(Ease::OutBack);
}

}  // namespace

void LevelEndSequence::Fields(FieldVisitor& f) {
  f("level", level);
  f("levelEnd", levelEnd);
  f("collectables", collectables);
  f("coinCounter", coinCounter);
  f("congratulations", congratulations);
  f("starsCounter", starsCounter);
  f("consolationPrize", consolationPrize);
  f("sfxWinSound", sfxWinSound);
  f("congratulationsMusic", congratulationsMusic);
  f("rewardSpritesHolder", rewardSpritesHolder);
  f("cameraObject", cameraObject);
  f("sfxPetDog", sfxPetDog);
  f("sfxPetDolphin", sfxPetDolphin);
}

Object* LevelEndSequence::GetResourceIconGO(EResource type) const {
  // The resource's type picks the folder and its name picks the child. A type without a folder
  // gives null, as does a missing holder, and CreateRewards then adds no icon.
  Object* holder = rewardSpritesHolder.Get();
  if (!holder) return nullptr;
  const char* folder = Resource::IsBooster(type)        ? "root/booster/"
                       : Resource::IsPowerup(type)      ? "root/powerup/"
                       : type == EResource::LevelTicket ? "root/other/"
                                                        : nullptr;
  return folder ? holder->Find(folder + Resource::ToName(type)) : nullptr;
}

// The full scene height gives no lift, 90 percent of it gives 0.4 of kCameraLift, and from 75
// percent down the lift stays at its full value. CollectRewardAndStar uses the same function to
// move the groups, so camera and groups agree.
float LevelEndSequence::CameraLift(float visibleHeight) {
  return std::clamp((1 - visibleHeight / CameraAspect::SceneHeight) * 4, 0.0f, 1.0f) * kCameraLift;
}

// The camera rises for the end screens, which keep to its height as it goes.
void LevelEndSequence::StartCameraOutro() {
  Object* camera = cameraObject.Get();
  if (!camera) return;
  // Stays up until the move is complete; PetPresentations waits for that before it shows a pet.
  // Without a camera the method returns earlier and the flag is not raised, so that wait is not
  // held up.
  cameraIsInOutro = true;
  glm::vec3 end =
      camera->transform().WorldPosition() + glm::vec3(0, CameraLift(CameraAspect::VisibleSceneHeightNow()), 0);
  Tw().Move(*camera, end, zoomOutLenght).Ease(Ease::InOutCubic).OnComplete([this] { cameraIsInOutro = false; });
}

// Shows the stars the player has at the start. Run is installed just where no sequence has been
// set yet, so one that was set earlier is kept.
void LevelEndSequence::Start() {
  if (RollingCounter* stars = starsCounter.Get()) stars->SetStartingValue(Global().TotalStars(), 0, "");
  if (LevelEnd* end = levelEnd.Get())
    if (!end->levelEndSequence) end->levelEndSequence = [this] { StartRoutine(Run()); };
}

// Rounds down to a whole step but pays at least one: two and a half steps pay two, half a step
// pays one. Zero or less pays nothing, and Run then skips the prize.
int LevelEndSequence::ConsolationPrize(int streakCoins) {
  if (streakCoins <= 0) return 0;
  return std::max(kPrizeStep, streakCoins / kPrizeStep * kPrizeStep);
}

// The flag turns repeated presses away and also releases CollectRewardAndStar, which waits for it.
// The button is switched off once its fade is over.
void LevelEndSequence::CollectRewardsButtonClicked() {
  if (collectRewardsButtonClicked) return;
  collectRewardsButtonClicked = true;
  if (Object* button = congratulations ? congratulations->Find("button_claim") : nullptr) {
    TweenEx::AlphaTree(*button, 1, 0, kButtonFade);
    // The callback runs after the fade, when the button may be gone, so it holds a Ref and checks
    // it.
    Ref<Object> ref = *button;
    Tw().Call(object(), kButtonFade, [ref] {
      if (Object* b = ref.Get()) b->SetActive(false);
    });
  }
}

void LevelEndSequence::PayConsolationPrize(int amount) {
  // Pending before credited, so that the counter waits for the coins.
  CoinCounter::AddPendingCoins(amount);
  Player::State().AddEarnedCoins(amount);
  Analytics::ResourceEvent(EResource::Coins, amount, "consolation_prize", level->summary.levelId);
}

// One run per component, since a second call ends at once. The loss path returns early; the win
// path goes from the trophy through the congratulations and presentations to the claim. The three
// flags are taken at the start, so the waits cannot change which path is followed.
Routine LevelEndSequence::Run() {
  if (running) co_return;
  running = true;
  const bool won = level->summary.won;
  const bool challengeLevel = level->IsChallengeLevel();
  const bool storyLevel = !challengeLevel;

  // The first lesson plays without the coin counter; the ending shows it again.
  if (level->tutorialStep == TutorialBase::EStep::Tutorial_1)
    if (CoinCounter* counter = coinCounter.Get()) counter->object().SetActive(true);
  if (!won) {
    ChallengeWindows* windows = levelEnd ? levelEnd->challengeWindows.Get() : nullptr;
    // A lost challenge with an empty table is one whose goal was missed, and that case gets the
    // fail window before anything else.
    if (challengeLevel && windows && level->base.tableCards.Count() == 0) co_await windows->ShowChallengesFailWindow();
    if (int prize = ConsolationPrize(level->table.consolationPrize); prize > 0) {
      // The prize and the dog's reward are credited before the show, which then just presents
      // amounts that are already the player's.
      PayConsolationPrize(prize);
      LevelPets* pets = levelEnd ? levelEnd->pets.Get() : nullptr;
      if (pets && levelEnd->events.IsFedPet("dog")) {
        // FinishLevel has normally drawn the reward. After LevelEnd::Exit, which skips that draw,
        // the list can still be empty, and the reward is drawn here.
        if (pets->petRewardResources.empty()) pets->petRewardResources.push_back(pets->DrawDogReward());
        Game::AddResourceToPlayerState(pets->petRewardResources.front(), "pet_" + levelEnd->events.petId,
                                       level->summary.levelId, false);
      }
      co_await ShowConsolationPrize(prize);
    }
    StartCameraOutro();
    co_await Seconds(kPause);
    Return(storyLevel, challengeLevel, won);
    co_return;
  }

  LevelEndTrophies* trophies = levelEnd ? levelEnd->trophies.Get() : nullptr;
  if (trophies && levelEnd->events.IsThisTrophyActive("new_year")) {
    // Plays while the panel is still in view, and the panel's group is hidden afterwards. levelEnd
    // is tested again because it may be gone after the wait.
    co_await trophies->ExecuteNewYear();
    if (levelEnd) levelEnd->HideGroups({"$top_collectables_container"});
  }
  StartCameraOutro();
  // The win path needs congratulations to be set. This reference is used across the waits below,
  // so the object has to live until the scene changes.
  Object& screen = *congratulations;
  screen.SetActive(true);
  // The table is done: its waste pile gives way to the claim button, which stands where it lay.
  for (Card* card : level->table.waste.Cards()) TweenEx::AlphaTree(card->object(), 1, 0, kTextIn);
  if (CollectablesContainer* panel = collectables.Get()) {
    TweenEx::AlphaTree(panel->object(), 1, 0, kPanelFade);
    Object* from = panel->object().Find("container_sprite");
    // The routine is started, not awaited. CreateRewards looks for the suitcase by name right
    // afterwards, so the routine must have made it before its first wait; without a panel there is
    // no suitcase, and CreateRewards returns.
    StartRoutine(ShowLaggugeFly((from ? *from : panel->object()).transform().WorldPosition()));
  }
  CreateRewards();
  Object& window = screen.At("normal/window");
  // A fade of zero length hides the window at once, so it cannot be seen before its delayed
  // entrance.
  TweenEx::AlphaTree(window, 0, 0, 0);
  SoundController* sound = SoundController::Instance();
  if (sound) sound->PauseMusic(true);
  UiSound::Play(sfxWinSound);
  for (const char* effect : {"particle_confetti", "particle_balloon_congratulation_screen"})
    if (Object* o = screen.Find(effect)) o->SetActive(true);
  if (challengeLevel) {
    ShowWithPop(screen.At("challenges/congratulation_text"));
  } else {
    ShowWithPop(screen.At("normal/congratulation_text"));
    window.SetActive(false);
    // The delayed steps hold a Ref to the window and look the star up again, since either can be
    // gone by the time they run.
    Ref<Object> windowRef = window;
    Tw().Call(screen, kWindowDelay, [windowRef] {
      Object* w = windowRef.Get();
      if (!w) return;
      w->SetActive(true);
      TweenEx::AlphaTree(*w, 0, 1, kTextIn);
      Object& star = w->At("star");
      // The pulse begins when the pop-in is done, because both drive the star's scale. It has no
      // end of its own; CollectRewardAndStar kills it before the star flies.
      TweenEx::Scale(star, glm::vec3(0), glm::vec3(1), kTextIn).Ease(Ease::OutBack).OnComplete([windowRef] {
        if (Object* w = windowRef.Get())
          Tw().Scale(w->At("star"), glm::vec3(kStarPulse), kStarPulseSeconds)
              .Ease(Ease::InOutSine)
              .Loops(-1, LoopType::Yoyo);
      });
    });
  }
  co_await Seconds(kPause);
  PlayCongratulations();
  co_await Seconds(kPause);
  co_await PetPresentations();

  // The button appears after the presentations, so the rewards cannot be claimed while a pet or
  // trophy is still showing what it brings.
  Object& claim = screen.At("button_claim");
  claim.SetActive(true);
  claim.Need<ButtonStandard>().onClick.Add(*this, [this] {
    CollectRewardsButtonClicked();
    if (LevelPets* pets = levelEnd ? levelEnd->pets.Get() : nullptr) pets->StartRoutine(pets->HidePetGOFade());
  });
  TweenEx::AlphaTree(claim, 0, 1, kButtonFade);
  // Returns after the claim, once the flights have had their time and the small event's show has
  // reported its end.
  co_await CollectRewardAndStar(storyLevel);
  if (levelEnd) levelEnd->HideAllGroups();
  co_await Seconds(kPause);
  Return(storyLevel, challengeLevel, won);
}

// The season's trophy and the fed pet show what they bring before the claim.
Routine LevelEndSequence::PetPresentations() {
  // The presentations are awaited one after another, so they do not overlap: farmers market, dog,
  // dolphin, St Patrick's, casino. Without a LevelEnd there are no events to read and the routine
  // ends at once.
  if (!levelEnd) co_return;
  const LevelEventFlags& events = levelEnd->events;
  LevelEndTrophies* trophies = levelEnd->trophies.Get();
  if (trophies && events.IsThisTrophyActive("farmers_market")) co_await trophies->ExecuteFarmersMarket();
  LevelPets* pets = levelEnd->pets.Get();
  auto appear = [](const std::string& sound) {
    if (SoundController* s = SoundController::Instance()) s->PlaySound(sound);
  };
  if (pets && events.IsFedPet("dog")) {
    // The pet waits for the camera to settle, so that it does not fade in while the view is still
    // moving.
    co_await Until([this] { return !cameraIsInOutro; });
    appear(sfxPetDog);
    co_await pets->ShowPetGOFade();
    co_await pets->ShowPetBonus(EPet::Dog, EPetStep::None);
  }
  // This is the dolphin that draws for the small event. One that draws for the collection event
  // appears earlier, in LevelEnd::DolphinAppearance, and uses a different step.
  if (pets && events.isSmallEventDrawnByDolphin && events.IsFedPet("dolphin")) {
    co_await Until([this] { return !cameraIsInOutro; });
    appear(sfxPetDolphin);
    co_await pets->ShowPetGOFade();
    co_await pets->ShowPetBonus(EPet::Dolphin, EPetStep::Step1);
  }
  if (trophies && events.IsThisTrophyActive("st_patricks")) co_await trophies->ExecuteStPatricks();
  if (trophies && events.IsThisTrophyActive("casino")) co_await trophies->ExecuteCasino();
}

// A jingle over the paused music, which comes back a moment later.
void LevelEndSequence::PlayCongratulations() {
  SoundController* sound = SoundController::Instance();
  if (!sound) return;
  AssetBundleLoader* loader = AssetBundleLoader::Instance();
  if (ClipRef clip = loader && !congratulationsMusic.empty()
                         ? loader->LoadAsset(congratulationsMusic, AssetKind::AudioClip).clip
                         : nullptr)
    sound->PlaySound(clip, kJingleVolume);
  // Timed from the start of the jingle and scheduled even when there is no clip to play, so the
  // music that Run paused comes back either way.
  Tw().Call(object(), kMusicBack, [] {
    if (SoundController* s = SoundController::Instance()) s->ResumeMusic(true);
  });
}

// Shows the amount, lets a fed dog add its reward, then sends the coins to the counter. Run has
// credited everything beforehand. Without a prefab the stage is skipped and the coins still fly.
Routine LevelEndSequence::ShowConsolationPrize(int prizeValue) {
  const glm::vec3 origin(0);
  Ref<Object> shown;
  if (Object* prefab = consolationPrize.Get()) {
    Object& prize = Instantiate(*prefab, prefab->Parent());
    prize.transform().SetWorldPosition(origin);
    prize.SetActive(true);
    shown = prize;
    TweenEx::Alpha(prize.At("shade"), 0, kPrizeShade, kPrizeShadeFade);
    Object& scalable = prize.At("scalable");
    scalable.At("value").Need<TextRenderer>().SetText(std::to_string(prizeValue));
    for (const char* part : kPrizeParts) {
      // The stage parts fade in over kPrizeShadeFade, together with the shade, and the others over
      // kPrizeIn, the same time as the growth.
      bool stage = std::ranges::find(kPrizeStage, std::string_view(part)) != std::end(kPrizeStage);
      TweenEx::Alpha(scalable.At(part), 0, 1, stage ? kPrizeShadeFade : kPrizeIn).Ease(Ease::InSine);
    }
    TweenEx::Scale(scalable, glm::vec3(0), glm::vec3(kPrizeScale), kPrizeIn).Ease(Ease::OutBack);
    co_await Seconds(kPrizeShown);
  }
  LevelPets* pets = levelEnd ? levelEnd->pets.Get() : nullptr;
  if (pets && levelEnd->events.IsFedPet("dog")) {
    if (SoundController* s = SoundController::Instance()) s->PlaySound(sfxPetDog);
    co_await pets->ShowPetGOFade();
    co_await pets->ShowPetBonus(EPet::Dog, EPetStep::None);
    // The dog leaves before the stage fades, so both are off the screen when the coins come.
    co_await pets->HidePetGOFade();
    if (Object* prize = shown.Get())
      if (Object* reward = prize->Find("scalable/pet_reward")) TweenEx::AlphaTree(*reward, 1, 0, kPrizeOut);
    // The coins that fly include the dog's: a prize of 100 with 50 coins from the dog sends 150,
    // while the stage's own label still says 100.
    prizeValue += LevelPets::SumCoinsFromResources(pets->petRewardResources);
  }
  if (Object* prize = shown.Get()) {
    Object& scalable = prize->At("scalable");
    for (const char* part : kPrizeParts) TweenEx::Alpha(scalable.At(part), 1, 0, kPrizeOut).Ease(Ease::InSine);
    TweenEx::Alpha(prize->At("shade"), kPrizeShade, 0, kPrizeShadeFade);
    // Removal waits for kPrizeOut, the length of the parts' fade, so they are gone from view
    // before the object is.
    Destroy(*prize, kPrizeOut);
  }
  CoinCounter* counter = coinCounter.Get();
  if (!counter) co_return;
  // The counter's group has to be in view before the coins are made, as they fly to it after the
  // pause.
  if (levelEnd) levelEnd->ShowGroups({kCoinsGroup});
  // The stage said the amount: the coins leave it without a second number.
  counter->GenerateCoins(prizeValue, origin, kPile, kPile, 0, false);
  co_await Seconds(kPause);
  if (CoinCounter* c = coinCounter.Get()) {
    c->FlyToCounter();
    c->HideCoinValue();
  }
  co_await Seconds(kPause);
  if (levelEnd) levelEnd->HideGroups({kCoinsGroup});
}

// Copies the hidden pose of the suitcase and flies the copy from the panel to where the pose
// stands. The pose itself is not moved, as it supplies the final position, rotation and scale.
Routine LevelEndSequence::ShowLaggugeFly(glm::vec3 from) {
  Object& screen = *congratulations;
  Object& pose = screen.At("lagguge");
  Object& suitcase = Instantiate(pose, &screen);
  // The fixed name is how CreateRewards, CollectRewardAndStar and the opening step below find the
  // suitcase, so it must be the same in each of them.
  suitcase.SetName("lagguge_clone");
  suitcase.SetActive(true);
  suitcase.transform().SetWorldPosition(from);
  suitcase.transform().SetLocalScale(glm::vec3(kSuitcaseStartScale));
  suitcase.transform().SetLocalEulerAngles(glm::vec3(0));
  // Read after the copy has been placed, so the curve begins exactly at the panel.
  glm::vec3 start = suitcase.transform().WorldPosition(), end = pose.transform().WorldPosition();
  // It dips below the panel first and swings in to its resting place from the right.
  Tw().Bezier(suitcase, start - glm::vec3(0, kSuitcaseSwing, 0), end + glm::vec3(kSuitcaseSwing, 0, 0), end,
              kSuitcaseFly)
      .Ease(Ease::InOutSine);
  Tw().Rotate(suitcase, pose.transform().LocalEulerAngles(), kSuitcaseTurn);
  Tw().Scale(suitcase, pose.transform().LocalScale(), kSuitcaseGrow).Ease(Ease::InCubic);
  // The case opens halfway through its flight of 1 second. It is looked up again by name, because
  // it may be gone after the wait.
  co_await Seconds(kSuitcaseOpenAt);
  if (Object* s = screen.Find("lagguge_clone"))
    if (auto* clip = s->Get<Clip>()) clip->SetTrigger("Open");
  co_await Seconds(kSuitcaseFly - kSuitcaseOpenAt);
}

// Fills the suitcase with one item for each kind of reward above zero: the coins, the small
// event's tokens and the dog's reward. The items are laid out at the end, when their number is
// known.
void LevelEndSequence::CreateRewards() {
  Object& screen = *congratulations;
  Object* suitcase = screen.Find("lagguge_clone");
  if (!suitcase || !collectables) return;
  Object& parent = suitcase->At("collectables");
  Object& prefab = screen.At("collectables_prefab");
  auto add = [&](int quantity, const std::string& name) -> Object& {
    Object& item = Instantiate(prefab, &parent);
    item.SetActive(true);
    item.SetName(name);
    item.transform().SetLocalScale(item.transform().LocalScale() * kItemGrowth);
    item.At("quantity").Need<TextRenderer>().SetText(std::to_string(quantity));
    return item;
  };
  // The name reward_coins matters later: CollectRewardAndStar finds this item by it to fade it out
  // and to start the coin flight there.
  if (int coins = collectables->GetQuantity(ECollectable::Coins); coins > 0) add(coins, "reward_coins");
  if (collectables->Icon(ECollectable::SmallTokens))
    if (int tokens = collectables->GetQuantity(ECollectable::SmallTokens); tokens > 0) {
      Object& item = add(tokens, "reward_small_event");
      if (auto* icon = item.At("icon").Get<ABSpriteReference>())
        icon->Set(levelEnd ? levelEnd->events.smallEventAtlasAssetName : std::string(), "token");
    }
  // The dog's item comes into view as the dog brings it; its coins have no item of their own.
  if (LevelPets* pets = levelEnd ? levelEnd->pets.Get() : nullptr)
    for (std::size_t i = 0; i < pets->petRewardResources.size(); ++i) {
      const Resource& reward = pets->petRewardResources[i];
      if (reward.Type() == EResource::Coins) continue;
      // Numbered by place in the reward list, counted from 1 with the skipped coins included:
      // coins followed by a booster give reward_pet_2.
      Object& item = add(reward.Quantity(), "reward_pet_" + std::to_string(i + 1));
      Object& icon = item.At("icon");
      // The prefab's own picture is cleared first, or it would show behind the icon that is copied
      // in below it.
      if (auto* ref = icon.Get<ABSpriteReference>()) ref->Unset();
      if (Object* iconTemplate = GetResourceIconGO(reward.Type())) Instantiate(*iconTemplate, &icon).SetActive(true);
      TweenEx::AlphaTree(item, 0, 0, 0);
    }
  // The quantity is read back from each label to find its digits. For 250, 8 and 1 the items land
  // at (0.65, -0.15), (-0.5, 0.5) and (-0.5, -2): the second is 1.25 - 0.75, the third -1.25 -
  // 0.75.
  int count = parent.ChildCount();
  for (int i = 0; i < count; ++i) {
    Object& item = parent.Child(i);
    int quantity = std::atoi(item.At("quantity").Need<TextRenderer>().text.c_str());
    float z = item.transform().LocalPosition().z;
    item.transform().SetLocalPosition({ItemX(i, count), ItemY(i, count) + DigitOffset(quantity), z});
    item.transform().SetLocalEulerAngles({0, 0, kItemAngle});
  }
}

// The suitcase's coins stay behind as it leaves, with a last flash of its glow over them.
void LevelEndSequence::FlashSuitcaseCoins(Object& suitcase) {
  Object* coins = suitcase.Find("coins");
  if (!coins) return;
  if (Object* particles = coins->Find("particles")) particles->SetActive(false);
  Object* glow = coins->Find("glow_final");
  Object* screen = suitcase.Parent();
  // Moved out of the suitcase so that its drop, shrink and fade do not take the coins along. This
  // method therefore has to run before those tweens start.
  coins->SetParent(screen);
  auto& coinsGroup = coins->Add<SortingGroup>();
  coinsGroup.layer = Layer::UI;
  coinsGroup.order = 1;
  TweenEx::AlphaTree(*coins, 1, 0, kCoinsOut);
  if (!glow) return;
  glow->SetParent(screen);
  glow->SetActive(true);
  // Order 2 draws the glow above the coins, which have order 1 in the same layer.
  auto& glowGroup = glow->Add<SortingGroup>();
  glowGroup.layer = Layer::UI;
  glowGroup.order = 2;
  TweenEx::Alpha(*glow, 0, kGlowPeak, kGlowIn);
  Ref<Object> ref = *glow;
  Tw().Call(*glow, kGlowIn, [ref] {
    if (Object* g = ref.Get()) TweenEx::Alpha(*g, kGlowPeak, 0, kGlowOut);
  });
}

Routine LevelEndSequence::CollectRewardAndStar(bool storyLevel) {
  // CommitStoryLevel has already added the win's stars to this total, so the counter is set back
  // by them and rolls up when the star lands. With 41 stars and 1 for the win it shows 40 until
  // then.
  int total = Global().TotalStars();
  if (storyLevel && starsCounter) starsCounter->SetStartingValue(SaturatingSub(total, GameData::StarsForWin), 0, "");
  Object& screen = *congratulations;
  // The counter is prepared before this wait, the groups after it; nothing below happens until the
  // player claims.
  co_await Until([this] { return collectRewardsButtonClicked; });

  DashboardController* groups = levelEnd ? levelEnd->Groups() : nullptr;
  // The camera has risen for the end screens: the groups come back where it now sees them.
  float offset = cameraObject ? CameraLift(CameraAspect::VisibleSceneHeightNow()) : 0;
  // Has to happen before the groups are shown, so that they slide to their raised places.
  if (groups && offset != 0) groups->ApplyOffsetToComponents(0, offset);
  std::vector<std::string> hud;
  if (storyLevel) hud.emplace_back(kStarsGroup);
  // Shared with the small event's callback, which may come late, so it cannot be a plain local.
  // StartSmallEventClaim sets it before returning, and the next lines read it to decide whether
  // the event's group is needed.
  auto claimRunning = std::make_shared<bool>(false);
  if (storyLevel) StartSmallEventClaim(claimRunning);
  if (storyLevel && *claimRunning) hud.emplace_back("$left_small_event");

  LevelPets* pets = levelEnd ? levelEnd->pets.Get() : nullptr;
  LevelEndTrophies* trophies = levelEnd ? levelEnd->trophies.Get() : nullptr;
  // Adds up what flies to the counter; nothing is credited here. A panel with 120, a dog with 50
  // and a casino trophy with 30 send 200. New year's coins have no term of their own, since the
  // balloons bring them into the panel.
  int coinsCollected = collectables ? collectables->GetQuantity(ECollectable::Coins) : 0;
  if (pets) coinsCollected += LevelPets::SumCoinsFromResources(pets->petRewardResources);
  if (trophies && levelEnd->events.IsThisTrophyActive("st_patricks"))
    coinsCollected += trophies->StPatricksCoinsToGive();
  if (trophies && levelEnd->events.IsThisTrophyActive("casino")) coinsCollected += trophies->CasinoCoinsToGive();
  if (trophies && levelEnd->events.IsThisTrophyActive("farmers_market"))
    coinsCollected += trophies->FarmersMarketCoins();
  // The counters that the rewards fly to come back, and nothing else.
  if (coinsCollected > 0) hud.emplace_back(kCoinsGroup);
  if (pets && groups && (levelEnd->events.IsFedPet("dog") || (storyLevel && levelEnd->events.IsFedPet("dolphin"))))
    if (Object* figure = pets->PetFigure()) {
      // Takes back the lift just given to all groups, so the pet's figure stays where it was. Its
      // name is listed as well, so that showing the other groups does not hide it.
      groups->ApplyOffsetToComponents(0, -offset, {figure});
      hud.push_back(figure->Name());
    }
  if (groups) groups->ShowUIComponentsTemporarly(hud);
  Object* suitcase = screen.Find("lagguge_clone");
  if (coinsCollected > 0 && coinCounter) {
    Object* item = suitcase ? suitcase->Find("collectables/reward_coins") : nullptr;
    // The coins leave from the suitcase's coin item, or from the world's centre if there is none.
    glm::vec3 at = item ? item->transform().WorldPosition() : glm::vec3(0);
    if (item) TweenEx::AlphaTree(*item, 1, 0, kItemFade);
    coinCounter->GenerateCoins(coinsCollected, at - glm::vec3(0, kCoinsBelowItem, 0), kPile, kPile, 0, false);
    Ref<CoinCounter> counter = coinCounter;
    Tw().Call(object(), kCoinFlightDelay, [counter] {
      if (CoinCounter* c = counter.Get()) c->FlyToCounter();
    });
  }

  if (storyLevel) {
    Object& bkg = screen.At("normal/window/bkg");
    TweenEx::AlphaTree(bkg, 1, 0, kCongratulationsFade);
    Tw().Scale(bkg, glm::vec3(0), kCongratulationsFade);
    Object& star = screen.At("normal/window/star");
    // Ends the endless pulse set up in Run, which would otherwise go on changing the scale while
    // the star shrinks in flight.
    Tw().KillAll(star, false);
    // Where the stars' icon rests once its group has slid back in.
    glm::vec3 target = star.transform().WorldPosition();
    if (Object* icon = starsCounter ? starsCounter->object().Parent()->Find("icon") : nullptr) {
      target = icon->transform().WorldPosition();
      // The group may still be off its place while it slides in, so the icon's present position
      // would be a wrong target. The group's resting position plus the icon's local offset gives
      // the place where it will stop.
      if (groups && groups->GetControlledGameObject(kStarsGroup))
        target = groups->GetObjectWorldDefaultPosition(kStarsGroup) + icon->transform().LocalPosition();
    }
    Tw().Scale(star, glm::vec3(kStarSmall), kStarFlight);
    Tw().Rotate(star, {0, 0, 180}, kStarFlight);
    TweenEx::MoveOnCurve(star, target, kStarFlight);
    Ref<Object> starRef = star;
    Ref<RollingCounter> stars = starsCounter;
    // Both objects are held as Refs, since the call comes 1.2 seconds later. The star vanishes,
    // the icon bounces, and the counter rolls from the lowered value to the real total.
    Tw().Call(object(), kStarLands, [starRef, stars] {
      if (Object* s = starRef.Get()) Destroy(*s);
      if (RollingCounter* c = stars.Get()) {
        Object& icon = c->object().Parent()->At("icon");
        TweenEx::Scale(icon, glm::vec3(1.2f), glm::vec3(1.05f), 0.3f).Ease(Ease::OutBack);
        c->StartRolling(Global().TotalStars(), 0, 0, 0, "");
      }
    });
  }
  if (Object* text = screen.Find(storyLevel ? "normal/congratulation_text" : "challenges/congratulation_text"))
    TweenEx::AlphaTree(*text, 1, 0, kCongratulationsFade);
  // The burst and the shade go with the star and the case: the screen ends on the place, lit again, with the
  // counters that took the rewards. The shade still takes every press.
  for (const char* part : {"rays", "shade"})
    if (Object* o = screen.Find(part))
      if (auto* r = o->Get<Renderable>()) Tw().Alpha(*r, 0, kCongratulationsFade);
  if (suitcase) {
    // The clip is stopped first, so that it cannot keep driving the suitcase's parts during the
    // exit.
    if (auto* clip = suitcase->Get<Clip>()) clip->Stop();
    FlashSuitcaseCoins(*suitcase);
    Tw().MoveAxis(*suitcase, Axis::Y, suitcase->transform().WorldPosition().y - kSuitcaseDrop, kSuitcaseExit);
    Tw().Scale(*suitcase, glm::vec3(0), kSuitcaseExit);
    TweenEx::AlphaTree(*suitcase, 1, 0, kSuitcaseExit);
  }
  // The rest of 2 seconds covers the star's landing, the suitcase's exit and the start of the coin
  // flight. The small event's show may take longer, so its flag is awaited as well.
  co_await Seconds(kRest);
  co_await Until([claimRunning] { return !*claimRunning; });
}

// The small event's tokens go to the event when the reward is claimed. Without a token in the panel the
// suitcase has no slot to show them from: the dolphin's tokens are then written without the show.
void LevelEndSequence::StartSmallEventClaim(const std::shared_ptr<bool>& running) {
  if (!levelEnd || !levelEnd->events.isSmallEventEnabled) return;
  int tokens = collectables && collectables->Icon(ECollectable::SmallTokens)
                   ? collectables->GetQuantity(ECollectable::SmallTokens)
                   : 0;
  // The dolphin's share is not part of the panel's number and is added to it: 4 tokens in the
  // panel and 5 from the dolphin make 9. LevelEnd::FinishLevel puts the same sum into the report.
  int dolphin = levelEnd->events.isSmallEventDrawnByDolphin ? GameData::GetPetBonusValue("dolphin", 0) : 0;
  SmallEventClaim* claim = object().Get<SmallEventClaim>();
  // Without the show the tokens are written directly, and running stays false, so
  // CollectRewardAndStar has nothing to wait for.
  if (tokens <= 0 || !claim) {
    SmallEventClaim::WriteTokens(tokens + dolphin);
    return;
  }
  *running = true;
  // The flag is already up and the callback is attached before the routine starts. An end reported
  // right away is then not missed, which would leave CollectRewardAndStar waiting for good.
  claim->OnSmallEventProgressShown.Subscribe(*this, [running] { *running = false; });
  claim->StartRoutine(claim->CollectTokensForSmallEvent(tokens + dolphin));
}

// The record for the next scene is filled before the change is asked for, so it is ready when that
// scene starts. A challenge passes its set and result, a story level the house options. Without a
// SceneController the request goes to the hook, if one is set.
void LevelEndSequence::Return(bool storyLevel, bool challengeLevel, bool won) {
  HandOver& h = HandOver::Instance();
  if (challengeLevel) h.challengeView = ChallengeViewInitOptions{level->base.themeId, won};
  if (storyLevel) h.house = HouseInitOptions{true};
  if (SceneController* scenes = SceneController::Instance())
    scenes->TryChangeScene(SceneName::House);
  else if (h.hooks.tryChangeScene)
    h.hooks.tryChangeScene({SceneName::House});
}

}  // namespace ambrel
