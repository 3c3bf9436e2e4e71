#include "table/solitaire_controller.h"

#include <fmt/format.h>

#include "app/tutorial.h"
#include "engine/collider.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "state/init_options.h"
#include "table/challenge_sequencer.h"
#include "table/level_host.h"
#include "table/profile_level_host.h"

namespace ambrel {

AMBREL_COMPONENT(SolitaireController);

namespace {

// The badge of scattered coins, at a card's upper right.
constexpr glm::vec3 kCoinsBadge{0.5f, 0.9f, 0};
constexpr float kCoinsBadgeScale = 0.5f;

// Where a streak's bonus card appears: at the meter, top right.
constexpr glm::vec3 kSequenceRewardPosition{6.2f, 4.75f, 0};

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

std::vector<ProbedCard> Probe(const CardHolder& pile) {
  std::vector<ProbedCard> out;
  for (Card* c : pile.Cards()) {
    auto p = c->object().transform().WorldPosition();
    out.push_back({static_cast<int>(c->Rank()), static_cast<int>(c->Suit()), p.x, p.y,
                   c->object().transform().LocalEulerAngles().z, c->Covered(), static_cast<int>(c->ObstacleType()),
                   static_cast<int>(c->PowerupType())});
  }
  return out;
}

}  // namespace

SolitaireController::SolitaireController()
    : base([this](const std::string& name) -> Card& { return MakeCard(name); }),
      table(base),
      undo(*this),
      judge(*this),
      moves(*this),
      obstacles(*this),
      magnet(*this),
      shuffler(*this),
      restorer(*this),
      start(*this),
      lessons(*this) {}

SolitaireController::~SolitaireController() = default;

void SolitaireController::Setup(LevelHost& host, const LayoutData& layoutData, std::string locationName,
                                bool isChallengeLevel) {
  levelHost = &host;
  layout = &layoutData;
  base.themeId = std::move(locationName);
  base.SetRandom(host.random());
  challengeLevel = isChallengeLevel;
}

// A card: a sorting group over its face, back and shadow, and a collider the size of the card.
Card& SolitaireController::MakeCard(const std::string& name) {
  if (!cardRoot) cardRoot = &CreateObject("CardObjects", &object());
  Object& o = CreateObject(name, cardRoot);
  o.SetActive(false);
  o.SetTag("card");
  auto& group = o.Add<SortingGroup>();
  group.layer = Layer::Cards;
  auto& collider = o.Add<BoxCollider>();
  collider.size = {Card::kWidth, Card::kHeight};
  Object& shadow = CreateObject("shadow", &o);
  auto& shadowSprite = shadow.Add<SpriteRenderer>();
  shadowSprite.SetSprite("cards_front", "card_shadow");
  shadowSprite.order = -1;
  Object& hint = CreateObject("hint", &o);
  auto& glow = hint.Add<SpriteRenderer>();
  glow.SetSprite("cards_front", "card_hint");
  glow.order = -1;
  hint.SetActive(false);
  CreateObject("front", &o).Add<SpriteRenderer>();
  Object& coins = CreateObject("coins", &o);
  coins.transform().SetLocalPosition(kCoinsBadge);
  coins.transform().SetLocalScale(glm::vec3(kCoinsBadgeScale));
  auto& coin = coins.Add<SpriteRenderer>();
  coin.SetSprite("ui_common", "coin");
  coin.order = 3;
  coins.SetActive(false);
  Object& back = CreateObject("back", &o);
  back.Add<SpriteRenderer>();
  back.SetActive(false);
  Card& card = o.Add<Card>();
  card.SetHost(this);
  return card;
}

bool SolitaireController::SetupFromHandOver() {
  auto& slot = HandOver::Instance().solitaire;
  SolitaireInitOptions options = slot.value_or(SolitaireInitOptions{});
  slot.reset();
  const LayoutData* chosen = ProfileLevelHost::ChooseLayout(options);
  if (!chosen) return false;
  ownHost = makeHost ? makeHost(options) : std::make_unique<ProfileLevelHost>(options);
  Setup(*ownHost, *chosen, options.locationName, options.section == ESection::Challenges);
  using Step = TutorialBase::EStep;
  Step step = ProfileLevelHost::TutorialStepFor(*chosen);
  if (step == Step::Tutorial_1) bonusMeter.shown = false;
  if (step == Step::Tutorial_1 || step == Step::Tutorial_2) undo.forceDisableUndo = true;
  tutorialStep = step;
  autoplayUsePowerups = options.autoplayUsePowerups;
  return true;
}

// The sequence on its panel, sized to the row, ticked off by the challenge.
void SolitaireController::ShowChallenge(const std::string& sequence) {
  constexpr float kSymbolScale = 0.45f, kPanelPerUnit = 0.5f, kPanelMargin = 2;
  challenge = std::make_unique<Challenge>(sequence);
  Scene* scene = object().GetScene();
  Object* panel = scene ? scene->Find("challenge_panel") : nullptr;
  if (!panel) return;
  panel->SetActive(true);
  if (auto* display = panel->GetInChildren<ChallengeSequencer>(true)) {
    display->CreateSequence(Challenge::Symbols(sequence), kSymbolScale);
    display->Follow(*challenge);
    if (Object* frame = panel->Find("panel"))
      if (auto* sliced = frame->Get<SlicedSprite>())
        sliced->size.x = display->GetSequenceXLenght() * kPanelPerUnit + kPanelMargin;
  }
}

void SolitaireController::Start() {
  if (!levelHost && !SetupFromHandOver()) {
    Log::Error("The table was started without a level");
    return;
  }
  base.LoadLevelDataFromLayout(*layout);
  if (Tutorial* tutorial = Tutorial::Instance()) lessons.Register(*tutorial);
  start.ShowTexts();
  if (challengeLevel && !layout->challengeSequence.empty()) ShowChallenge(layout->challengeSequence);
  // A deck that runs empty in play starts the seasonal trophy's free restore; a shuffle's gathering
  // does not.
  table.deck.OnQuantityChange.Subscribe(*this, [this] {
    if (table.deck.Empty() && restorer.trophyUseCounter > 0 && State() != EState::Shuffling && !table.IsEnding())
      StartRoutine(restorer.UseDeckRestoringTrophy());
  });
  base.SetupCards();
  base.ForceFixedChallengeCardsIfNeeded(challenge != nullptr);
  start.StartLevel();
}

void SolitaireController::Update(float dt) {
  if (!levelHost) return;
  table.deckClickTimer = std::min(table.deckClickTimer + dt, 0.0f);
  auto& input = Engine::Current().input();
  bool pressed = input.PointerDown();
  switch (State()) {
    case EState::Intro:
      if (start.UpdateCardsIntro(dt) || pressed) {
        SetState(EState::Ready);
        StartRoutine(start.FinishIntro());
        pressed = false;  // the tap that skips the intro plays nothing
      }
      break;
    case EState::NoMoreMoves: judge.Update(dt); break;
    case EState::Shuffling: shuffler.Update(dt); break;
    case EState::DeckRestoring:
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
  if (pressed && !Engine::Current().Pointer()) TakePointerPresses();
  if (!isPaused) playTime += dt;
  if (bonusMeter.shown && bonusMeter.IsFull()) PayFullMeter();
}

// Without the screen's pointer dispatcher (a bare table), the nearest card under a press gets it.
void SolitaireController::TakePointerPresses() {
  for (Collider* hit : PointTest(Engine::Current().input().PointerWorld())) {
    if (Card* card = hit->object().Get<Card>()) {
      if (card->object().ActiveInHierarchy()) card->Press();
      return;
    }
  }
}

// A full meter flies a bonus card into the deck: a joker while the meter holds some, else a random
// card; its coins are paid when it lands. A meter whose reward an undo took back pays nothing.
void SolitaireController::PayFullMeter() {
  bonusMeter.CollectReward();
  if (!bonusMeter.HasStreakReward()) {
    bonusMeter.EnableStreakReward();
    if (State() == EState::Ready) judge.HandleNoMoreMovesAndLevelEnd();
    return;
  }
  Card* card = nullptr;
  if (bonusMeter.HasJoker()) {
    card = &base.CreateSpecialCard();
    card->object().SetName("joker");
    card->SetSuitAndRank(CardBase::ESuit::Wildcard, CardBase::ERank::Joker);
    table.AddCardToDeckHolder(*card, table.deck.Empty() ? -1 : base.Rand().Range(0, table.deck.Count() - 1));
    card->Reveal(true);
    bonusMeter.RemoveJoker();
  } else {
    card = &table.AddRandomCardToDeckHolder();
    Log::Info("Adding Bonus card - streak completed");
  }
  Ref<Card> bonus = *card;
  card->object().transform().SetWorldPosition(kSequenceRewardPosition);
  card->object().transform().SetLocalScale(glm::vec3(0.3f));
  card->object().transform().SetLocalEulerAngles({0, 0, -25});
  card->FlyToDeck([this, bonus] { return bonus ? table.DeckCardPosition(*bonus) : table.deckAnchor; },
                  [this, bonus] {
                    if (bonus) moves.OnBonusCardFlyCompleted(*bonus);
                    table.AlignCardsInDeck();
                  });
  host().PlaySound("bonus_card");
  SetState(EState::Ready);
  judge.HandleNoMoreMovesAndLevelEnd();
}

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

void SolitaireController::CardClicked(Card& card) { moves.CardClicked(card); }

void SolitaireController::SpawnerRevealed(Card& card) { StartRoutine(obstacles.SpawnNextCard(card)); }

Object* SolitaireController::ScreenObject(std::string_view path) const {
  if (Object* own = object().Find(path)) return own;
  Scene* scene = object().GetScene();
  return scene ? scene->Find(path) : nullptr;
}

const TableProbe* FindTableProbe() {
  auto& scenes = Engine::Current().scenes();
  for (int s = 0; s < scenes.Count(); ++s) {
    Scene& scene = scenes.At(s);
    for (int r = 0; r < scene.RootCount(); ++r)
      if (auto* level = scene.Root(r).GetInChildren<SolitaireController>(true)) return level;
  }
  return nullptr;
}

std::string SolitaireController::StateName() const { return kStateNames[static_cast<int>(State())]; }
std::vector<ProbedCard> SolitaireController::ProbeTable() const { return Probe(base.tableCards); }
std::vector<ProbedCard> SolitaireController::ProbeDeck() const { return Probe(table.deck); }
std::vector<ProbedCard> SolitaireController::ProbeWaste() const { return Probe(table.waste); }

}  // namespace ambrel
