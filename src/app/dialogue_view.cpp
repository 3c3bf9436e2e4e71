/*
 * Speaks a list of lines one at a time in a bubble, letter by letter. An opening call resets the
 * state and passes its lines to Play, which shows the window and starts the first line. Update
 * reveals letters from the elapsed time and later fades in the hint to tap. A tap or the Back key
 * goes through NextStep, which either completes the current line or moves on, and moving past the
 * last line closes the window.
 */
#include "app/dialogue_view.h"

#include "app/asset_references.h"
#include "app/localized_label.h"
#include "app/tween_ex.h"
#include "app/ui_font.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"
#include "engine/text_layout.h"
#include "engine/text_renderer.h"
#include "state/helpers.h"

#include <algorithm>
#include <cmath>

namespace ambrel {

AMBREL_COMPONENT(DialogueView);
// The bubble's tap area: onClick: DialogueView.NextStep
AMBREL_HANDLER(DialogueView, NextStep);

namespace {

constexpr float kResetDelay = 0.5f;
constexpr float kHintFadeOut = 0.3f;

// Letters as they show: tags and line-break marks take no room.
int VisibleLength(const std::string& shown) {
  std::string plain;
  bool inTag = false;
  for (char c : shown) {
    // The opening bracket is tested before the append and the closing one after it, so both are
    // left out: "<b>Hi</b>" counts 2. The count is taken after decoding, so a letter of several
    // bytes does not count as several.
    if (c == '<') inTag = true;
    if (!inTag) plain += c;
    if (c == '>') inTag = false;
  }
  return static_cast<int>(DecodeUtf8(plain).size());
}

}  // namespace

void DialogueView::Fields(FieldVisitor& f) {
  f("textBubble", textBubble);
  f("itemAbRef", itemAbRef);
  f("text", text);
  f("tapToContinue", tapToContinue);
}

void DialogueView::Awake() {
  // A text field that is already set is kept; the lookup by path is only the fallback.
  if (!text) UseTextField("root/text_bubble/text");
}

WindowBaseOld& DialogueView::Window() const { return object().Need<WindowBaseOld>(); }

void DialogueView::UseTextField(const char* path) {
  // When the path is not found the current field stays in use.
  if (Object* o = object().Find(path)) text = o->Get<TextRenderer>();
}

void DialogueView::SetHintAlpha(float alpha) {
  // Equal start and end values over zero time set the alpha at once instead of fading.
  if (Object* hint = tapToContinue.Get()) TweenEx::Alpha(*hint, alpha, alpha, 0);
}

void DialogueView::Reset() {
  IsDialogueClosing = false;
  currentVisibleCharacters = totalVisibleCharacters = 0;
  lineTimer = 0;
  // One before the first line, because NextLine steps forward before it reads.
  currentLine = -1;
  isFinished = false;
  isReady = true;
  ShowItemBadge(true);
}

// With nothing to say the bubble never shows: opened and at once asked to close, the window would
// refuse while it scales in and stay on screen.
void DialogueView::Play(std::vector<Line> prepared) {
  lines = std::move(prepared);
  if (lines.empty()) {
    // Marked as both finished and closing, so that taps are ignored and the dialogue reads as over
    // although no window opened.
    isFinished = true;
    IsDialogueClosing = true;
    return;
  }
  Window().ShowWindow(WindowBaseOld::EOpenEffect::ScaleUp, WindowBaseOld::kShadeAlpha, WindowBaseOld::kShadeFadeIn);
  NextLine();
  if (Object* bubble = textBubble.Get()) {
    backgroundRenderer = bubble->Get<SpriteRenderer>();
    if (SpriteRenderer* r = backgroundRenderer.Get()) backgroundSize = r->size;
  }
}

void DialogueView::Open(std::vector<Line> prepared, const ABSpriteReference* icon) {
  Reset();
  quest = nullptr;
  if (icon)
    if (ABSpriteReference* item = itemAbRef.Get()) item->Set(*icon);
  Play(std::move(prepared));
}

// A quest's item on its medallion at the bubble's corner; a line with no quest behind it shows none.
void DialogueView::ShowItemBadge(bool shown) {
  if (ABSpriteReference* item = itemAbRef.Get()) item->object().SetActive(shown);
}

// Switches the bubble to its idle layout: portraits off, the other text field on, and only the
// actor named like the hero visible. These changes last beyond the dialogue until
// ResetToOldVersion undoes them.
void DialogueView::OpenNewVersion(const Dialog& dialog) {
  Reset();
  ShowItemBadge(false);
  for (const char* portrait : {"root/text_bubble/hero", "root/text_bubble/npc"})
    if (Object* o = object().Find(portrait)) o->SetActive(false);
  // The old field must be switched off before the reference moves to the new one, or both texts
  // would show.
  if (TextRenderer* t = text.Get()) t->object().SetActive(false);
  UseTextField("root/text_bubble/text_idle_quest");
  if (TextRenderer* t = text.Get()) t->object().SetActive(true);
  if (Object* actors = object().Find("root/text_bubble/actors"))
    for (int i = 0; i < actors->ChildCount(); ++i) actors->Child(i).SetActive(actors->Child(i).Name() == dialog.Hero);
  Play(dialog.Lines);
}

// Undoes OpenNewVersion after the delay. As a coroutine it returns to its caller before the layout
// is restored.
Routine DialogueView::ResetToOldVersion() {
  co_await Seconds(kResetDelay);
  ShowItemBadge(true);
  for (const char* portrait : {"root/text_bubble/hero", "root/text_bubble/npc"})
    if (Object* o = object().Find(portrait)) o->SetActive(true);
  if (Object* idle = object().Find("root/text_bubble/text_idle_quest")) idle->SetActive(false);
  UseTextField("root/text_bubble/text");
  if (TextRenderer* t = text.Get()) t->object().SetActive(true);
  if (Object* actors = object().Find("root/text_bubble/actors"))
    for (int i = 0; i < actors->ChildCount(); ++i) actors->Child(i).SetActive(false);
}

void DialogueView::NextLine() {
  ++currentLine;
  SetHintAlpha(0);
  if (currentLine >= static_cast<int>(lines.size())) {
    isFinished = true;
    Close();
    return;
  }
  TextRenderer* t = text.Get();
  if (!t) return;
  Object& field = t->object();
  // The label is added on first use and found again for later lines.
  auto* label = field.Get<LocalizedLabel>();
  if (!label) label = &field.Add<LocalizedLabel>();
  label->SetKey(lines[static_cast<std::size_t>(currentLine)].key,
                [](const std::string& s) { return Helpers::ColorizeTags(s, kHighlight); });
  // Counted after the label has been given its key, from the marked-up text, whose tags must not
  // take up reveal time.
  totalVisibleCharacters = VisibleLength(t->text);
  currentVisibleCharacters = 0;
  t->visibleCharacters = 0;
  lineTimer = 0;
  if (SpriteRenderer* r = backgroundRenderer.Get()) {
    // Without a font there is no layout to measure, so the height of the text box stands in.
    float textHeight = t->box.y;
    if (const FontData* font = UiFont::Get()) {
      const TextLayout& laidOut = t->Layout(*font);
      textHeight = laidOut.max.y - laidOut.min.y;
    }
    glm::vec2 from = backgroundSize;
    glm::vec2 to{from.x, textHeight + kBubbleMargin};
    // The tween can outlast the renderer, so it holds a reference and checks it at each step.
    Ref<SpriteRenderer> ref = *r;
    Engine::Current().tweens().Value(r->object(), from, to, kBubbleResizeSeconds, [ref](glm::vec2 size) {
      if (SpriteRenderer* live = ref.Get()) live->size = size;
    });
    // The target is stored at once, so the next line's resize starts from this size and the width
    // never changes.
    backgroundSize = to;
  }
  showTapToContinue = true;
}

void DialogueView::NextStep() {
  if (isFinished || !isReady || !Window().IsWindowReady()) return;
  if (IsLineComplete()) {
    NextLine();
    return;
  }
  // Adds 1000 seconds to the clock, so the next Update hits the limit and shows the whole line. It
  // takes another tap to go on.
  lineTimer += 1000;
  showTapToContinue = true;
  SetHintAlpha(0);
}

void DialogueView::Close() {
  if (!isReady) return;
  // The bubble's object stays active after it closes: a hint still to come, or still fading in, would
  // otherwise show over whatever the screen does next.
  showTapToContinue = false;
  if (Object* hint = tapToContinue.Get()) {
    // A running fade has to go first, or it would compete with the fade-out. The new one starts
    // from the present alpha, so a half-visible hint does not flash.
    Engine::Current().tweens().KillAll(*hint, false);
    float from = 0;
    if (auto* r = hint->Get<Renderable>()) from = r->GetAlpha();
    TweenEx::Alpha(*hint, from, 0, kHintFadeOut);
  }
  IsDialogueClosing = true;
  Window().CloseWindow();
}

Object* DialogueView::GetItemFromDialogue() const {
  ABSpriteReference* item = itemAbRef.Get();
  return item ? &item->object() : nullptr;
}

void DialogueView::Update(float dt) {
  lineTimer += dt;
  // At 30 letters a second, 0.5 s shows 15 letters. The minimum holds the count at the line's
  // length however far the clock runs.
  currentVisibleCharacters =
      std::min(static_cast<int>(std::floor(lineTimer * static_cast<float>(lettersPerSecond))), totalVisibleCharacters);
  if (TextRenderer* t = text.Get()) t->visibleCharacters = currentVisibleCharacters;
  if (isReady && Engine::Current().input().BackPressed()) NextStep();
  if (IsLineComplete() && showTapToContinue) {
    tapToContinueTimer += dt;
    if (tapToContinueTimer >= kHintAfterSeconds) {
      if (Object* hint = tapToContinue.Get()) TweenEx::Alpha(*hint, 0, 1, kHintFadeSeconds);
      tapToContinueTimer = 0;
      // Cleared so that the fade starts once for a line; NextLine sets it again.
      showTapToContinue = false;
    }
  }
}

}  // namespace ambrel
