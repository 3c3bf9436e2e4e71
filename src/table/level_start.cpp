/*
 * Sets up a level and plays its intro up to the first free move. StartLevel resets the statistics,
 * fills the deck, hides coins under the table's cards and starts the intro, which switches every
 * card off and gives each a delay. UpdateCardsIntro then brings the cards in as their delays run
 * out, and ShowWaitingCards brings in the rest at once. FinishIntro draws the first card, runs the
 * level's start effects in order and then any lessons. The table cards must be in place before
 * StartLevel, since the coins and the delays are dealt to them.
 */
#include "table/level_start.h"

#include <algorithm>

#include "app/camera_aspect.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "state/strings.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

void LevelStart::StartLevel() {
  // The record is replaced before the host gets it, so nothing from an earlier level remains; the
  // booster flags follow because they are written into the new record.
  level.summary = LevelSummaryData();
  level.host().LevelStarted(level.summary);
  auto chosen = [this](EBooster b) {
    return std::find(level.activeBoosters.begin(), level.activeBoosters.end(), b) != level.activeBoosters.end() ? 1 : 0;
  };
  level.summary.boosterFanUsed = chosen(EBooster::Fan);
  level.summary.boosterMagnetUsed = chosen(EBooster::Magnet);
  level.summary.boosterJokerUsed = chosen(EBooster::Joker);
  // LevelJudge reads a 1 here as a restore still to come and keeps a level with an empty deck open
  // for it.
  level.restorer.trophyUseCounter = level.host().DeckRestoringTrophy().empty() ? 0 : 1;
  // The deck has to be filled before StartIntro, which hides its cards and sets their delays.
  level.table.FillDeckHolder(level.base.CardsInDeck());
  if (const LayoutData* layout = level.base.Layout())
    ScatterCoinsOnCards(level.host().CoinsToScatter(layout->difficulty, level.base.tableCards.Count()));
  StartIntro();
  level.table.ResetStreak();
  level.playTime = 0;
}

namespace {

constexpr int kHardDifficulty = 4;
constexpr float kTitleIn = 0.5f, kTitleDelay = 0.3f, kTitleOut = 1.5f, kTitleStay = 1, kTitleGrow = 0.75f;
constexpr float kWarningDelay = 0.3f, kWarningUnfold = 0.4f, kWarningStay = 3, kWarningSweep = 19.2f;
constexpr float kWarningTextDelay = 0.3f, kWarningTextFade = 0.3f;

}  // namespace

void LevelStart::ShowTexts() {
  // Only the first entry names std::pair: the list takes its element type from it. A path without
  // an object or a text is skipped.
  for (auto [path, key] : {std::pair{"intro_title", "table_intro_title"},
                           {"difficulty_warning/text", "table_hard_level"},
                           {"$down_no_more_moves/no_more_moves/label", "button_finish_level"}})
    if (Object* o = level.ScreenObject(path))
      if (auto* text = o->Get<TextRenderer>()) text->text = Strings::Get(key);
}

