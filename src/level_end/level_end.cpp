/*
 * Carries a level from its last move to its result: pays the cards left in the deck, asks before
 * giving up, fills the summary, commits progress and coins, and sends the report. A cleared table
 * goes through StartFinalBonuses and AddFinalBonuses, which set the level's state to Finishing;
 * Update sees that state and calls FinishLevel. A give-up reaches FinishLevel from the buttons,
 * while Exit skips the commit. The ended flag, raised by whichever path comes first, stops the
 * others until ResetForNewDeal clears it. Afterwards levelEndSequence starts the end screens,
 * which read the summary and the pet rewards left here.
 */
#include "level_end/level_end.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "app/button_standard.h"
#include "app/dashboard_controller.h"
#include "app/info_dialog.h"
#include "app/input_controller.h"
#include "app/scene_controller.h"
#include "app/sound_controller.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "level_end/challenge_windows.h"
#include "level_end/collection_tokens.h"
#include "level_end/level_end_sequence.h"
#include "level_end/level_end_trophies.h"
#include "level_end/level_pets.h"
#include "level_end/level_screen_host.h"
#include "level_end/pause_menu.h"
#include "rewards/coin_counter.h"
#include "rewards/collectables_container.h"
#include "services/analytics.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/saturating.h"
#include "table/level_screen_groups.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(LevelEnd);
AMBREL_HANDLER(LevelEnd, FinishLevelButton);
AMBREL_HANDLER(LevelEnd, HideQuitMenu);
AMBREL_HANDLER(LevelEnd, Exit);

namespace {

using EState = ELevelState;
Tweens& Tw() { return Engine::Current().tweens(); }
PlayerState& Profile() { return Player::State(); }

// Names under which the dashboard knows these groups. They must match the screen's own names,
// since ShowGroups and HideGroups pass them on unchanged.
constexpr const char* kDeckGroup = "$down_deck";
constexpr const char* kHolderGroup = "$down_holder";
constexpr const char* kPanelGroup = "$top_collectables_container";

// The coins that each source earned, in the order they are reported.
struct CoinSource {
  // A pointer to a summary member lets PayPanelCoins read each source in one loop. A new coin
  // source needs a row in the table below, or its coins are credited without being reported.
  int LevelSummaryData::* amount;
  const char* place;
};
constexpr CoinSource kCoinSources[] = {
    {&LevelSummaryData::cardCoins, "solitaire_coin_cards"},
    {&LevelSummaryData::deckCoins, "solitaire_deck"},
    {&LevelSummaryData::streakCoins, "solitaire_streak"},
    {&LevelSummaryData::superStreakCoins, "solitaire_super_streak"},
};

// Marks the cards that are worth more in two places: two tokens instead of one in
// TokensFromDeckCards, and the higher coin rate in GenerateCoinOnDeckCardDiscard. A change here
// moves both.
bool IsSpecial(const Card& card) {
  return card.Rank() == CardBase::ERank::Joker || card.isMagnetCard || card.isSnowmanCard;
}

}  // namespace

LevelEnd::LevelEnd() = default;
LevelEnd::~LevelEnd() = default;

void LevelEnd::Fields(FieldVisitor& f) {
  f("level", level);
  f("collectables", collectables);
  f("noMoreMovesButton", noMoreMovesButton);
  f("pauseMenu", pauseMenu);
  f("endGameWindow", endGameWindow);
  f("challengeWindows", challengeWindows);
  f("sequence", sequence);
  f("pets", pets);
  f("collectionTokens", collectionTokens);
  f("trophies", trophies);
}

LevelEndSequence* LevelEnd::Sequence() const { return sequence.Get(); }

