/*
 * Runs the test ad and the two notification sheets, and tells whether a test sheet is up. Each
 * opening instantiates a template, stores the callback and binds the buttons before the sheet is
 * activated. Buttons and the back key all end in AnswerOnce, which receives the sheet's object,
 * the stored callback and the result.
 */
#include "services/test_ad_sheet.h"

#include <cmath>

#include "app/button_standard.h"
#include "app/localized_label.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "services/sheet_answer.h"
#include "services/test_login_sheet.h"
#include "services/test_purchase_sheet.h"
#include "state/strings.h"

namespace ambrel {

AMBREL_COMPONENT(TestAdSheet);
AMBREL_COMPONENT(TestNotificationSheet);

namespace {
// Uses the component that the template already carries and adds one only if it is missing, so that
// the callback and the buttons belong to a single instance.
template <class T>
T& Own(Object& sheet) {
  auto* component = sheet.Get<T>();
  return component ? *component : sheet.Add<T>();
}
}  // namespace

void TestAdSheet::Open(Closed closed) {
  Object& sheet = Instantiate("platform/test_ad");
  TestAdSheet& component = Own<TestAdSheet>(sheet);
  component.closed = std::move(closed);
  ButtonStandard::Rebind(sheet.Find("root/close"), component, [c = &component] { c->Close(); });
  // Fills in the label before the sheet becomes active; shownSeconds starts at -1, so this first
  // call always writes.
  component.ShowCountdown();
  sheet.SetActive(true);
}

// An ad plays in real time, whatever the game's time scale.
void TestAdSheet::Update(float) {
  // The back key answers false even after the countdown has run out, unlike Close. Returning here
  // keeps the countdown from running on a sheet that has been answered.
  if (Engine::Current().input().BackPressed()) return AnswerOnce(object(), closed, false);
  left = std::max(0.0f, left - Engine::Current().UnscaledDeltaTime());
  ShowCountdown();
}

void TestAdSheet::ShowCountdown() {
  // Rounding up shows 5 while 4.2 s are left, and gives 0 only once the clamped time is exactly 0.
  // The reward text therefore appears just when Close begins to count the ad as watched. The label
  // is rewritten only when the whole second changes.
  int seconds = static_cast<int>(std::ceil(left));
  if (seconds == shownSeconds) return;
  shownSeconds = seconds;
  Object* text = object().Find("root/countdown");
  if (auto* renderer = text ? text->Get<TextRenderer>() : nullptr)
    renderer->SetText(seconds > 0 ? LocalizedLabel::Format(Strings::Get("test_ad_countdown"), {std::to_string(seconds)})
                                  : Strings::Get("test_ad_reward_earned"));
}

void TestAdSheet::Close() { AnswerOnce(object(), closed, left <= 0); }

void TestNotificationSheet::OpenPermissionRequest(Answer answer) {
  Open("platform/test_permission_request", "root/deny", std::move(answer));
}

void TestNotificationSheet::OpenSettings(Answer answer) {
  Open("platform/test_notification_settings", "root/close", std::move(answer));
}

void TestNotificationSheet::Open(const char* templateName, const char* refusePath, Answer answer) {
  Object& sheet = Instantiate(templateName);
  TestNotificationSheet& component = Own<TestNotificationSheet>(sheet);
  component.answer = std::move(answer);
  ButtonStandard::Rebind(sheet.Find("root/allow"), component, [c = &component] { c->Choose(true); });
  ButtonStandard::Rebind(sheet.Find(refusePath), component, [c = &component] { c->Choose(false); });
  sheet.SetActive(true);
}

void TestNotificationSheet::Update(float) {
  if (Engine::Current().input().BackPressed()) Choose(false);
}

void TestNotificationSheet::Choose(bool allowed) { AnswerOnce(object(), answer, allowed); }

// A further kind of test sheet has to be added to this list, or the screen beneath would not know
// to leave it the back key.
bool AnyTestSheetShown() {
  Scenes& scenes = Engine::Current().scenes();
  return scenes.FindComponent<TestAdSheet>() || scenes.FindComponent<TestNotificationSheet>() ||
         scenes.FindComponent<TestPurchaseSheet>() || scenes.FindComponent<TestLoginSheet>();
}

}  // namespace ambrel