// The title grows in and fades away; a hard level also unfolds its warning for a while.
void LevelStart::ShowIntroTitles() {
  auto& tweens = Engine::Current().tweens();
  if (Object* title = level.ScreenObject("intro_title")) {
    title->SetActive(true);
    auto& text = title->Need<TextRenderer>();
    text.SetAlpha(0);
    title->transform().SetLocalScale({0.75f, 0.75f, 1});
    tweens.Scale(*title, glm::vec3(1), kTitleGrow).Ease(Ease::OutSine);
    tweens.Alpha(text, 1, kTitleIn).Delay(kTitleDelay);
    // Counted from the start, the title begins to appear at 0.3 s, is opaque at 0.8 s, starts to
    // fade at 1.8 s and is switched off at 3.3 s.
    tweens.Alpha(text, 0, kTitleOut).Delay(kTitleDelay + kTitleIn + kTitleStay).OnComplete([title] {
      title->SetActive(false);
    });
  }
  Object* warning = level.ScreenObject("difficulty_warning");
  const LayoutData* layout = level.base.Layout();
  if (!warning) return;
  // Switched off before the difficulty is checked, so that a warning left on by an earlier level
  // does not stay. Difficulty 4 shows none, 5 does.
  warning->SetActive(false);
  if (!layout || layout->difficulty <= kHardDifficulty) return;
  // The call belongs to the warning object, so FoldWarning can cancel it before the warning has
  // opened.
  tweens.Call(*warning, kWarningDelay, [warning] {
    auto& t = Engine::Current().tweens();
    warning->SetActive(true);
    // Folding leaves the height at 0; without this reset a second warning would open flat.
    warning->transform().SetLocalScale(glm::vec3(1));
    // The band sweeps in from the left as it opens, and its words appear on it.
    if (Object* shade = warning->Find("shade")) {
      glm::vec3 place = shade->transform().LocalPosition();
      shade->transform().SetLocalPosition(place - glm::vec3(kWarningSweep, 0, 0));
      shade->transform().SetLocalScale({1, 0, 1});
      t.MoveLocal(*shade, place, kWarningUnfold).Ease(Ease::OutSine);
      t.ScaleAxis(*shade, Axis::Y, 1, kWarningUnfold).Ease(Ease::OutBack);
    }
    if (Object* words = warning->Find("text"))
      if (auto* text = words->Get<TextRenderer>()) {
        text->SetAlpha(0);
        t.Alpha(*text, 1, kWarningTextFade).Delay(kWarningTextDelay);
      }
    t.Call(*warning, kWarningStay, [warning] { FoldWarning(*warning); });
  });
}

void LevelStart::FoldWarning(Object& warning) {
  auto& tweens = Engine::Current().tweens();
  // Drops the timed fold when FinishIntro folds first, and an opening that has not happened yet.
  // In that second case the warning is still off and there is nothing to fold.
  tweens.KillAll(warning, false);
  if (!warning.ActiveSelf()) return;
  Ref<Object> ref = warning;
  tweens.ScaleAxis(warning, Axis::Y, 0, kWarningUnfold).Ease(Ease::InBack).OnComplete([ref] {
    if (ref) ref->SetActive(false);
  });
}

// The camera rises onto the table while the cards come in. A screen that shows less than the whole
// authored height starts it lower, by up to the drop.
void LevelStart::StartCameraIntro() {
  Scene* scene = level.object().GetScene();
  CameraView* view = scene ? scene->FindComponent<CameraView>() : nullptr;
  if (!view) return;
  Object& camera = view->object();
  auto& tweens = Engine::Current().tweens();
  tweens.KillAll(camera, false);
  // The resting place is taken once only. A later start could find the camera still on its way up
  // and would record a place that is too low.
  if (!cameraInitPos) cameraInitPos = camera.transform().WorldPosition();
  // `shown` holds the share of the authored height that is missing. With 90% visible it is 0.1, so
  // the drop is 0.1 * 4 * 1.8 = 0.72; from a quarter missing onwards it stays at the full 1.8, and
  // with nothing missing the camera does not drop.
  float shown = 1 - CameraAspect::VisibleSceneHeightNow() / CameraAspect::SceneHeight;
  float drop = std::clamp(shown * 4, 0.0f, 1.0f) * kCameraDrop;
  camera.transform().SetWorldPosition(*cameraInitPos - glm::vec3(0, drop, 0));
  tweens.Move(camera, *cameraInitPos, kZoomInLength).Ease(Ease::InOutCubic);
}

void LevelStart::StartIntro() {
  float delay = 0;
  for (Card* c : level.base.tableCards.Cards()) {
    c->object().SetActive(false);
    c->introDelay = delay;
    delay += kIntroStep;
  }
  // The deck counts from zero again, so both piles come in side by side. The tenth card of either
  // one waits 9 * 0.06 = 0.54 s.
  delay = 0;
  for (Card* c : level.table.deck.Cards()) {
    c->object().SetActive(false);
    c->introDelay = delay;
    delay += kIntroStep;
  }
  level.host().PlaySound("level_intro");
  ShowIntroTitles();
  StartCameraIntro();
  level.SetState(ELevelState::Intro);
}

