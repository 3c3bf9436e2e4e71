/*
 * Runs the quit and fail windows of a challenge level and reacts when its sequence is completed.
 * Update waits for the level's challenge to exist and subscribes to it once.
 * ShowChallengesQuitWindow saves the level's state, and its buttons lead either to KeepPlaying,
 * which restores that state, or to GiveUp, which leaves the level. ShowChallengesFailWindow is a
 * routine that the ending can await until the window is gone. Both windows take their marks from
 * the same two checks and copy their symbols from the challenge panel.
 */
#include "level_end/challenge_windows.h"

#include "app/button_standard.h"
#include "app/tween_ex.h"
#include "app/ui_font.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "level_end/level_end.h"
#include "table/challenge_sequencer.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(ChallengeWindows);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

// Both windows are searched with these paths, so their object trees must use the same names.
constexpr const char* kTableDone = "root/task_table/completed";
constexpr const char* kTableFailed = "root/task_table/fail";
constexpr const char* kChallengeDone = "root/task_challenge/completed";
constexpr const char* kChallengeFailed = "root/task_challenge/fail";

void SetActive(Object& root, const char* path, bool active) {
  if (Object* o = root.Find(path)) o->SetActive(active);
}

// What a window stands for only counts once it has finished moving.
bool ReadyAndOpen(const WindowBaseOld* window) { return window && window->IsWindowReady() && window->IsWindowOpen(); }

}  // namespace

void ChallengeWindows::Fields(FieldVisitor& f) {
  f("level", level);
  f("levelEnd", levelEnd);
  f("quitWindow", quitWindow);
  f("failWindow", failWindow);
  f("challengePanel", challengePanel);
}

// Without a level this answers false, which the windows show as a failed task.
bool ChallengeWindows::TableCleared() const { return level && level->base.tableCards.Count() == 0; }

bool ChallengeWindows::ChallengeCompleted() const {
  return level && level->challenge && level->challenge->IsCompleted();
}

bool ChallengeWindows::QuitWindowOpen() const { return quitWindow && quitWindow->IsWindowOpen(); }

ChallengeSequencer* ChallengeWindows::PanelSequencer() const {
  Object* panel = challengePanel.Get();
  return panel ? panel->GetInChildren<ChallengeSequencer>(true) : nullptr;
}

void ChallengeWindows::BuildSequence(Object& window) {
  Object* holder = window.Find("root/task_challenge/challenge_sequencer");
  ChallengeSequencer* shown = holder ? holder->Get<ChallengeSequencer>() : nullptr;
  // Symbols are copied only when both the window's holder and the panel have a sequencer;
  // otherwise the window's sequence is left as it is.
  if (ChallengeSequencer* panel = PanelSequencer(); shown && panel)
    shown->CreateSequence(panel->GetSequenceSymbols(), kSequenceScale);
}

void ChallengeWindows::Update(float) {
  // The table makes its challenge when it starts, which may come after this screen's start.
  if (listening || !level || !level->challenge) return;
  // Set before subscribing and never cleared, so the handler is added once although Update runs
  // each frame.
  listening = true;
  level->challenge->OnChallengeComplete.Subscribe(*this, [this] { OnChallengeComplete(); });
}

void ChallengeWindows::ShowChallengesQuitWindow(bool aborted) {
  WindowBaseOld* window = quitWindow.Get();
  // A window still closing would ignore the show: nothing else may change meanwhile.
  if (!window || !level || !window->IsWindowReady() || window->IsWindowOpen() || level->table.IsEnding()) return;
  gameAborted = aborted;
  // Must be read before SetState overwrites it. The check above for an open window also matters
  // here: a second show would save ChallengesQuitWindow itself, and KeepPlaying would then return
  // to that state.
  stateBeforeQuitWindow = level->State();
  level->SetState(ELevelState::ChallengesQuitWindow);
  if (LevelEnd* end = levelEnd.Get()) end->HideAllGroups();

  Object& w = window->object();
  bool cleared = TableCleared(), followed = ChallengeCompleted();
  // Each task shows exactly one of its two marks: a cleared table with an unfinished sequence
  // gives the table's "completed" and the challenge's "fail".
  SetActive(w, kTableDone, cleared);
  SetActive(w, kTableFailed, !cleared);
  SetActive(w, kChallengeDone, followed);
  SetActive(w, kChallengeFailed, !followed);
  BuildSequence(w);
  ButtonStandard::Rebind(w.Find("root/button_keep_playing"), *this, [this] { KeepPlaying(); });
  ButtonStandard::Rebind(w.Find("root/button_close/close"), *this, [this] { KeepPlaying(); });
  ButtonStandard::Rebind(w.Find("root/button_give_up"), *this, [this] { GiveUp(); });
  window->ShowWindow(WindowBaseOld::EOpenEffect::ScaleUp, WindowBaseOld::kShadeAlpha, WindowBaseOld::kShadeFadeIn);
}

void ChallengeWindows::KeepPlaying() {
  WindowBaseOld* window = quitWindow.Get();
  LevelEnd* end = levelEnd.Get();
  // Once the level is being finished, the window only closes on the way out.
  if (!ReadyAndOpen(window) || !level || (end && (end->Ended() || end->IsFinishingLevel()))) return;
  window->CloseWindow();
  // The state goes back before the judge runs, so that the check for remaining moves and the
  // level's end works on the restored state and not on the quit window's.
  level->SetState(stateBeforeQuitWindow);
  if (end) end->ShowAllGroups();
  level->judge.HandleNoMoreMovesAndLevelEnd();
}