void LevelEnd::ReadLevelEvents() {
  if (!level) return;
  // The argument is true for a story level and false for a challenge. Both event names are copied
  // into the summary, because the summary is what Report hands on later.
  events = LevelEventFlags::AtLevelStart(!level->IsChallengeLevel());
  level->summary.collectionEventName = events.collectionEventName;
  level->summary.smallEventName = events.smallEventName;
  if (LevelPets* p = pets.Get()) {
    // Drops the reward of an earlier deal. CommitPetAndTrophies credits the front entry, so a
    // leftover would be paid in place of the new one.
    p->petRewardResources.clear();
    p->FindAndAssignPetGO();
    if (!events.isSelectedPetFed) p->StartRoutine(p->HidePetIconGO());
  }
  if (LevelEndTrophies* t = trophies.Get()) t->ResetForNewDeal();
  // The panel counts the small event's tokens too while it runs.
  CollectablesContainer* panel = collectables.Get();
  // A coin icon means that the panel is already set up. Start makes the same test, so whichever of
  // the two runs first decides the panel's kinds, and the small event's slot can come just from
  // here.
  if (!panel || panel->Icon(ECollectable::Coins)) return;
  std::vector<Collectable> kinds{{ECollectable::Coins, "", ""}};
  if (events.isSmallEventEnabled)
    kinds.push_back({ECollectable::SmallTokens, events.smallEventAtlasAssetName, "token"});
  panel->SetupContainer(kinds);
}

void LevelEnd::Awake() {
  // Before the table starts: the level it picks from the hand-over record talks to this screen.
  if (SolitaireController* table = level.Get())
    table->makeHost = [this](const SolitaireInitOptions& options) {
      // The factory reads collectables when it is called, not at Awake. It also captures this, so
      // it must not be called once this component is gone.
      return std::make_unique<LevelScreenHost>(options, Ref<LevelEnd>(this), collectables);
    };
}

// Sets up a panel with coins alone if ReadLevelEvents has not done it yet. Until this has run,
// screenGroups is empty, Groups() returns null, and requests to show or hide groups do nothing.
void LevelEnd::Start() {
  screenGroups = &LevelScreenGroups::Of(*this);
  CollectablesContainer* panel = collectables.Get();
  if (!panel || panel->Icon(ECollectable::Coins)) return;
  const Collectable coins[] = {{ECollectable::Coins, "", ""}};
  panel->SetupContainer(coins);
}

namespace {
// True while the whitelist holds at least one living collider. Entries whose collider is gone do
// not count, so a list of leftovers does not block the pause menu.
bool LessonHoldsInput() {
  const auto& listed = InputController::GetWhitelist();
  return std::any_of(listed.begin(), listed.end(), [](const Ref<Collider>& c) { return c.Get() != nullptr; });
}
}  // namespace

void LevelEnd::Update(float dt) {
  WindowBaseOld* window = endGameWindow.Get();
  // Read once, before the back key is handled. The press that closes the quit window therefore
  // still finds asking true further down and cannot open the pause menu in the same frame.
  bool asking = window && window->IsWindowOpen();
  if (asking && Engine::Current().input().BackPressed()) HideQuitMenu();
  // The menu closes itself on the back key; a closing menu refuses to open again in the same frame.
  // While a lesson holds the input to its own targets, none of the menu's buttons could take a press.
  if (PauseMenu* menu = pauseMenu.Get(); !asking && menu && !menu->IsOpen() && !LessonHoldsInput() &&
                                         Engine::Current().input().BackPressed() && !InfoDialog::Exists())
    menu->ShowPauseMenu();
  // The end of the won path: AddFinalBonuses sets Finishing, and this picks it up on an update.
  // The ended test keeps a state that is still Finishing from committing twice.
  if (!ended && level && level->State() == EState::Finishing) FinishLevel();
}

DashboardController* LevelEnd::Groups() const { return screenGroups ? screenGroups->Get() : nullptr; }

void LevelEnd::HideAllGroups() {
  if (DashboardController* dashboard = Groups()) dashboard->HideAllUIComponents();
}

void LevelEnd::ShowAllGroups() {
  if (DashboardController* dashboard = Groups()) dashboard->ShowAllUIComponents();
}

// Lowers the flags that limit a deal to one ending. returnedToEditor is left alone, so the way
// back to the editor stays a single step even across several deals.
void LevelEnd::ResetForNewDeal() {
  finalBonusesStarted = areDeckCardsDiscarded = ended = isFinishingLevel = false;
  isEventAnimRunning = isDolphinAnimRunning = collectionTokensTutorialRunning = false;
}

