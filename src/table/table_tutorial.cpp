/*
 * Teaches the table's rules through steps that are stored in the tutorial under their step ids and
 * built when their turn comes. A step reads the table as it then stands, shows text, rings and
 * arrows, lets chosen cards or buttons take presses, and names its successor in nextStep. Steps
 * that name themselves form loops, and a loop ends when the table no longer offers the move being
 * taught. The stored steps capture this object and the tutorial by reference, so both must outlive
 * them. Where a step ends itself, it sets nextStep before it calls CompleteStep.
 */
#include "table/table_tutorial.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "app/button_standard.h"
#include "app/dashboard_controller.h"
#include "app/input_controller.h"
#include "app/tutorial.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "rewards/item_slots.h"
#include "state/game.h"
#include "state/player.h"
#include "state/resource.h"
#include "table/challenge_sequencer.h"
#include "table/solitaire_controller.h"

namespace ambrel {

using Step = TutorialBase::EStep;
using ERank = CardBase::ERank;

namespace {

// The highest text keeps its frame under the head-up bar along the top edge; the first lessons' tables stay
// below it, so every text of theirs stands there and leaves the cards it speaks of in sight.
constexpr glm::vec3 kHighText{0, 3.2f, 0}, kLowText{0, -0.8f, 0};
constexpr int kFullStreak = 5;
constexpr glm::vec3 kHelpsText{0, 1.2f, 0}, kJokerStart{1, -2, 0}, kRestoreStart{-1, -2, 0};

// The result can be null, and the callers below test it before use, because a level need not have
// the slot or display.
template <class T>
T* FindOnScreen() {
  return Engine::Current().scenes().FindComponent<T>(true);
}

// Drops the depth, so that marks taken from objects at different depths share the plane z = 0.
glm::vec3 Flat(glm::vec3 p) { return p * glm::vec3(1, 1, 0); }

// Where an object of a head-up group rests once its group is in view: the group may still be sliding in.
glm::vec3 RestingPosition(const Object& o, DashboardController* groups) {
  // The group is the topmost ancestor, and its name is the key under which the dashboard knows it.
  const Object* root = &o;
  while (root->Parent()) root = root->Parent();
  // The object's present place is corrected by the distance its group still has to slide. With the
  // group at y = 8 and its default at y = 5, an object seen at y = 7 rests at 7 + (5 - 8) = 4.
  // Without a dashboard, or for a group it does not control, the present place is used as it is.
  glm::vec3 at = o.transform().WorldPosition();
  if (groups && groups->GetControlledGameObject(root->Name()))
    at += groups->GetObjectWorldDefaultPosition(root->Name()) - root->transform().WorldPosition();
  return Flat(at);
}

// A ring round a card, and the arrow and ring of a card to press: both keep by the card when the screen
// changes shape.
void MarkCard(Tutorial& t, const Card& c, bool alternative = false) {
  Tutorial::Follow(t.ShowCircle(c.object().transform().WorldPosition(), alternative), Tutorial::PlaceOf(c.object()));
}
void PointAtCard(Tutorial& t, const Card& c) {
  t.PointAt(c.object().transform().WorldPosition(), Tutorial::PlaceOf(c.object()));
}

// The size a ring needs to pass just outside an object: its press area, or else its picture.
glm::vec2 RingSize(const Object& o) {
  constexpr float kMargin = 0.3f;
  // An object with neither a collider nor a sliced sprite is treated as a unit square.
  glm::vec2 size{1, 1};
  if (const auto* box = o.Get<BoxCollider>())
    size = box->size;
  else if (const auto* sliced = o.Get<SlicedSprite>())
    size = sliced->size;
  // The margin is added after scaling, so it stays the same for small and large objects. A 2 by 1
  // box at scale 0.5 gives a ring of 1.3 by 0.8.
  return size * glm::vec2(o.transform().LossyScale()) + glm::vec2(kMargin);
}

// A help given for free: it is credited to the profile and shown flying into its slot.
void Grant(EResource type) {
  Resource item(type, 1);
  Game::AddPendingResource(item);
  Game::AddResourceToPlayerState(item, "tutorial", "free", false);
}

}  // namespace

// ERank::None as the rank lets every rank through. Whether the card fits the waste is not tested
// here, so callers that want a playable card pass a rank taken from FindNextCardRank. Null means
// that no card passed, and callers must expect it.
Card* TableTutorial::FindValidCard(ERank rank, std::optional<bool> hasKey, std::optional<bool> hasPowerup,
                                   std::optional<bool> hasObstacle, bool includeCovered) const {
  for (Card* c : level.base.tableCards.Cards()) {
    if (rank != ERank::None && c->Rank() != rank) continue;
    if (hasKey && c->HasKey() != *hasKey) continue;
    if (hasPowerup && c->HasPowerup() != *hasPowerup) continue;
    if (hasObstacle && c->HasObstacle() != *hasObstacle) continue;
    if (c->IsCovered() && !includeCovered) continue;
    return c;
  }
  return nullptr;
}

// The key flag is a strict filter: false leaves out cards with a key, and true leaves out cards
// without one. Matching cards of ranks 8, 6 and 8 in table order give {8, 6}. An empty result is
// how the steps learn that nothing of that sort can be played.
std::vector<ERank> TableTutorial::FindNextCardRank(bool hasKey) const {
  std::vector<ERank> ranks;
  Card* waste = level.table.WasteTopCard();
  for (Card* c : level.base.tableCards.Cards()) {
    if (!c->IsValidMatchFor(waste) || c->HasLock() || c->HasKey() != hasKey) continue;
    if (std::find(ranks.begin(), ranks.end(), c->Rank()) == ranks.end()) ranks.push_back(c->Rank());
  }
  return ranks;
}

// Points at the card of the first rank that plays now and lets only it be pressed.
Card* TableTutorial::PointAtFirstMatch(Tutorial& tutorial) {
  // Only the rank is carried over from the search for matches; the card is then the first
  // uncovered one of that rank. Either search may come back empty, and then nothing is pointed at
  // or let through and the caller gets null.
  auto ranks = FindNextCardRank(false);
  if (ranks.empty()) return nullptr;
  Card* card = FindValidCard(ranks.front(), std::nullopt, std::nullopt, std::nullopt, false);
  if (!card) return nullptr;
  PointAtCard(tutorial, *card);
  tutorial.WhitelistButton(*card);
  return card;
}

// The returned function is called later, when the object may be gone, so it holds a Ref and
// answers nullopt once that is empty. The const_cast is there only to build the Ref; the function
// just reads the object.
std::function<std::optional<glm::vec3>()> TableTutorial::RestingPlace(const Object& o) const {
  return [this, ref = Ref<Object>(const_cast<Object&>(o))]() -> std::optional<glm::vec3> {
    if (!ref) return std::nullopt;
    return RestingPosition(*ref, level.Groups());
  };
}

// The ring is placed once from the current waste position, and the function handed to Follow then
// reads that position anew at each call.
void TableTutorial::CircleWaste(Tutorial& tutorial, bool alternative) {
  Object& ring = tutorial.ShowCircle(Flat(level.table.WastePosition()), alternative);
  // The deck row drops with the screen's bottom edge; the ring goes with it.
  Tutorial::Follow(ring, [this]() -> std::optional<glm::vec3> { return Flat(level.table.WastePosition()); });
}

// Unlike FindValidCard, this tests the match and the kind of obstacle on the same card, so a
// lesson never points at a card that merely shares its rank.
Card* TableTutorial::MatchWithObstacle(const std::vector<CardBase::EObstacle>& kinds) const {
  Card* waste = level.table.WasteTopCard();
  for (Card* c : level.base.tableCards.Cards())
    if (!c->IsCovered() && c->IsValidMatchFor(waste) &&
        std::find(kinds.begin(), kinds.end(), c->ObstacleType()) != kinds.end())
      return c;
  return nullptr;
}

// The lessons of the locks, keys, supply cards and hazards, each at the first level that has them.
void TableTutorial::RegisterObstacleLessons(Tutorial& tutorial) {
  using O = CardBase::EObstacle;
  // The lock lessons' text stands between their tables and the deck row, clear of the waste card's rank.
  constexpr glm::vec3 kLowest{0, -1.65f, 0};
  constexpr float kCatcherDelay = 1;
  // Copies of this helper live on inside the stored steps. They refer to the tutorial object
  // itself, not to this call's parameter, so they stay usable after registration returns.
  auto byCard = [&tutorial](const Card& c) {
    glm::vec3 p = tutorial.GetTextPositionForObject(c.object());
    return glm::vec3(p.x, p.y, 0);
  };
  // For steps that only explain something: no card has to be chosen, and a click leads on to the
  // given step.
  auto catcher = [](Tutorial& t, Step next) {
    t.AutoCompleteOnClick();
    t.nextStep = next;
  };
  // Ends the step at once with itself as successor, so it is built again after the poll delay. The
  // delay keeps a step that waits for the table from restarting without pause.
  auto poll = [](Tutorial& t, Step self) {
    t.nextStep = self;
    t.nextStepDelay = Tutorial::kPollDelay;
    t.CompleteStep();
  };
  // Ending a key lesson lets the level take the keys it uncovered, and the supply lesson its cards.
  auto takeKeys = [this] { level.obstacles.CollectRevealedStandaloneKeys(); };
  auto takePowerups = [this] { level.obstacles.CollectRevealedPowerups(); };
  // Most steps have nothing to do when they end, so the second function is empty by default.
  auto step = [&tutorial](Step s, std::function<void(Tutorial&)> build, std::function<void()> done = {}) {
    tutorial.RegisterStep(s, {std::move(build), std::move(done)});
  };

  auto circleLocks = [this](Tutorial& t, O kind, bool alternative) {
    for (Card* c : level.base.tableCards.Cards())
      if (c->ObstacleType() == kind) MarkCard(t, *c, alternative);
  };

  // The key is looked for among covered cards too, since this lesson only shows where it lies.
  // SingleLock_2 asks for an uncovered one.
  step(Step::SingleLock_1, [=, this](Tutorial& t) {
    t.onCatcherClickDelay = kCatcherDelay;
    t.ShowText(kLowest, "tutorial_single_lock_1", nullptr, false, true);
    if (Card* key = FindValidCard(ERank::None, true, std::nullopt, std::nullopt, true)) MarkCard(t, *key);
    circleLocks(t, O::SingleLocks, false);
    catcher(t, Step::Finish);
  });
  // The text and rings appear only if a key card lies uncovered. The keys are collected by the
  // closing function and not during the build, so the card is still on the table while its ring is
  // shown.
  step(
      Step::SingleLock_2,
      [=, this](Tutorial& t) {
        Card* key = FindValidCard(ERank::None, true, std::nullopt, std::nullopt, false);
        if (!key) return;
        t.ShowText(kLowest, "tutorial_single_lock_2", nullptr, false, true);
        circleLocks(t, O::SingleLocks, false);
        MarkCard(t, *key);
        catcher(t, Step::Finish);
      },
      takeKeys);
  // The two ring styles tell locks from keys: the alternative one goes round the locks, the
  // default one round the cards that carry the multi key.
  step(Step::MultiLock_1, [=](Tutorial& t) {
    t.onCatcherClickDelay = kCatcherDelay;
    t.ShowText(kLowest, "tutorial_multi_lock_1", nullptr, false, true);
    circleLocks(t, O::MultiLocks, true);
    circleLocks(t, O::MultiKey, false);
    catcher(t, Step::MultiLock_2);
  });
  // Runs once for each key card to be played. With two of them playable in turn, the first two
  // runs each point at one, and the third finds no match and finishes.
  step(Step::MultiLock_2, [=, this](Tutorial& t) {
    auto ranks = FindNextCardRank(true);
    Card* card = ranks.empty() ? nullptr : FindValidCard(ranks.front(), true, std::nullopt, std::nullopt, false);
    if (!card) {
      t.nextStep = Step::Finish;
      t.CompleteStep();
      return;
    }
    PointAtCard(t, *card);
    t.WhitelistButton(*card);
    t.ShowText(kLowest, "tutorial_multi_lock_2");
    t.nextStep = Step::MultiLock_2;
  });
  step(
      Step::SupplyCards,
      [=, this](Tutorial& t) {
        Card* card = FindValidCard(ERank::None, std::nullopt, true, std::nullopt, true);
        if (!card) return;
        t.ShowText(byCard(*card), "tutorial_supply_cards", nullptr, false, true);
        MarkCard(t, *card);
        catcher(t, Step::Finish);
      },
      takePowerups);
  // Both lessons have the same opening pair of steps and differ in this table. The freeze lesson
  // goes on to a third step, while the cycling one has Finish in that place. The lambdas copy the
  // row's values, so the steps do not depend on this temporary list after the loop.
  for (auto [first, second, third, firstText, secondText, kinds] :
       {std::tuple{Step::FreezeLock_1, Step::FreezeLock_2, Step::FreezeLock_3, "tutorial_freeze_lock_1",
                   "tutorial_freeze_lock_2", std::vector<O>{O::FreezeLock}},
        std::tuple{Step::CyclingLock_1, Step::CyclingLock_2, Step::Finish, "tutorial_cycling_lock_1",
                   "tutorial_cycling_lock_2", std::vector<O>{O::CyclingLock, O::CyclingReverse}}}) {
    step(first, [=, this](Tutorial& t) {
      // Asks for an uncovered card with some obstacle and neither key nor powerup; the kind is not
      // checked until the second step. If none is found, the step has no text, but a click still
      // leads on.
      if (Card* card = FindValidCard(ERank::None, false, false, true, false)) {
        PointAtCard(t, *card);
        t.ShowText(byCard(*card), firstText, nullptr, false, true);
        if (first == Step::CyclingLock_1) MarkCard(t, *card);
      }
      catcher(t, second);
    });
    step(second, [=, this](Tutorial& t) {
      // No card of these kinds may fit the waste yet, so the step polls until one does. It shows
      // nothing meanwhile, because the text, pointer and ring all come after this test.
      Card* card = MatchWithObstacle(kinds);
      if (!card) {
        poll(t, second);
        return;
      }
      t.ShowText(byCard(*card), secondText);
      PointAtCard(t, *card);
      CircleWaste(t);
      t.WhitelistButton(*card);
      t.nextStep = third;
    });
  }
  step(Step::FreezeLock_3, [=](Tutorial& t) {
    t.ShowText(kLowText, "tutorial_freeze_lock_3", nullptr, false, true);
    catcher(t, Step::Finish);
  });
  // One spreading lock is enough as an example, hence the break after the first. The text is
  // placed by the key card, so it appears only when there is one, covered or not.
  step(Step::SpreadingLock_1, [=, this](Tutorial& t) {
    for (Card* c : level.base.tableCards.Cards())
      if (c->ObstacleType() == O::SpreadingLock) {
        MarkCard(t, *c);
        break;
      }
    if (Card* key = FindValidCard(ERank::None, true, std::nullopt, std::nullopt, true)) {
      MarkCard(t, *key);
      t.ShowText(byCard(*key), "tutorial_spreading_lock_1", nullptr, false, true);
    }
    catcher(t, Step::Finish);
  });
  step(
      Step::SpreadingLock_2,
      [=, this](Tutorial& t) {
        // While no key is uncovered the step names itself as successor and shows nothing. Once one
        // is, catcher replaces that successor with Finish.
        Card* key = FindValidCard(ERank::None, true, std::nullopt, std::nullopt, false);
        t.nextStep = Step::SpreadingLock_2;
        if (!key) return;
        t.ShowText(byCard(*key), "tutorial_spreading_lock_2", nullptr, false, true);
        MarkCard(t, *key);
        catcher(t, Step::Finish);
      },
      takeKeys);
}

void TableTutorial::RegisterHelpLessons(Tutorial& tutorial) {
  constexpr float kGrantSeconds = 0.5f;
  auto step = [&tutorial](Step s, std::function<void(Tutorial&)> build) { tutorial.RegisterStep(s, {build, {}}); };

  // The undo is credited at once; the picture that flies into the slot only shows it.
  step(Step::Undo, [this](Tutorial& t) {
    // The lesson is recorded as done when the step is built, not when the player has used the
    // undo.
    Player::State().CompleteTutorial(ETutorial::Undo);
    UndoSlot* slot = FindOnScreen<UndoSlot>();
    if (slot) {
      slot->PrepareToShow(kGrantSeconds, kGrantSeconds);
      slot->ShowUndos(Resource(EResource::Undo, 1), glm::vec3(0), glm::vec3(1), true);
    }
    // The credit and the lifted block both come before the refresh, so that the button is redrawn
    // from the new state. The credit does not depend on the slot being found.
    Grant(EResource::Undo);
    level.undo.forceDisableUndo = false;
    level.RefreshUndoButton();
    t.ShowText(kHighText, "tutorial_undo");
    // Must come before the undo button is let through below, or it would wipe that entry as well.
    InputController::ClearWhitelist();
    t.nextStep = Step::Finish;
    if (!slot) return;
    if (auto* button = slot->object().GetInChildren<ButtonBase>(true)) {
      t.PointAtRing(RestingPosition(button->object(), level.Groups()), RingSize(button->object()),
                    RestingPlace(button->object()));
      t.WhitelistButton(*button);
    }
  });

  // The joker and the deck restore are credited as each lands in its slot.
  step(Step::NoMoreMoves, [this](Tutorial& t) {
    Player::State().CompleteTutorial(ETutorial::NoMoreMoves);
    JokerSlot* joker = FindOnScreen<JokerSlot>();
    DeckRestoreSlot* restore = FindOnScreen<DeckRestoreSlot>();
    // A missing slot has no landing to wait for, so the joker is credited at once; the restore
    // below follows the same rule.
    if (joker) {
      joker->PrepareToShow(kGrantSeconds, kGrantSeconds);
      joker->ShowJoker(Resource(EResource::Joker, 1), kJokerStart, glm::vec3(1), true, [] { Grant(EResource::Joker); });
    } else {
      Grant(EResource::Joker);
    }
    if (restore) {
      restore->PrepareToShow(kGrantSeconds, kGrantSeconds);
      restore->ShowDeckRestore(Resource(EResource::DeckRestore, 1), kRestoreStart, glm::vec3(1), true,
                               [] { Grant(EResource::DeckRestore); });
    } else {
      Grant(EResource::DeckRestore);
    }
    t.ShowText(kHelpsText, "tutorial_no_more_moves");
    // The player may choose among these targets, so each one that is present and active gets a
    // ring and takes presses. Entries can be null, for a missing slot or button, and the loop
    // skips them.
    std::vector<Object*> targets{level.ScreenObject(SolitaireController::kNoMoreMovesButton)};
    for (ItemSlot* slot : std::initializer_list<ItemSlot*>{joker, restore})
      targets.push_back(slot ? slot->object().Find("button") : nullptr);
    // A slot that this level keeps away (the first lessons' joker) gets its gift but no pointer.
    for (Object* target : targets) {
      if (!target || !target->ActiveInHierarchy()) continue;
      t.PointAtRing(RestingPosition(*target, level.Groups()), RingSize(*target), RestingPlace(*target));
      if (auto* button = target->Get<ButtonBase>()) t.WhitelistButton(*button);
    }
    t.nextStep = Step::Finish;
  });
}

void TableTutorial::RegisterChallengeLesson(Tutorial& tutorial) {
  tutorial.RegisterStep(
      Step::Challenges_2,
      {[](Tutorial& t) {
         t.ShowTaskList(kHelpsText, "tutorial_challenges_2", "tutorial_challenges_2_tasks", false, true);
         // The arrow stands between the order and the box, drawn over the box's top edge: on a wide screen the
         // box stands high and would hide the arrow's tail.
         constexpr int kOverTaskFrame = 134;
         // Without the sequencer on screen the text and tasks are still shown, only the arrow is
         // left out.
         if (auto* display = FindOnScreen<ChallengeSequencer>()) {
           Object& arrow =
               t.ShowArrow(Flat(display->object().transform().WorldPosition()) + glm::vec3(0, 0.45f, 0), 180, 0.6f);
           if (auto* sprite = arrow.GetInChildren<SpriteRenderer>(true)) sprite->order = kOverTaskFrame;
         }
         t.AutoCompleteOnClick();
         t.nextStep = Step::Finish;
       },
       {}});
}

// The first level runs from Tutorial_1 to Tutorial1_5, which trades places with MovesAvailable
// until play ends. The second starts at Tutorial_2, loops in Tutorial2_1 and closes with
// Tutorial2_5. Registering only stores the steps, so the order of the calls here does not set the
// order of play.
void TableTutorial::Register(Tutorial& tutorial) {
  RegisterObstacleLessons(tutorial);
  RegisterHelpLessons(tutorial);
  RegisterChallengeLesson(tutorial);
  auto step = [&tutorial](Step s, std::function<void(Tutorial&)> build) { tutorial.RegisterStep(s, {build, {}}); };

  step(Step::Tutorial_1, [this](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_1");
    // Both cards are let through, so the player may take either. One that is absent or covered is
    // passed over.
    for (ERank r : {ERank::King, ERank::Two})
      if (Card* c = FindValidCard(r, std::nullopt, std::nullopt, std::nullopt, false)) {
        PointAtCard(t, *c);
        t.WhitelistButton(*c);
      }
    CircleWaste(t);
    t.nextStep = Step::Tutorial1_2;
  });
  // Repeats itself after each match, and hands over to the lesson about the deck when no unlocked
  // card without a key fits the waste.
  step(Step::Tutorial1_2, [this](Tutorial& t) {
    if (FindNextCardRank(false).empty()) {
      t.nextStep = Step::Tutorial1_3;
      t.CompleteStep();
      return;
    }
    t.ShowText(kHighText, "tutorial_1_2", nullptr, true);
    PointAtFirstMatch(t);
    CircleWaste(t);
    t.nextStep = Step::Tutorial1_2;
  });
  // Drawing is the lesson here, so the deck's top card is the only one that this step lets
  // through.
  step(Step::Tutorial1_3, [this](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_1_3");
    if (Card* top = level.table.DeckTopCard()) {
      MarkCard(t, *top);
      t.WhitelistButton(*top);
    }
    t.nextStep = Step::Tutorial1_4;
  });
  step(Step::Tutorial1_4, [this](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_1_4", nullptr, true);
    PointAtFirstMatch(t);
    CircleWaste(t);
    t.nextStep = Step::Tutorial1_5;
  });
  // Free play with the playable cards let through; a press on the deck while one fits is caught.
  step(Step::Tutorial1_5, [this](Tutorial& t) {
    // With no match left there are three cases: an empty table finishes the lesson, a deck card is
    // let through to be drawn, and with neither the step simply stands. With a match, the cards
    // that fit are let through and the deck is guarded instead.
    auto ranks = FindNextCardRank(false);
    t.nextStep = Step::Tutorial1_5;
    if (ranks.empty()) {
      if (level.base.tableCards.Empty()) {
        t.nextStep = Step::Finish;
        t.CompleteStep();
      } else if (Card* top = level.table.DeckTopCard()) {
        t.WhitelistButton(*top);
      }
      return;
    }
    for (ERank r : ranks)
      if (Card* c = FindValidCard(r, std::nullopt, std::nullopt, std::nullopt, false)) t.WhitelistButton(*c);
    if (Card* top = level.table.DeckTopCard()) {
      auto& invisible =
          t.ShowInvisibleCard(top->object().transform().WorldPosition(), [&t] { t.nextStep = Step::MovesAvailable; });
      t.WhitelistButton(invisible);
    }
  });
  step(Step::MovesAvailable, [this](Tutorial& t) {
    // The matches are looked up afresh, and if there are none the lesson finishes instead of
    // claiming that moves remain.
    auto ranks = FindNextCardRank(false);
    if (ranks.empty()) {
      t.nextStep = Step::Finish;
      t.CompleteStep();
      return;
    }
    // Shakes an uncovered card of the last rank found as a hint, then a click returns to free play
    // in Tutorial1_5.
    if (Card* c = FindValidCard(ranks.back(), std::nullopt, std::nullopt, std::nullopt, false)) c->Shake(false);
    t.ShowText(kHighText, "tutorial_moves_available", nullptr, false, true);
    t.AutoCompleteOnClick();
    t.nextStep = Step::Tutorial1_5;
  });

  step(Step::Tutorial_2, [this](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_2");
    PointAtFirstMatch(t);
    CircleWaste(t);
    // The meter belongs to a head-up group, so its ring is set at the resting place and follows it
    // from there.
    if (Object* meter = level.ScreenObject("$top_streak_meter/streak_meter/panel"))
      Tutorial::Follow(t.ShowRing(RestingPosition(*meter, level.Groups()), RingSize(*meter)), RestingPlace(*meter));
    t.nextStep = Step::Tutorial2_1;
  });
  step(Step::Tutorial2_1, [this](Tutorial& t) {
    if (level.bonusMeter.Counter() > kFullStreak) {
      t.nextStep = Step::Tutorial2_2;
      t.CompleteStep();
      return;
    }
    t.ShowText(kHighText, "tutorial_2_1_a", nullptr, true);
    PointAtFirstMatch(t);
    if (Card* top = level.table.DeckTopCard()) {
      // As in Tutorial1_5, a press on the deck is caught before it draws. Here it leads to the
      // step about breaking the streak, and a match leads back to this one.
      auto& invisible = t.ShowInvisibleCard(top->object().transform().WorldPosition(),
                                            [&t] { t.nextStep = Step::Tutorial2_BreakingSequence; });
      t.WhitelistButton(invisible);
    }
    CircleWaste(t);
    t.nextStep = Step::Tutorial2_1;
  });
  step(Step::Tutorial2_2, [](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_2_2", nullptr, false, true);
    t.AutoCompleteOnClick();
    t.nextStep = Step::Tutorial2_3;
  });
  step(Step::Tutorial2_3, [this](Tutorial& t) {
    if (Card* c = PointAtFirstMatch(t)) MarkCard(t, *c);
    t.nextStep = Step::Tutorial2_4;
  });
  step(Step::Tutorial2_4, [](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_2_4", nullptr, true, true);
    t.AutoCompleteOnClick();
    t.nextStep = Step::Tutorial2_5;
  });
  // Has no text: it brings in the joker and undo groups, lifts the block on undo and ends at once.
  step(Step::Tutorial2_5, [this](Tutorial& t) {
    if (JokerSlot* joker = FindOnScreen<JokerSlot>()) joker->object().SetActive(true);
    level.undo.forceDisableUndo = false;
    if (DashboardController* groups = level.Groups()) groups->ShowUIComponents({"$down_joker", "$down_undo"});
    t.nextStep = Step::Finish;
    t.CompleteStep();
  });
  // Keeping the streak can be asked only while a match exists. Without one the lesson moves on to
  // Tutorial2_2, otherwise the warning is shown and Tutorial2_1 starts over.
  step(Step::Tutorial2_BreakingSequence, [this](Tutorial& t) {
    if (FindNextCardRank(false).empty()) {
      t.nextStep = Step::Tutorial2_2;
      t.CompleteStep();
      return;
    }
    t.ShowText(kHighText, "tutorial_2_1_b", nullptr, false, true);
    t.AutoCompleteOnClick();
    t.nextStep = Step::Tutorial2_1;
  });
}

}  // namespace ambrel