bool LevelStart::IsCardsIntroValid() const {
  for (auto* pile : {&level.base.tableCards, &level.table.deck})
    for (Card* c : pile->Cards())
      if (!c->object().ActiveSelf()) return true;
  return false;
}

bool LevelStart::UpdateCardsIntro(float dt) {
  bool done = true;
  for (auto* pile : {&level.base.tableCards, &level.table.deck})
    for (Card* c : pile->Cards()) {
      if (c->object().ActiveSelf()) continue;
      if (c->introDelay > 0) {
        c->introDelay -= dt;
        done = false;
      } else {
        c->introDelay = 0;
        c->object().SetActive(true);
        c->StartIntro();
      }
    }
  return done;
}

void LevelStart::ShowWaitingCards() {
  for (auto* pile : {&level.base.tableCards, &level.table.deck})
    for (Card* c : pile->Cards())
      if (!c->object().ActiveSelf()) {
        c->introDelay = 0;
        c->object().SetActive(true);
        c->StartIntro();
      }
}

// Coins go only to covered cards, those without a playable obstacle first. The first portion takes
// the remainder: a total of 23 becomes 7, 4, 4, 4 and 4. A chosen card leaves its list, so no card
// gets two portions, and when both lists are empty the remaining portions are dropped.
void LevelStart::ScatterCoinsOnCards(int total) {
  Log::Info("Scatter coins, total coins value: " + std::to_string(total));
  std::vector<Card*> plain, fallback;
  for (Card* c : level.base.tableCards.Cards()) {
    if (!c->IsCovered() || c->IsStandaloneObstacle() || c->HasPowerup()) continue;
    (c->HasPlayableObstacle() ? fallback : plain).push_back(c);
  }
  Random& random = level.base.Rand();
  for (int i = 0; i < kCoinPortions; ++i) {
    int portion = total / kCoinPortions + (i == 0 ? total % kCoinPortions : 0);
    auto& list = plain.empty() ? fallback : plain;
    if (list.empty()) {
      Log::Warning("Not enough suitable cards for coins at level: " +
                   (level.base.Layout() ? level.base.Layout()->name : std::string()));
      return;
    }
    auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size()) - 1));
    list[k]->ActivateCoins(portion);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

Routine LevelStart::FinishIntro() {
  Log::Info("finish intro");
  // The intro may end while cards still wait, and those would otherwise stay switched off.
  ShowWaitingCards();
  level.moves.SendDeckTopCardToHolder();
  // The opening draw has stored an undo step; clearing it keeps the player from taking the first
  // waste card back.
  level.undo.ClearUndo();
  if (Object* warning = level.ScreenObject("difficulty_warning")) FoldWarning(*warning);
  level.SetState(ELevelState::Ready);
  // Judged after Ready is set, since Ready would overwrite the state that a verdict chooses.
  level.judge.HandleNoMoreMovesAndLevelEnd();
  // The effects' steps, one after another; a table that one of them cleared is being finished, and
  // the rest would act on a level that is over.
  for (std::size_t i = 0; i < level.effects.levelStart.size() && !level.table.IsEnding(); ++i) {
    LevelEffects::Step& step = level.effects.levelStart[i];
    // A step without a condition always runs.
    if (step.due && !step.due()) continue;
    co_await step.run();
  }
  if (level.table.IsEnding()) co_return;
  if (level.tutorialStep != TutorialBase::EStep::None) level.host().RunTutorialStep(level.tutorialStep);
  // A challenge level explains its sequence until the first challenge is won.
  if (!level.ChallengeActive() || level.host().IsTutorialCompleted(ETutorial::ChallengesTutorial)) co_return;
  // TouchCard accepts table cards only in Ready, so none can be played until the lesson is over.
  // If the lesson does not start, Ready comes back right after the delay.
  level.SetState(ELevelState::ChallengesTutorial);
  co_await Seconds(kChallengeLessonDelay);
  if (level.host().RunTutorialStep(TutorialBase::EStep::Challenges_2))
    co_await Until([this] { return !level.host().IsTutorialActive(); });
  level.SetState(ELevelState::Ready);
}

}  // namespace ambrel