// On a story level the first press hides the groups and opens the window, and a press with the
// window open starts FinishLevelRoutine. isFinishingLevel is raised before the routine starts, so
// that further presses during its pause are dropped and it cannot run twice.
void LevelEnd::FinishLevelButton() {
  if (!level || ended || isFinishingLevel || level->State() == EState::Finished) return;
  if (level->IsChallengeLevel()) {
    ChallengeFinishButton();
    return;
  }
  WindowBaseOld* window = endGameWindow.Get();
  // A window still opening or closing ignores every request: the press is dropped, not half-done.
  if (window && !window->IsWindowReady()) return;
  if (DashboardController* dashboard = Groups()) dashboard->HideAllUIComponents();
  level->judge.HideNoMoreMoves(true);
  if (window && window->IsWindowOpen()) {
    isFinishingLevel = true;
    StartRoutine(FinishLevelRoutine(*window));
    return;
  }
  if (window)
    EndGameWindowShow();
  else
    FinishLevel();  // a screen without the question finishes at once
}

// The first press asks through the quit window, the give-up inside it finishes.
void LevelEnd::ChallengeFinishButton() {
  ChallengeWindows* windows = challengeWindows.Get();
  WindowBaseOld* window = windows ? windows->quitWindow.Get() : nullptr;
  // With no quit window there is nothing to ask with, so the press finishes the level at once, as
  // on a story screen without its window.
  if (!window) {
    FinishLevel();
    return;
  }
  if (!window->IsWindowReady()) return;
  level->judge.HideNoMoreMoves(true);
  if (PauseMenu* menu = pauseMenu.Get(); menu && menu->IsOpen()) menu->Close();
  if (window->IsWindowOpen()) {
    isFinishingLevel = true;
    StartRoutine(FinishLevelRoutine(*window));
    return;
  }
  windows->ShowChallengesQuitWindow(false);
}

// The window comes as a Ref by value, because the coroutine outlives the call that started it and
// the window can be destroyed during the waits. A dead Ref ends the second wait and skips the
// close, and the level still finishes.
Routine LevelEnd::FinishLevelRoutine(Ref<WindowBaseOld> window) {
  co_await Seconds(kFinishPause);
  co_await Until([window] { return !window || window->IsWindowReady(); });
  if (WindowBaseOld* w = window.Get()) w->CloseWindow();
  FinishLevel();
}

// Centres a row on x = 0. Three items: 3 / -2 truncates to -1, so they stand at -2.5, 0 and 2.5.
// Four items: -2 gives -5, and the half step of 1.25 moves the row to -3.75, -1.25, 1.25 and 3.75.
// A single item stands at 0.
float LevelEnd::RewardX(int index, int count) {
  float first = static_cast<float>(count / -2) * kRewardSpacing;
  if (count % 2 == 0) first += kRewardSpacing / 2;
  return first + static_cast<float>(index) * kRewardSpacing;
}

// Fills the window with what the panel holds and opens it. The guards come before the first item
// is made, so a refused call leaves no items behind; the pause menu is closed even then. Challenge
// levels are refused because they ask through their own window.
void LevelEnd::ShowQuitMenu(bool showAbortButton) {
  if (PauseMenu* menu = pauseMenu.Get(); menu && menu->IsOpen()) menu->Close();
  WindowBaseOld* window = endGameWindow.Get();
  if (!level || level->IsChallengeLevel() || !window || !window->IsWindowReady() || window->IsWindowOpen()) return;
  Object& w = window->object();
  if (Object* yes = w.Find("root/yes")) yes->SetActive(!showAbortButton);
  if (Object* yes = w.Find("root/yes_abort")) yes->SetActive(showAbortButton);
  Object* holder = w.Find("root/reward_root");
  // Does nothing without the holder or the prefab, so a window that lacks one kind of reward still
  // opens with the other.
  auto addItem = [holder](Object* prefab, const char* textPath, int quantity) {
    if (!holder || !prefab) return;
    Object& item = Instantiate(*prefab, holder);
    item.SetActive(true);
    if (Object* label = item.Find(textPath))
      if (auto* text = label->Get<TextRenderer>()) text->SetText(std::to_string(quantity));
  };
  CollectablesContainer* panel = collectables.Get();
  if (panel && panel->Icon(ECollectable::SmallTokens) && panel->GetQuantity(ECollectable::SmallTokens) > 0)
    addItem(w.Find("root/reward_small_event_prefab"), "panel/quantity", panel->GetQuantity(ECollectable::SmallTokens));
  if (panel && panel->GetQuantity(ECollectable::Coins) > 0)
    addItem(w.Find("root/reward_coins_prefab"), "counter/text", panel->GetQuantity(ECollectable::Coins));
  // Counted after both additions, because RewardX needs the final number to centre the row. The
  // count also picks the text: msg when there is something to lose, msg_no_lost for an empty row.
  int n = holder ? holder->ChildCount() : 0;
  for (int i = 0; i < n; ++i) holder->Child(i).transform().SetLocalPosition(glm::vec3(RewardX(i, n), 0, 0));
  if (Object* msg = w.Find("root/msg")) msg->SetActive(n > 0);
  if (Object* msg = w.Find("root/msg_no_lost")) msg->SetActive(n == 0);
  window->ShowWindow(WindowBaseOld::EOpenEffect::ScaleUp, WindowBaseOld::kShadeAlpha, WindowBaseOld::kShadeFadeIn);
}

