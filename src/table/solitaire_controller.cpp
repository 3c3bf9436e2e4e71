/*
 * Runs one level from its setup to its final bonuses. Start uses the host and layout given through
 * Setup, or fetches both from the hand-over record, then builds the table and passes on to
 * LevelStart. From there the state held in Table steers Update: each frame it advances the intro,
 * the judge or the shuffler, passes on presses and pays a full bonus meter. The collaborators are
 * built with a reference to this object or its parts and meet through its public members, so a
 * state set by one decides what the next frame does.
 */
#include "table/solitaire_controller.h"

#include <fmt/format.h>

#include "app/asset_references.h"
#include "app/camera_aspect.h"
#include "app/dashboard_controller.h"
#include "app/sound_controller.h"
#include "app/tutorial.h"
#include "engine/collider.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "state/init_options.h"
#include "table/challenge_sequencer.h"
#include "table/level_host.h"
#include "table/level_screen_groups.h"
#include "table/profile_level_host.h"

namespace ambrel {

AMBREL_COMPONENT(SolitaireController);

namespace {

// Where a streak's bonus card appears: at the meter, top right (in the 16:9 band; the meter keeps to the
// top of a taller screen).
constexpr glm::vec3 kSequenceRewardPosition{6.2f, 4.75f, 0};

constexpr const char* kUndoGroup = LevelScreenGroups::kUndoGroup;
constexpr const char* kDeckRestoreGroup = LevelScreenGroups::kDeckRestoreGroup;
constexpr const char* kJokerGroup = "$down_joker";

// StateName indexes this array with the state's number, so the names must keep the order of
// ELevelState. A state added there needs its name here at the same place, or the lookup gives a
// wrong name or reads past the end.
constexpr const char* kStateNames[] = {"None",
                                       "Intro",
                                       "Boosters",
                                       "Ready",
                                       "NoMoreMoves",
                                       "FinalBonuses",
                                       "Finishing",
                                       "Finished",
                                       "Shuffling",
                                       "Powerup",
                                       "QuickShop",
                                       "Obstacle",
                                       "CollectingResources",
                                       "DeckRestoring",
                                       "AttachTokens",
                                       "AwardAction",
                                       "ChallengesQuitWindow",
                                       "Purchase",
                                       "Shop",
                                       "PetAction",
                                       "SnowmanEffect",
                                       "ChallengesTutorial"};

// Copies the pile into plain values in pile order, so the result stays readable after the cards
// move or go. The position is in world space, while the angle is the card's own local one.
std::vector<ProbedCard> Probe(const CardHolder& pile) {
  std::vector<ProbedCard> out;
  for (Card* c : pile.Cards()) {
    auto p = c->object().transform().WorldPosition();
    out.push_back({static_cast<int>(c->Rank()), static_cast<int>(c->Suit()), p.x, p.y,
                   c->object().transform().LocalEulerAngles().z, c->Covered(), static_cast<int>(c->ObstacleType()),
                   static_cast<int>(c->PowerupType()), c->hasToken ? 1 : 0, c->GetCoinsQuantity(), c->isTarget,
                   c->IsHintShown()});
  }
  return out;
}

}  // namespace

// Members are built in the order the header declares them, not the order written here: base has to
// precede table, and access has to precede obstacles. The collaborators receive this object while
// it is still under construction, so their constructors may keep the reference but must not use
// members declared after them.
SolitaireController::SolitaireController()
    : base([this](const std::string& name) -> Card& { return MakeCard(name); }),
      table(base),
      access(*this),
      undo(*this),
      judge(*this),
      moves(*this),
      obstacles(access),
      magnet(*this),
      shuffler(*this),
      restorer(*this),
      start(*this),
      lessons(*this) {}

// Defined here because the header only forward-declares ProfileLevelHost, and the unique_ptr needs
// the full type to delete it.
SolitaireController::~SolitaireController() = default;

// Keeps only the addresses of the host and the layout, so both must outlive the play on this
// table. It has to run before Start, which otherwise turns to the hand-over record.
void SolitaireController::Setup(LevelHost& host, const LayoutData& layoutData, std::string locationName,
                                bool isChallengeLevel) {
  levelHost = &host;
  layout = &layoutData;
  base.themeId = std::move(locationName);
  base.SetRandom(host.random());
  challengeLevel = isChallengeLevel;
}

// The parent object of the cards is created with the first card and shared by the later ones.
Card& SolitaireController::MakeCard(const std::string& name) {
  if (!cardRoot) cardRoot = &CreateObject("CardObjects", &object());
  return Card::Make(*cardRoot, name, *this);
}

bool SolitaireController::SetupFromHandOver() {
  auto& slot = HandOver::Instance().solitaire;
  SolitaireInitOptions options = slot.value_or(SolitaireInitOptions{});
  // The record is used up at once, even if no layout is found below, so a later table cannot start
  // from it again.
  slot.reset();
  const LayoutData* chosen = ProfileLevelHost::ChooseLayout(options);
  if (!chosen) return false;
  // ownHost keeps the host alive, since Setup stores a bare pointer to it. The options were copied
  // out of the record before it was reset.
  ownHost = makeHost ? makeHost(options) : std::make_unique<ProfileLevelHost>(options);
  Setup(*ownHost, *chosen, options.locationName, options.section == ESection::Challenges);
  using Step = TutorialBase::EStep;
  // A layout tried from the editor is no lesson.
  Step step = options.backToEditor ? Step::None : ProfileLevelHost::TutorialStepFor(*chosen);
  // A hidden meter is also never paid out, because Update checks shown before it looks at a full
  // meter.
  if (step == Step::Tutorial_1) bonusMeter.shown = false;
  if (step == Step::Tutorial_1 || step == Step::Tutorial_2) undo.forceDisableUndo = true;
  tutorialStep = step;
  autoplayUsePowerups = options.autoplayUsePowerups;
  autoplayUseDeckRestore = options.autoplayUseDeckRestore;
  activeBoosters = options.activeBoosters;
  backToEditor = options.backToEditor;
  if (backToEditor) editorBoosters = options.activeBoosters;
  // A sequence set here takes precedence in Start over the one in the layout, and shows even when
  // the level is no challenge level.
  if (options.challengeSequenceToAnalyze) challengeSequence = *options.challengeSequenceToAnalyze;
  return true;
}

// The sequence on its panel, sized to the row, ticked off by the challenge. The longest sequence's panel
// still fits between the coin counter and the collectables panel of the head-up bar.
void SolitaireController::ShowChallenge(const std::string& sequence) {
  constexpr float kSymbolScale = 0.46f, kPanelPerUnit = 0.5f, kPanelMargin = 1.3f;
  // The challenge is created before the panel is looked up, so ChallengeActive can answer even on
  // a screen that has no panel.
  challenge = std::make_unique<Challenge>(sequence);
  Scene* scene = object().GetScene();
  Object* panel = scene ? scene->Find("challenge_panel") : nullptr;
  if (!panel) return;
  panel->SetActive(true);
  if (auto* display = panel->GetInChildren<ChallengeSequencer>(true)) {
    // The symbols are created first, because the frame's width is taken from their length: a
    // length of 6 gives 6 * 0.5 + 1.3 = 4.3.
    display->CreateSequence(Challenge::Symbols(sequence), kSymbolScale);
    display->Follow(*challenge);
    if (Object* frame = panel->Find("panel"))
      if (auto* sliced = frame->Get<SlicedSprite>())
        sliced->size.x = display->GetSequenceXLenght() * kPanelPerUnit + kPanelMargin;
  }
}

// The order matters. The host and layout must be known before anything reads them, the lesson's
// hiding uses the step found during setup, and the challenge must exist before the fixed cards are
// forced. If no level is found, levelHost stays null and Update returns at once each frame.
void SolitaireController::Start() {
  Groups();
  if (!levelHost && !SetupFromHandOver()) {
    Log::Error("The table was started without a level");
    return;
  }
  HideForLesson(tutorialStep);
  ShowLocation();
  base.LoadLevelDataFromLayout(*layout);
  if (Tutorial* tutorial = Tutorial::Instance()) {
    lessons.Register(*tutorial);
    // A level opened from the editor registers its lessons like any other, but their steps are
    // held back.
    if (backToEditor) tutorial->SuppressSteps([] { return true; });
  }
  start.ShowTexts();
  if (!challengeSequence.empty())
    ShowChallenge(challengeSequence);
  else if (challengeLevel && !layout->challengeSequence.empty())
    ShowChallenge(layout->challengeSequence);
  // Subscribed before the cards are set up, so a change in the deck's count during the deal
  // already reaches the button.
  table.deck.OnQuantityChange.Subscribe(*this, [this] { RefreshDeckRestoreButton(); });
  undo.OnUndoStepBufferChange.Subscribe(*this, [this] { RefreshUndoButton(); });
  table.DropBottomRow(CameraAspect::BeyondBandNow());
  base.SetupCards();
  base.ForceFixedChallengeCardsIfNeeded(challenge != nullptr);
  start.StartLevel();
}

void SolitaireController::Update(float dt) {
  if (!levelHost) return;
  // The timer is set below zero elsewhere and climbs back to rest at 0: from -0.3, a frame of 0.1
  // brings it to -0.2.
  table.deckClickTimer = std::min(table.deckClickTimer + dt, 0.0f);
  auto& input = Engine::Current().input();
  // A press on a debug button is the debug GUI's: it skips no intro.
  bool pressed = input.PointerDown() && !Renderer::DebugButtonAt(input.PointerScreen());
  switch (State()) {
    case EState::Intro:
      // The intro is advanced before the press is looked at, so its step for this frame is taken
      // even when a tap ends it.
      if (start.UpdateCardsIntro(dt) || pressed) {
        SetState(EState::Ready);
        StartRoutine(start.FinishIntro());
        pressed = false;  // the tap that skips the intro plays nothing
      }
      break;
    case EState::NoMoreMoves: judge.Update(dt); break;
    case EState::Shuffling: shuffler.Update(dt); break;
    case EState::DeckRestoring:
      // Until the restored cards have an intro to play, the state stays DeckRestoring and a press
      // changes nothing here. After that, a press brings the waiting cards into view and frees
      // play at once.
      if (start.IsCardsIntroValid()) {
        bool allIn = start.UpdateCardsIntro(dt);
        if (pressed && !allIn) start.ShowWaitingCards();
        if (pressed || allIn) SetState(EState::Ready);
      }
      break;
    default:
      // Cards dealt again by a shuffle come in whatever the state.
      if (start.IsCardsIntroValid()) start.UpdateCardsIntro(dt);
      break;
  }
  // Runs after the state has been handled, so a press that ended a deck restore in this frame
  // still reaches the card beneath it, unlike the one that skips the intro.
  if (pressed && !Engine::Current().Pointer()) TakePointerPresses();
  if (!isPaused) playTime += dt;
  if (bonusMeter.shown && bonusMeter.IsFull()) PayFullMeter();
}

bool SolitaireController::IsViewReady() const {
  // The host is tested first because host() dereferences the pointer without a check.
  return levelHost && State() == EState::Ready && !host().IsWindowOpen();
}

// Looked up on first need and kept. Without a scene nothing is stored, so a later call tries
// again; callers must be ready for null in either case.
DashboardController* SolitaireController::Groups() {
  if (!screenGroups) {
    if (!object().GetScene()) return nullptr;
    screenGroups = &LevelScreenGroups::Of(*this);
    screenGroups->table = this;
  }
  return screenGroups->Get();
}

// Called on each change of the undo buffer; it sets the slot from the current answer, so repeated
// calls do no more than the last one.
void SolitaireController::RefreshUndoButton() {
  DashboardController* groups = Groups();
  if (!groups) return;
  if (undo.IsUndoAvailable())
    groups->ShowUIComponents({kUndoGroup});
  else
    groups->HideUIComponents({kUndoGroup});
}

void SolitaireController::RefreshDeckRestoreButton() {
  // Taking the cards up for a shuffle empties the deck without running it out.
  if (shuffler.gathering || State() == EState::Shuffling) return;
  // A filled deck hides the slot at once. An empty one goes through a routine, as a restore may
  // still be running and has to finish first.
  if (!table.deck.Empty()) {
    if (DashboardController* groups = Groups()) groups->HideUIComponents({kDeckRestoreGroup});
    return;
  }
  StartRoutine(DeckRestoreButtonRoutine());
}

// The slot comes up once the cards of a running restore are in, unless they filled the deck again; the
// seasonal trophy's free restore then takes the first empty deck of the level.
Routine SolitaireController::DeckRestoreButtonRoutine() {
  co_await Until([this] { return State() != EState::DeckRestoring; });
  // Everything is checked again after the wait, since the deck, the level's end or a new shuffle
  // may have changed matters in the meantime.
  if (!table.deck.Empty() || table.IsEnding() || State() == EState::Shuffling) co_return;
  if (DashboardController* groups = Groups()) groups->ShowUIComponents({kDeckRestoreGroup});
  if (restorer.trophyUseCounter > 0 && !host().DeckRestoringTrophy().empty())
    StartRoutine(restorer.UseDeckRestoringTrophy());
}

// The level's location: its tune and its picture behind the table.
void SolitaireController::ShowLocation() {
  // The location's name is built into the asset names: a themeId of "forest" asks for
  // "music_forest" and "level_bkg_forest". A screen object that is not there is passed over.
  if (SoundController* sound = SoundController::Instance()) sound->PlayMusic("music_" + base.themeId);
  for (auto [path, sprite] : {std::pair{"background/center", "bkg_center"}, std::pair{"background/left", "bkg_left"},
                              std::pair{"background/right", "bkg_right"}})
    if (Object* o = ScreenObject(path)) o->Need<ABSpriteReference>().Set("level_bkg_" + base.themeId, sprite);
}

void SolitaireController::HideForLesson(TutorialBase::EStep step) {
  using Step = TutorialBase::EStep;
  // Later lessons and plain levels keep the whole screen. The second lesson gets the streak meter
  // back, as only the first one takes it away.
  if (step != Step::Tutorial_1 && step != Step::Tutorial_2) return;
  // The coin counter stays: the first win flies its coins into it.
  std::vector<const char*> off{"$top_pause/pause_button", kJokerGroup};
  if (step == Step::Tutorial_1) off.push_back("$top_streak_meter/streak_meter");
  for (const char* path : off)
    if (Object* o = ScreenObject(path)) o->SetActive(false);
  if (DashboardController* groups = Groups(); groups && step == Step::Tutorial_2)
    groups->HideUIComponents({kJokerGroup});
}

// Without the screen's pointer dispatcher (a bare table), the nearest card under a press gets it.
void SolitaireController::TakePointerPresses() {
  // Hits without a card are passed over. The first card found ends the search even if it is
  // inactive, so a press never falls through to a card behind it.
  for (Collider* hit : PointTest(Engine::Current().input().PointerWorld())) {
    if (Card* card = hit->object().Get<Card>()) {
      if (card->object().ActiveInHierarchy()) card->Press();
      return;
    }
  }
}

// A full meter sets off the effects' strikes and flies a bonus card into the deck: a joker while the
// meter holds some, else a random card; its coins are paid when it lands. A meter whose reward an undo
// took back pays nothing.
void SolitaireController::PayFullMeter() {
  bonusMeter.CollectReward();
  // The meter is collected in both cases. Without a reward, this fill only switches the reward
  // back on, so the next full meter pays again.
  if (!bonusMeter.HasStreakReward()) {
    bonusMeter.EnableStreakReward();
    for (auto& rearmed : effects.meterRearmed) rearmed();
    if (State() == EState::Ready) judge.HandleNoMoreMovesAndLevelEnd();
    return;
  }
  for (auto& strike : effects.meterStrikes) strike();
  Card* card = nullptr;
  // The joker is taken off the meter as soon as its card exists, so the next full meter cannot
  // hand out the same one.
  if (bonusMeter.HasJoker()) {
    card = &access.CreateJokerCard();
    bonusMeter.RemoveJoker();
  } else {
    card = &table.AddRandomCardToDeckHolder();
    Log::Info("Adding Bonus card - streak completed");
  }
  // The card may be destroyed while it flies, so the landing callback holds a Ref and tests it
  // before paying, instead of keeping the bare pointer.
  Ref<Card> bonus = *card;
  card->ShowStreakCoins(table.streakReward);
  // The second lesson watches the bonus card on its way.
  float slowdown = host().CurrentTutorialStep() == TutorialBase::EStep::Tutorial2_2 ? 3.0f : 1.0f;
  access.FlyToDeckFrom(
      *card, kSequenceRewardPosition + glm::vec3(0, CameraAspect::BeyondBandNow(), 0),
      [this, bonus] {
        if (bonus) moves.OnBonusCardFlyCompleted(*bonus);
      },
      slowdown);
  host().PlaySound("bonus_card");
  // Play is free again while the card is still in the air. The judge then looks at the table,
  // because the meter may have filled on the last possible move.
  SetState(EState::Ready);
  judge.HandleNoMoreMovesAndLevelEnd();
}

// The piles are emptied before the cards are destroyed, so none is left holding a pointer to a
// dead card. Each card loses its host first, so it cannot call back into the controller while it
// goes. The undo steps are dropped with the cards they were recorded for.
void SolitaireController::DestroyAllCards() {
  for (CardHolder* pile :
       {&table.deck, &table.waste, &base.tableCards, &base.awayCards, &base.fixedDeckCards, &shuffler.shuffledCards})
    pile->Clear();
  for (Card* card : base.allCards) {
    card->SetHost(nullptr);
    Destroy(card->object());
  }
  base.allCards.clear();
  undo.ClearUndo();
}

void SolitaireController::FinishLevelWithRandomStats() {
  if (State() != EState::Ready) return;
  // The loop ends because each move takes the top card off the table pile; a move that left it
  // there would repeat forever.
  while (Card* card = base.tableCards.TopCard()) {
    card->ForceReveal(true);
    moves.MoveTableCardToWasteHolder(*card);
  }
  // Reset after the moves, so whatever they added to the summary does not count. The state turns
  // to FinalBonuses before the host is told to start them.
  summary = LevelSummaryData{};
  judge.HideNoMoreMoves(false);
  SetState(EState::FinalBonuses);
  ++judge.finalBonusesStarted;
  host().StartFinalBonuses();
}

void SolitaireController::CardClicked(Card& card) { moves.CardClicked(card); }

// Spawning runs as a routine of this component, so the reveal returns without waiting for the new
// card.
void SolitaireController::SpawnerRevealed(Card& card) { StartRoutine(obstacles.SpawnNextCard(card)); }

// Cards may make sounds on a table that has no host yet; those are dropped.
void SolitaireController::CardSound(std::string_view name) {
  if (levelHost) levelHost->PlaySound(name);
}

void SolitaireController::LockSound(std::string_view name, float delay) {
  constexpr float kLockVolume = 0.7f, kLockInterval = 1;
  if (!levelHost) return;
  // The name is copied into a string because the view may no longer be valid when the delay has
  // passed. The host is tested only now, so it has to live until the call.
  Engine::Current().tweens().Call(object(), delay, [this, sound = std::string(name)] {
    levelHost->PlaySoundInTime(sound, kLockVolume, kLockInterval);
  });
}

Object* SolitaireController::ScreenObject(std::string_view path) const {
  if (Object* own = object().Find(path)) return own;
  Scene* scene = object().GetScene();
  return scene ? scene->Find(path) : nullptr;
}

// Gives tools a read-only way to the table through the TableProbe interface, without a dependency
// on the controller's own type.
const TableProbe* FindTableProbe() { return Engine::Current().scenes().FindComponent<SolitaireController>(true); }

std::string SolitaireController::StateName() const { return kStateNames[static_cast<int>(State())]; }
std::vector<ProbedCard> SolitaireController::ProbeTable() const { return Probe(base.tableCards); }
std::vector<ProbedCard> SolitaireController::ProbeDeck() const { return Probe(table.deck); }
std::vector<ProbedCard> SolitaireController::ProbeWaste() const { return Probe(table.waste); }
// Answers from the meter itself, whether or not a lesson hides it on the screen.
ProbedMeter SolitaireController::ProbeMeter() const {
  return {bonusMeter.StreakSize(), bonusMeter.Counter(), bonusMeter.Jokers()};
}
std::string SolitaireController::ProbeModifiers() const { return summary.ModifiersText(); }

}  // namespace ambrel
