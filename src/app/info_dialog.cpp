/*
 * Drives the message box through the named children of its object and one state value. Setup fills
 * the texts and fits the box to them, Start drops the window in, and the two actions raise their
 * events and lead to Close, which ends by destroying the object. The state goes from Created
 * through Animating to Open, then through Animating again to Closed, and button presses count for
 * nothing while it is Animating. The public flags may be set before Start, which then applies
 * them.
 */
#include "app/info_dialog.h"

#include "app/localized_label.h"
#include "app/tween_ex.h"
#include "app/ui_font.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text_layout.h"
#include "engine/text_renderer.h"

namespace ambrel {

AMBREL_COMPONENT(InfoDialog);
AMBREL_HANDLER(InfoDialog, MainAction);
AMBREL_HANDLER(InfoDialog, CancelAction);

namespace {

// Reuses the label if the text object has one and adds it otherwise, so a template need not carry
// a label on each text.
void ShowKey(Object& text, const std::string& key) {
  auto* label = text.Get<LocalizedLabel>();
  if (!label) label = &text.Add<LocalizedLabel>();
  label->SetKey(key);
}

// Leaves y and z alone, so a button already moved down for a long text keeps its row when it is
// shifted sideways.
void MoveLocalX(Object& o, float x) {
  glm::vec3 p = o.transform().LocalPosition();
  o.transform().SetLocalPosition({x, p.y, p.z});
}

}  // namespace

std::span<const EnumName> EnumNames(InfoDialog::EState) {
  // The numbers must follow the order of EState. The array is static because the returned span
  // only points at it.
  static constexpr EnumName names[] = {{0, "Created"}, {1, "Open"}, {2, "Closed"}, {3, "Animating"}};
  return names;
}

void InfoDialog::Fields(FieldVisitor& f) {
  f("hideCancelButton", hideCancelButton);
  f("spinnerEnabled", spinnerEnabled);
  f("closeAfterMainAction", closeAfterMainAction);
}

bool InfoDialog::Exists() { return Engine::Current().scenes().FindComponent<InfoDialog>() != nullptr; }

// For the children the box cannot do without. The shade and the spinner are looked up with Find
// and checked for null instead, so a template may omit them.
Object& InfoDialog::Part(const char* path) const { return object().At(path); }

void InfoDialog::Awake() { spinner = object().Find("window_root/spinner"); }

// Shared end of both setups. The fitting comes last because it measures the text that the caller
// has just put in. A cancel key only sets the label; a button hidden earlier comes back through
// ShowCancelButton.
void InfoDialog::Finish(const std::string& mainKey, const std::optional<std::string>& cancelKey) {
  SetMainButtonStringId(mainKey);
  if (cancelKey)
    SetCancelButtonStringId(*cancelKey);
  else
    HideCancelButton();
  AdjustComponentsToTextSize();
}

void InfoDialog::Setup(const std::string& infoKey, const std::string& mainKey,
                       const std::optional<std::string>& cancelKey) {
  SetInfoStringId(infoKey);
  Finish(mainKey, cancelKey);
}

void InfoDialog::SetupWithText(const std::string& info, const std::string& mainKey,
                               const std::optional<std::string>& cancelKey) {
  SetInfoText(info);
  Finish(mainKey, cancelKey);
}

void InfoDialog::SetInfoStringId(const std::string& key) { ShowKey(Part("window_root/info"), key); }

// A finished text: any key the message had is dropped, so that a change of language does not bring it back.
void InfoDialog::SetInfoText(const std::string& text) {
  Object& info = Part("window_root/info");
  if (auto* label = info.Get<LocalizedLabel>()) label->SetEnabled(false);
  if (auto* r = info.Get<TextRenderer>()) r->SetText(text);
}

void InfoDialog::SetMainButtonStringId(const std::string& key) { ShowKey(Part("window_root/button_main/label"), key); }
void InfoDialog::SetCancelButtonStringId(const std::string& key) {
  ShowKey(Part("window_root/button_cancel/label"), key);
}

void InfoDialog::ShowMainButton() { Part("window_root/button_main").SetActive(true); }
void InfoDialog::HideMainButton() { Part("window_root/button_main").SetActive(false); }

// The main button goes to x -2.5 to make room beside it and returns to 0 when cancel is hidden.
// The flag must stay in step with the button, because it also decides what the back key does.
void InfoDialog::ShowCancelButton() {
  Part("window_root/button_cancel").SetActive(true);
  MoveLocalX(Part("window_root/button_main"), kMainButtonLeftX);
  hideCancelButton = false;
}

void InfoDialog::HideCancelButton() {
  Part("window_root/button_cancel").SetActive(false);
  MoveLocalX(Part("window_root/button_main"), 0);
  hideCancelButton = true;
}

// The wish is remembered even if the spinner is not known yet; Start applies it again.
void InfoDialog::ShowSpinner(bool active) {
  spinnerEnabled = active;
  if (Object* s = spinner.Get()) s->SetActive(active);
}

// A message that fills its box (or had to shrink to fit it) gets one more step of room, once, and the buttons move down
// to make it.
void InfoDialog::AdjustComponentsToTextSize() {
  auto* text = Part("window_root/info").Get<TextRenderer>();
  const FontData* font = UiFont::Get();
  if (!text || !font) return;
  const TextLayout& laidOut = text->Layout(*font);
  // With a box 3 high, a text 3 or more high counts as full, and so does one of size 4 that was
  // laid out at 3.5.
  bool full = laidOut.max.y - laidOut.min.y >= text->box.y || laidOut.size < text->size;
  if (!full) return;
  text->box.y += kGrowStep;
  // Both buttons move, even a hidden one, so they are still on one row if cancel is shown later.
  for (const char* button : {"window_root/button_cancel", "window_root/button_main"}) {
    Transform& t = Part(button).transform();
    t.SetWorldPosition(t.WorldPosition() - glm::vec3(0, kGrowStep, 0));
  }
}

void InfoDialog::Start() {
  // A box whose animation was skipped, or which was closed before its first frame, is no longer
  // Created and passes over everything below, the flags included.
  if (state != EState::Created) return;
  state = EState::Animating;
  if (Object* shade = object().Find("shade"))
    TweenEx::Alpha(*shade, 0, kShadeAlpha, kShadeInSeconds).Ease(Ease::OutSine);
  Object& window = Part("window_root");
  glm::vec3 p = window.transform().WorldPosition();
  // The place set in the template is where the window lands: a window at y 0 starts at 5 and comes
  // down in half a second. Only then do its buttons react.
  TweenEx::Move(window, p + glm::vec3(0, kDropHeight, 0), p, kMoveSeconds).Ease(Ease::OutBack).OnComplete([this] {
    state = EState::Open;
  });
  ShowSpinner(spinnerEnabled);
  if (hideCancelButton) HideCancelButton();
}

void InfoDialog::MainAction() {
  if (state == EState::Animating) return;
  // Listeners run while the box is still there. One that calls Close itself does no harm, as the
  // second Close finds the state Animating and returns.
  onMainAction.Raise();
  if (closeAfterMainAction) Close();
}

void InfoDialog::CancelAction() {
  if (state == EState::Animating || hideCancelButton) return;
  onCancelAction.Raise();
  Close();
}

void InfoDialog::Close() {
  // A call during the drop-in is ignored, not kept for later; a caller can ask IsReady first.
  if (state != EState::Created && state != EState::Open) return;
  state = EState::Animating;
  Tweens& tweens = Engine::Current().tweens();
  if (Object* shade = object().Find("shade")) {
    tweens.KillAll(*shade, false);
    TweenEx::Alpha(*shade, kShadeAlpha, 0, kMoveSeconds).Ease(Ease::InSine);
  }
  Object& window = Part("window_root");
  // What still moves the window is stopped first, so that two tweens do not pull at its position.
  tweens.KillAll(window, false);
  glm::vec3 p = window.transform().WorldPosition();
  // The callback runs half a second later, so it holds the window by a Ref and checks that it
  // still exists.
  Ref<Object> windowRef = window;
  tweens.Move(window, p + glm::vec3(0, kDropHeight, 0), kMoveSeconds)
      .Ease(Ease::InBack)
      .OnComplete([this, windowRef, p] {
        if (Object* w = windowRef.Get()) w->transform().SetWorldPosition(p);
        state = EState::Closed;
        Destroy(object());
      });
}

void InfoDialog::Update(float dt) {
  if (Engine::Current().input().BackPressed()) {
    if (hideCancelButton)
      MainAction();
    else
      CancelAction();
  }
  Object* s = spinner.Get();
  if (s && s->ActiveInHierarchy()) {
    // At -180 degrees a second a frame of 1/60 second turns it by -3, a full turn in two seconds.
    // The x and y angles are written as 0.
    spinnerRotation.z = s->transform().LocalEulerAngles().z + dt * kSpinnerDegreesPerSecond;
    s->transform().SetLocalEulerAngles(spinnerRotation);
  }
}

}  // namespace ambrel