void LevelEnd::HideQuitMenu() {
  WindowBaseOld* window = endGameWindow.Get();
  if (!window || !window->IsWindowOpen() || !window->IsWindowReady()) return;
  // The items go after a delay of 0.5 seconds, so that they are still in the window when it starts
  // to close.
  if (Object* holder = window->object().Find("root/reward_root"))
    for (int i = 0; i < holder->ChildCount(); ++i) Destroy(holder->Child(i), kRewardCleanup);
  window->CloseWindow();
  // Once the level has ended (or is ending), nothing judges the table again.
  if (ended || isFinishingLevel || !level) return;
  // Undoes the hiding done by FinishLevelButton before the judge looks at the table again.
  if (DashboardController* dashboard = Groups()) dashboard->ShowAllUIComponents();
  level->judge.HandleNoMoreMovesAndLevelEnd();
}

void LevelEnd::ShowGroups(std::vector<std::string> names) {
  if (DashboardController* dashboard = Groups()) dashboard->ShowUIComponents(names);
}

void LevelEnd::HideGroups(std::vector<std::string> names) {
  if (DashboardController* dashboard = Groups()) dashboard->HideUIComponents(names);
}

void LevelEnd::StartFinalBonuses() {
  // Every won verdict asks, and two power-ups collected last each give one: the deck pays once.
  if (finalBonusesStarted || ended) return;
  finalBonusesStarted = true;
  StartRoutine(AddFinalBonuses());
}

// Keeps a fixed order: wait until cards and panel are at rest, start the token presentation,
// discard the deck, show the dolphin, then ask for the commit. The level must be set, as it is
// used from the first line.
Routine LevelEnd::AddFinalBonuses() {
  SolitaireController& table = *level;
  // Null entries are skipped. DiscardDeckCards kills the tweens of the cards it lifts, so a card
  // still in flight would be cut off midway without this wait.
  auto anyCardMoving = [&table] {
    return std::any_of(table.base.allCards.begin(), table.base.allCards.end(),
                       [](Card* c) { return c && c->IsTweening(); });
  };
  while (anyCardMoving()) co_await Seconds(kTweenPoll);
  co_await Until([this] { return !collectables || collectables->IsReady(); });
  if (DashboardController* dashboard = Groups()) dashboard->HideAllUIComponents();

  bool storyLevel = !table.IsChallengeLevel();
  int tokensFromCards = storyLevel && events.isCollectionEventEnabled ? TokensFromDeckCards() : 0;
  int tokensFromPet = 0;
  if (events.isCollectionEventDrawnByDolphin) {
    tokensFromPet = GameData::GetPetBonusValue("dolphin", 0);
    table.summary.modifiers.push_back("pet_" + events.petId + "_event");
    isDolphinAnimRunning = true;
  }
  // The flag goes up before the routine starts, because DiscardDeckCards receives it as its
  // argument and the wait near the end lasts until it falls. Without tokens or a presenter it
  // stays down and that wait passes at once.
  if ((tokensFromCards > 0 || tokensFromPet > 0) && collectionTokens) {
    isEventAnimRunning = true;
    collectionTokens->StartRoutine(collectionTokens->CollectTokensFromDeckCards(tokensFromCards, tokensFromPet));
  }
  // A challenge pays its deck just when its goal was met as well. For a story level the deck is
  // paid without looking at the table again.
  bool challengeWon = table.IsChallengeLevel() && table.base.tableCards.Count() == 0 && table.challenge &&
                      table.challenge->IsCompleted();
  if (!table.table.deck.Empty() && (storyLevel || challengeWon)) {
    co_await DiscardDeckCards(isEventAnimRunning);
    areDeckCardsDiscarded = true;
  }
  if (events.isCollectionEventDrawnByDolphin) co_await DolphinAppearance();
  co_await Until([this] { return !isEventAnimRunning; });

  if (DashboardController* dashboard = Groups()) dashboard->HideAllUIComponents();
  // The season's balloons carry their coins into the panel, which must stay in view for them.
  if (events.IsThisTrophyActive("new_year") && table.base.tableCards.Count() == 0) ShowGroups({kPanelGroup});
  // Asks for the commit instead of making it; Update reacts to the state. If Exit ended the level
  // during the waits, its Finished state must not be overwritten.
  if (!ended && level) level->SetState(EState::Finishing);
}