void ChallengeWindows::GiveUp() {
  WindowBaseOld* window = quitWindow.Get();
  LevelEnd* end = levelEnd.Get();
  if (!ReadyAndOpen(window) || !end) return;
  // An aborted game closes the window and exits directly. Otherwise the normal finish takes over
  // with the window still open, and KeepPlaying refuses to act once that finish has begun.
  if (gameAborted) {
    window->CloseWindow();
    end->Exit();
  } else {
    end->FinishLevelButton();
  }
}

Routine ChallengeWindows::ShowChallengesFailWindow() {
  WindowBaseOld* window = failWindow.Get();
  if (!window) co_return;
  if (LevelEnd* end = levelEnd.Get()) end->HideAllGroups();
  Object& w = window->object();
  // The marks are picked now, from the table and challenge as they stand at opening, and held as
  // Refs because the window may be gone after the wait.
  Ref<Object> tableMark = w.Find(TableCleared() ? kTableDone : kTableFailed);
  Ref<Object> challengeMark = w.Find(ChallengeCompleted() ? kChallengeDone : kChallengeFailed);
  BuildSequence(w);
  Ref<WindowBaseOld> ref = *window;
  ButtonStandard::Rebind(w.Find("root/button_ok"), *this, [ref] {
    if (WindowBaseOld* win = ref.Get(); ReadyAndOpen(win)) win->CloseWindow();
  });
  // All four are hidden first, so that the two chosen ones appear only when FadeCheckmark turns
  // them on.
  for (const char* path : {kTableDone, kTableFailed, kChallengeDone, kChallengeFailed}) SetActive(w, path, false);
  window->ShowWindow(WindowBaseOld::EOpenEffect::ScaleUp, WindowBaseOld::kShadeAlpha, WindowBaseOld::kShadeFadeIn);
  // The challenge mark starts 0.33 s after the show and the table mark 0.5 s later, at 0.83 s,
  // just as the first one settles.
  co_await Seconds(kMarksAfterOpening);
  if (Object* mark = challengeMark.Get()) FadeCheckmark(*mark, 0);
  if (Object* mark = tableMark.Get()) FadeCheckmark(*mark, kSecondMarkDelay);
  // A destroyed window ends the wait as well as a closed one, so the ending cannot hang on it.
  co_await Until([ref] { return !ref || !ref->object().ActiveSelf(); });
}

void ChallengeWindows::FadeCheckmark(Object& mark, float delay) {
  mark.SetActive(true);
  mark.transform().SetLocalScale({kMarkStartScale, kMarkStartScale, 1});
  // Made transparent at once, because the mark is already active at 3.25 times its size and would
  // otherwise be seen during the delay.
  TweenEx::AlphaTree(mark, 0, 0, 0);
  Tw().Scale(mark, glm::vec3(1), kMarkSeconds).Delay(delay).Ease(Ease::OutBounce);
  Ref<Object> ref = mark;
  // The fade waits for the same delay as the scaling, so the mark appears while it drops to size
  // 1. The Ref covers a mark destroyed in the meantime.
  Tw().Call(mark, delay, [ref] {
    if (Object* m = ref.Get()) TweenEx::AlphaTree(*m, 0, 1, kMarkSeconds);
  });
}

void ChallengeWindows::OnChallengeComplete() {
  // Following stops even when the panel lacks the parts that the animation below needs.
  if (ChallengeSequencer* sequencer = PanelSequencer()) sequencer->StopFollowing();
  Object* panel = challengePanel.Get();
  Object* label = panel ? panel->Find("remove_all_cards") : nullptr;
  Object* frame = panel ? panel->Find("panel") : nullptr;
  auto* sliced = frame ? frame->Get<SlicedSprite>() : nullptr;
  auto* text = label ? label->Get<TextRenderer>() : nullptr;
  if (!label || !sliced || !text) return;
  // Active from here on, so that its text is in place to be measured; it grows in later.
  label->transform().SetLocalScale(glm::vec3(0));
  label->SetActive(true);
  // The text box's width is the fallback when no font is available to measure the laid-out text.
  float textWidth = text->box.x;
  if (const FontData* font = UiFont::Get()) {
    const TextLayout& laid = text->Layout(*font);
    textWidth = laid.max.x - laid.min.x;
  }
  // Only the width changes: a text 4 units wide gives a frame of 5.75, at its old height.
  glm::vec2 from = sliced->size, to{textWidth + kPanelMargin, from.y};
  Ref<SlicedSprite> frameRef = *sliced;
  Ref<Object> labelRef = *label;
  // Frame and label start together after 1.25 s. Both are held as Refs and checked again then,
  // since the panel's parts may not outlive the delay.
  Tw().Call(*panel, kPanelChangeDelay, [frameRef, labelRef, from, to] {
    if (SlicedSprite* s = frameRef.Get())
      Tw().Value(s->object(), from, to, kPanelChangeSeconds,
                 [frameRef](glm::vec2 size) {
                   if (SlicedSprite* f = frameRef.Get()) f->size = size;
                 })
          .Ease(Ease::OutBack);
    if (Object* l = labelRef.Get()) {
      TweenEx::Scale(*l, glm::vec3(0), glm::vec3(1), kPanelChangeSeconds).Ease(Ease::OutBack);
      TweenEx::AlphaTree(*l, 0, 1, kPanelChangeSeconds);
    }
  });
}

}  // namespace ambrel