// Five cards with one joker among them give 4 + 2 = 6 tokens; an empty deck gives 0.
int LevelEnd::TokensFromDeckCards() const {
  int tokens = 0;
  for (Card* card : level->table.deck.Cards()) tokens += IsSpecial(*card) ? 2 : 1;
  return tokens;
}

// Without pets the show is skipped but the flags still change, so nothing that watches
// isDolphinAnimRunning is held up. The Ref is read again after the waits, because the pets may be
// gone by then. The fade-out runs as the pets' own routine and is not awaited.
Routine LevelEnd::DolphinAppearance() {
  LevelPets* p = pets.Get();
  if (p) {
    if (SoundController* sound = SoundController::Instance(); sound && Sequence())
      sound->PlaySound(Sequence()->sfxPetDolphin);
    co_await p->ShowPetGOFade();
    co_await p->ShowPetBonus(EPet::Dolphin, EPetStep::Step2);
  }
  isDolphinAnimRunning = false;
  areDeckCardsDiscarded = true;
  if (LevelPets* again = pets.Get()) again->StartRoutine(again->HidePetGOFade());
  HideGroups({kDeckGroup, kHolderGroup});
}

// The first card's 0.375 is cut to 0.35, the second also waits 0.35, the fourth 0.3, and from the
// eighth on the pause stays at 0.2 seconds.
float LevelEnd::DiscardPause(int cardCounter) {
  return std::clamp(0.4f - 0.025f * static_cast<float>(cardCounter), 0.2f, 0.35f);
}

// The flag is a copy taken at the call, so tokens rise with every card of this discard even if the
// presentation ends midway.
Routine LevelEnd::DiscardDeckCards(bool eventAnimRunning) {
  ShowGroups({kDeckGroup, kHolderGroup, kPanelGroup});
  // Holds the first card back while the collection tokens' lesson runs.
  co_await Until([this] { return !collectionTokensTutorialRunning; });
  // The top card goes first; the cards stay in the pile, shrunk to nothing.
  std::vector<Card*> cards = level->table.deck.Cards();
  // Counts from 1 and feeds both the payout and the pause, so the order matters: a joker lifted
  // third pays three times as much as one lifted first. The local copy of the list keeps the
  // iterators valid across the pauses.
  int k = 0;
  for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
    Card& card = **it;
    ++k;
    Object& o = card.object();
    // Stops earlier tweens first, which would otherwise pull the card against its rise and shrink.
    Tw().KillAll(o, false);
    Tw().MoveAxis(o, Axis::Y, o.transform().WorldPosition().y + kDiscardRise, kDiscardRiseSeconds).Ease(Ease::InSine);
    // Starts 0.1 seconds into the rise and ends together with it: 0.1 + 0.3 = 0.4.
    Tw().Scale(o, glm::vec3(0), kDiscardShrinkSeconds).Delay(kDiscardShrinkDelay).Ease(Ease::InSine);
    GenerateCoinOnDeckCardDiscard(k, card);
    if (eventAnimRunning && collectionTokens) collectionTokens->GenerateCollectionTokenOnDeckCardDicard(k, card);
    co_await Seconds(DiscardPause(k));
  }
  co_await Seconds(kAfterLastDiscard);
  // The dolphin's appearance hides them once its tokens are out.
  if (!events.isCollectionEventDrawnByDolphin) HideGroups({kDeckGroup, kHolderGroup});
}

// Each card pays its place in the discard times the rate. Three ordinary cards pay 10 + 20 + 30 =
// 60; with a joker in second place it is 10 + 40 + 30 = 80. The same amount is added to deckCoins,
// which PayPanelCoins reports as solitaire_deck.
void LevelEnd::GenerateCoinOnDeckCardDiscard(int cardCounter, Card& card) {
  int coins = cardCounter * (IsSpecial(card) ? kCoinsPerPlaceSpecial : kCoinsPerPlace);
  if (collectables) collectables->GenerateFlyingCoinUp(card.object().transform().WorldPosition(), coins, false);
  level->summary.deckCoins += coins;
}

// On a challenge level a cleared table is not enough, the goal must be met too. A missing
// challenge object counts as not completed.
bool LevelEnd::Won() const {
  bool cleared = level->base.tableCards.Count() == 0;
  if (!level->IsChallengeLevel()) return cleared;
  return cleared && level->challenge && level->challenge->IsCompleted();
}

// Fills the summary, then branches: an analyzer run or an editor level stops before anything is
// committed; otherwise a win is paid and both outcomes are reported. The flag is raised before the
// first call out, so a call that leads back here returns at once.
void LevelEnd::FinishLevel() {
  if (ended || !level) return;
  ended = true;
  if (Object* button = noMoreMovesButton.Get())
    if (auto* b = button->Get<ButtonStandard>()) b->SetEnabled(false);
  level->SetState(EState::Finished);

  LevelSummaryData& s = level->summary;
  s.location = level->base.themeId;
  s.cardsTotal = level->base.CardsDealtToTheTable();
  s.cardsOnTable = level->base.tableCards.Count();
  s.cardsInDeck = level->table.deck.Count();
  s.cardsOnHolders = level->table.waste.Count();
  bool won = Won();
  s.won = won;
  s.superStreaksCount = level->table.superStreaksCount;
  s.singleKeyCards = level->base.CardsWithSingleKey();
  s.singleLockCards = level->base.CardsWithSingleLock();
  s.multiKeyCards = level->base.CardsWithMultiKey();
  s.multiLockCards = level->base.CardsWithMultiLocks();
  // Comes after the counts, which the analyzer needs, and after ended was raised. A new deal made
  // inside the call may clear that flag through ResetForNewDeal; raising it later would block the
  // next run's ending.
  if (analyzerBranch && analyzerBranch()) return;
  if (level->backToEditor) {
    ReturnToEditor();
    return;
  }
  if (won) ++LocalState::Instance().LevelsCompletedInSession;

  // A tutorial level teaches its obstacle whether it is won or lost.
  Game::CompleteTutorialFromTutorialLevel(level->tutorialStep);

  // A fed dog's reward is drawn whether the level is won or not; only a won level credits it here.
  if (events.IsFedPet("dog") && pets) pets->petRewardResources.push_back(pets->DrawDogReward());
  // After a loss the reward just drawn stays in petRewardResources, and LevelEndSequence::Run
  // credits it together with a consolation prize.
  if (won) {
    if (level->IsChallengeLevel())
      CommitChallengeLevel();
    else
      CommitStoryLevel();
    PayPanelCoins();
    CommitPetAndTrophies(won);
    // This sum goes into the summary for the report. The event receives its tokens later, in
    // LevelEndSequence::StartSmallEventClaim, which works out the same sum again, so the two must
    // change together.
    if (events.isSmallEventEnabled) {
      int tokens = collectables && collectables->Icon(ECollectable::SmallTokens)
                       ? collectables->GetQuantity(ECollectable::SmallTokens)
                       : 0;
      if (events.isSmallEventDrawnByDolphin) {
        tokens += GameData::GetPetBonusValue("dolphin", 0);
        s.modifiers.push_back("pet_" + events.petId + "_smallevent");
      }
      if (tokens > 0) s.smallEventTokens = tokens;
    }
  }
  LevelStats::SendLevelEnd(Report());
  if (levelEndSequence) levelEndSequence();
}

// Has a flag of its own because FinishLevel calls it with ended already raised. From a pause it
// raises ended itself, and a later FinishLevel or Exit then does nothing. Without analyzerTotals
// the line says 0 wins and 0 losses.
void LevelEnd::ReturnToEditor() {
  if (returnedToEditor || !level) return;
  returnedToEditor = true;
  ended = true;
  auto [wins, losses] = analyzerTotals ? analyzerTotals() : std::pair(0, 0);
  const LayoutData* layout = level->base.Layout();
  Log::Info(EditorSummaryLine(layout ? layout->name : "", level->editorBoosters, wins, losses));
  HandOver::Instance().editor = EditorInitOptions{.returnFromGame = true};
  SceneController::LoadDirectly(SceneName::Editor);
}

std::string LevelEnd::EditorSummaryLine(const std::string& layoutName, const std::vector<EBooster>& boosters, int wins,
                                        int losses) {
  // Each name is followed by a comma and a space, the last one too, and None entries are left out.
  // The enum value is the index, so kBoosterNames must keep the order of EBooster.
  std::string names;
  for (EBooster b : boosters)
    if (b != EBooster::None) names += std::string(kBoosterNames[static_cast<int>(b)]) + ", ";
  return "<color=red>ANALIZER SUMMARY: LEVEL:" + layoutName + " - BOOSTER:" + names +
         " - TOTAL WINS:" + std::to_string(wins) + " - TOTAL LOSSES:" + std::to_string(losses) + "</color>";
}

// The set is found by the level's theme id; without one just the tutorial step remains. The
// challenge is completed first, so that the check for a full set counts this win.
void LevelEnd::CommitChallengeLevel() {
  PlayerState& p = Profile();
  ChallengesState& challenges = p.Challenges();
  if (ChallengesSetState* set = challenges.GetChallengesSetState(level->base.themeId)) {
    challenges.CompleteChallenge(*set);
    if (ChallengesState::IsSetCompleted(*set)) challenges.CompleteSet(*set);
  }
  if (!p.IsTutorialCompleted(ETutorial::ChallengesTutorial)) p.CompleteTutorial(ETutorial::ChallengesTutorial);
}

// Steps the active quest, then the level counts, tutorials and stars. Without an active quest, its
// data or a current location the quest part is skipped and the rest still counts.
void LevelEnd::CommitStoryLevel() {
  PlayerState& p = Profile();
  GlobalState& g = p.Global();
  LocalState& local = LocalState::Instance();
  if (QuestState* quest = Game::ActiveQuestState()) {
    const QuestData* data =
        g.IsIdleQuestStarted() ? GameData::GetIdleQuestById(quest->Id()) : GameData::GetQuestById(quest->Id());
    const LocationData* here = Game::GetCurrentLocation();
    if (data && here) {
      int required = Game::RequiredTaskSteps(data->Id());
      for (int i = 0; i < static_cast<int>(data->tasks.size()); ++i) {
        if (data->tasks[static_cast<std::size_t>(i)].location != here->name) continue;
        quest->IncreaseTaskCounter(i);
        // Equality catches the win that reaches the goal: with 3 steps required, the counter going
        // from 2 to 3 completes the task. The break then keeps this win from also stepping a later
        // task at the same place.
        if (quest->GetTaskCounter(i) == required) {
          quest->MarkTaskCompleted(i, true);
          if (!quest->AllTasksCompleted(*data)) {
            local.completedLocation = here;
            // Task numbers start at 1, so index 0 is stored as 1. Both fields are set just while
            // the quest has open tasks left.
            local.completedLocationNumber = i + 1;
          }
          break;
        }
        local.showTaskProgress = true;
      }
    }
  }
  // The total grows with every story win, and one of the two counts below grows with it: the idle
  // one during an idle quest, else the main one.
  g.SetTotalLevelsCompleted(SaturatingAdd(g.TotalLevelsCompleted(), 1));
  if (g.IsIdleQuestStarted())
    g.SetIdleLevelsCompleted(SaturatingAdd(g.IdleLevelsCompleted(), 1));
  else
    g.SetLevelsCompleted(SaturatingAdd(g.LevelsCompleted(), 1));
  // One win completes at most one of these tutorials; the second has to wait for a later win.
  if (!p.IsTutorialCompleted(ETutorial::Tutorial_1))
    p.CompleteTutorial(ETutorial::Tutorial_1);
  else if (!p.IsTutorialCompleted(ETutorial::Tutorial_2))
    p.CompleteTutorial(ETutorial::Tutorial_2);
  g.SetTotalStars(SaturatingAdd(g.TotalStars(), GameData::StarsForWin));
  Analytics::ResourceEvent(EResource::LevelStar, GameData::StarsForWin, "level_reward", level->summary.levelId);
}

// Credits what the panel shows, while the reports by source come from the summary. Code that adds
// coins to one must add them to the other, or the reported parts no longer match the sum paid. An
// empty panel credits and reports nothing.
void LevelEnd::PayPanelCoins() {
  int coins = collectables ? collectables->GetQuantity(ECollectable::Coins) : 0;
  if (coins <= 0) return;
  // Pending before credited, so that the counters wait for the coins to fly.
  CoinCounter::AddPendingCoins(coins);
  Profile().AddEarnedCoins(coins);
  const LevelSummaryData& s = level->summary;
  for (const CoinSource& source : kCoinSources)
    if (s.*source.amount > 0) Analytics::ResourceEvent(EResource::Coins, s.*source.amount, source.place, s.levelId);
}

// The pet's reward is credited without a pending amount: the reward flight stages it with the rest.
void LevelEnd::CommitPetAndTrophies(bool won) {
  if (!won) return;
  const std::string& levelId = level->summary.levelId;
  if (pets && !pets->petRewardResources.empty())
    Game::AddResourceToPlayerState(pets->petRewardResources.front(), "pet_" + events.petId, levelId, false);
  LevelEndTrophies* t = trophies.Get();
  if (!t) return;
  // Stages the amount as pending before crediting it, the same order as in PayPanelCoins.
  auto credit = [](const char* trophy, int amount) {
    StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), amount, "trophy", trophy);
    CoinCounter::AddPendingCoins(amount);
    Profile().AddEarnedCoins(amount);
  };
  if (events.IsThisTrophyActive("st_patricks")) credit("st_patricks", t->StPatricksCoinsToGive());
  if (events.IsThisTrophyActive("casino"))
    if (int coins = t->CasinoCoinsToGive(); coins > 0) credit("casino", coins);
  if (events.IsThisTrophyActive("new_year")) {
    // The draw has to come before the sum, which reads its result. Amounts of 10, 20 and 30 are
    // credited as one 60.
    t->DrawNewYearTrophyCoinsIfNeeded();
    int sum = 0;
    for (int c : t->NewYearCoins()) sum += c;
    if (sum > 0) credit("new_year", sum);
  }
}

// Abandons the level: the counts are not filled, nothing is committed, and an abort is sent in
// place of the level-end report. The end screens still run and follow summary.won, which stays as
// it was.
void LevelEnd::Exit() {
  if (ended || !level) return;
  ended = true;
  level->SetState(EState::Finished);
  // Only closed: the ended level is not judged again.
  if (WindowBaseOld* window = endGameWindow.Get(); window && window->IsWindowOpen()) window->CloseWindow();
  LevelStats::SendLevelAbort(level->base.themeId);
  if (levelEndSequence) levelEndSequence();
}

// Copies the summary and adds figures from the live table, judge and layout, so it has to run
// before the table is dealt anew. Without a layout, the name, difficulty and obstacle keep the
// report's defaults.
LevelReport LevelEnd::Report() const {
  LevelReport r;
  const SolitaireController& t = *level;
  r.summary = t.summary;
  r.challengeLevel = t.IsChallengeLevel();
  r.storyLevel = !t.IsChallengeLevel();
  r.secondsPlayed = t.playTime;
  if (const QuestState* q = Game::ActiveQuestState()) r.mainQuest = q->Id();
  r.location = t.base.themeId;
  if (const LayoutData* layout = t.base.Layout()) {
    r.levelName = layout->name;
    if (r.storyLevel)
      r.difficulty = layout->Difficulty();
    else if (!layout->challengesAnalyzerData.empty())  // an unlisted challenge counts as difficulty 0
      r.difficulty = layout->challengesAnalyzerData.front().challengeDifficulty;
    r.obstacle = layout->ObstacleName();
  }
  r.noMoreMoves = t.judge.noMoveMovesCount;
  r.longestStreak = t.table.longestStreak;
  r.tableEmpty = t.base.tableCards.Count() == 0;
  r.challengeCompleted = t.challenge && t.challenge->IsCompleted();
  return r;
}

}  // namespace ambrel
