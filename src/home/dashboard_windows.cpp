// The overlay's offer button, the shop over the home screen with the presentation of what was bought,
// and the review request.
#include <array>

#include "app/button_standard.h"
#include "app/small_visuals.h"
#include "app/tween_ex.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/rooms_view.h"
#include "home/special_offer_button.h"
#include "rewards/inventory_view.h"
#include "state/authored_records.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/init_options.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_HANDLER(Dashboard, OpenShop);

namespace {

using EState = HomeLock::EState;

constexpr const char* kOfferButtons = "top_panel/$top_special_offer";
constexpr float kOfferRefreshDelay = 0.5f;
constexpr int kPurchaseContainerVersion = 0;

constexpr float kReviewPartFade = 0.25f;
constexpr float kPositiveDelay = 1.0f;
constexpr float kNegativeDelay = 0.5f;
constexpr glm::vec3 kStarsFrom{-8, 5, 0};
constexpr float kStarStartScale = 0.3f;
constexpr float kStarStagger = 0.1f;
constexpr float kStarTurn = 1.0f;
constexpr float kStarGrow = 0.8f;
constexpr float kStarMove = 1.0f;
constexpr int kStarFloatDelayMaxCs = 50;

// The shop counts as open as long as its scene can be found; ShopFlow waits on this.
bool ShopLoaded() { return Engine::Current().scenes().Find(SceneName::Shop) != nullptr; }

void Rebind(Object& root, const char* path, const Component& owner, std::function<void()> fn) {
  ButtonStandard::Rebind(root.Find(path), owner, std::move(fn));
}

// Makes a press count once: called as soon as an answer is taken, while the button is still
// visible. A missing button or component is passed over.
void Unbind(Object& root, const char* path) {
  if (Object* button = root.Find(path))
    if (auto* standard = button->Get<ButtonStandard>()) standard->onClick.ClearRuntime();
}

// Fades a part out and then deactivates it.
void FadeOutPart(Object& part) {
  TweenEx::AlphaTree(part, 1, 0, kReviewPartFade);
  Engine::Current().tweens().Call(part, kReviewPartFade, [&part] { part.SetActive(false); });
}

// Shows a part after `delay`, its button held back until it has faded in.
void FadeInPart(Object& part, const char* button, float delay) {
  // With a delay of 1.0 the part appears at 1.0 seconds and its button works from 1.25, when the
  // fade is over. A part without that button simply fades in.
  Engine::Current().tweens().Call(part, delay, [&part, button] {
    part.SetActive(true);
    TweenEx::AlphaTree(part, 0, 1, kReviewPartFade);
    auto* press = part.Find(button) ? part.Find(button)->Get<ButtonStandard>() : nullptr;
    if (!press) return;
    press->SetEnabled(false);
    // Held as a Ref and tested again later, since the button may be gone by the end of the fade.
    Ref<ButtonStandard> held(press);
    Engine::Current().tweens().Call(part, kReviewPartFade, [held] {
      if (held) held->SetEnabled(true);
    });
  });
}

}  // namespace

// The pager sits on the parent of the room root, which the rooms set-up provides; before that the
// call does nothing.
void Dashboard::EnablePagerInput() {
  if (RoomsView* view = roomRoot ? roomRoot->Parent()->Get<RoomsView>() : nullptr) view->SetInputEnabled(true);
}

void Dashboard::DisablePagerInput() {
  if (RoomsView* view = roomRoot ? roomRoot->Parent()->Get<RoomsView>() : nullptr) view->SetInputEnabled(false);
}

void Dashboard::DeactivateSpecialOfferButtons() {
  Object* buttons = hud ? hud->Find(kOfferButtons) : nullptr;
  for (int i = 0; buttons && i < buttons->ChildCount(); ++i) buttons->Child(i).SetActive(false);
}

// The coin jar has a button of its own; any other offer name, an empty one included, leads to the
// shared special_offer button.
SpecialOfferButton* Dashboard::FindOfferButtonBasedOnCurrentMainOffer() const {
  if (!hud) return nullptr;
  bool jar = Player::State().Global().ActiveMainOfferName() == ShopProduct::kCoinJar;
  Object* button = hud->Find(std::string(kOfferButtons) + (jar ? "/coin_jar" : "/special_offer"));
  return button ? button->Get<SpecialOfferButton>() : nullptr;
}

void Dashboard::UpdateSpecialOfferButton() {
  // All buttons are switched off first, so that a change of offer never leaves two showing.
  DeactivateSpecialOfferButtons();
  SpecialOfferButton* button = FindOfferButtonBasedOnCurrentMainOffer();
  // Stored before the null test, so a missing button also clears the reference that PurchaseFlow
  // refreshes later.
  specialOfferButton = button;
  if (!button) return;
  button->object().SetActive(true);
  ButtonStandard::Rebind(&button->object(), *this, [this] {
    // The lock is tested at the moment of the press, not when the button is set up.
    if (HomeLock::IsReady()) OpenShop();
  });
  button->Initialize();
}

void Dashboard::OpenShop() { StartRoutine(ShopFlow()); }

Routine Dashboard::ShopFlow() {
  HomeLock::Assert({EState::EnterLocationWindow, EState::EnterChallengeWindow});
  HomeLock::SetState(EState::Shop);
  HideAllDashboardUIComponents();
  ShopInitOptions options;
  // The callback holds a Ref, so a purchase reported after the overlay is gone does nothing.
  options.OnPurchaseCompleted = [overlay = Ref<Dashboard>(this)](const ShopProduct& product) {
    if (overlay) overlay->OnPurchaseCompleted(product);
  };
  Game::LoadShopScene(std::move(options));
  // The scene may not be found in the frame that requests it. Without this frame the next wait
  // could take the shop for closed already and release the lock.
  co_await NextFrame();
  co_await Until([] { return !ShopLoaded(); });
  // Releases the lock only if it is still in the Shop state. If the shop closes while PurchaseFlow
  // holds Purchase, that flow keeps the lock and releases it itself.
  HomeLock::SetReadyIf(EState::Shop);
}

// The shop has credited the product before it calls this: the box only shows it.
void Dashboard::OnPurchaseCompleted(const ShopProduct& product) { StartRoutine(PurchaseFlow(product)); }

// The product is copied into the routine, because the reference handed to the callback need not
// outlive the presentation.
Routine Dashboard::PurchaseFlow(ShopProduct product) {
  HomeLock::Assert({EState::Shop, EState::SpecialOffer});
  HomeLock::SetState(EState::Purchase);
  co_await InventoryView::PresentPurchase(product, kPurchaseContainerVersion);
  // Scheduled, not awaited: the lock is released right away and the offer button refreshes half a
  // second later, if it still exists.
  Engine::Current().tweens().Call(object(), kOfferRefreshDelay, [offer = specialOfferButton] {
    if (offer) offer->Refresh();
  });
  HomeLock::SetReadyIf(EState::Purchase);
}

Routine Dashboard::ShowReviewRequestWindow() {
  if (!reviewRequestWindow) co_return;
  Ref<WindowBaseOld> window = reviewRequestWindow;
  // A window that is already open is not set up again, which would throw away an answer in
  // progress; the routine then only waits for it to go.
  if (!window->IsWindowOpen()) {
    HideAllDashboardUIComponents();
    Object& root = window->Root();
    root.At("base_root").SetActive(true);
    for (const char* part : {"positive_root", "negative_root"}) root.At(part).SetActive(false);
    Object& stars = root.At("stars_root");
    for (int i = 0; i < stars.ChildCount(); ++i) {
      stars.Child(i).SetActive(false);
      // Floating stays off until a star has landed, so that it does not pull against the flight.
      if (auto* floating = stars.Child(i).Get<SoftFloat>()) floating->SetEnabled(false);
    }
    window->object().SetActive(true);
    window->ShowWindow();
    Rebind(root, "base_root/button_yes", *this, [this] { ReviewAnswered(true); });
    Rebind(root, "base_root/button_no", *this, [this] { ReviewAnswered(false); });
    Rebind(root, "positive_root/button_rate_us", *this, [window] {
      Unbind(window->Root(), "positive_root/button_rate_us");
      window->CloseWindow();
      // Only the rate button switches further requests off; the negative branch leaves that
      // setting alone.
      Player::State().Global().DisableReviewRequest();
      GameData::OpenAppStoreReviewPage();
    });
    Rebind(root, "negative_root/button_ok", *this, [window] {
      Unbind(window->Root(), "negative_root/button_ok");
      window->CloseWindow();
    });
  }
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
}

void Dashboard::ReviewAnswered(bool yes) {
  Object& root = reviewRequestWindow->Root();
  // Both buttons are released together, so a second press during the fade cannot start the other
  // branch as well.
  Unbind(root, "base_root/button_yes");
  Unbind(root, "base_root/button_no");
  FadeOutPart(root.At("base_root"));
  if (yes) {
    // The stars wait 0.25 seconds for the question to fade and then fly while the positive part is
    // still to come at 1.0. The window is tested again because it may have gone meanwhile.
    Engine::Current().tweens().Call(root, kReviewPartFade, [this] {
      if (reviewRequestWindow) FlyInReviewStars();
    });
    FadeInPart(root.At("positive_root"), "button_rate_us", kPositiveDelay);
  } else {
    FadeInPart(root.At("negative_root"), "button_ok", kNegativeDelay);
  }
}

// The stars gather at the top left and fly to their places, the last one first, each through the
// places of those before it.
void Dashboard::FlyInReviewStars() {
  Object& stars = reviewRequestWindow->Root().At("stars_root");
  Tweens& tweens = Engine::Current().tweens();
  int count = stars.ChildCount();
  std::vector<glm::vec3> places, angles, scales;
  // All resting places, angles and scales are recorded before any star moves, because the paths
  // below are built from the places of other stars.
  for (int i = 0; i < count; ++i) {
    Object& star = stars.Child(i);
    star.SetActive(true);
    places.push_back(star.transform().WorldPosition());
    angles.push_back(star.transform().LocalEulerAngles());
    scales.push_back(star.transform().LocalScale());
  }
  for (int i = 0; i < count; ++i) {
    Object& star = stars.Child(i);
    star.transform().SetLocalScale(glm::vec3(kStarStartScale));
    star.transform().SetWorldPosition(kStarsFrom);
    // Every star starts at the first one's angle and turns to its own on the way. With no stars
    // the loop does not run, so front() is never called on an empty list.
    star.transform().SetLocalEulerAngles(angles.front());
    std::vector<glm::vec3> path{kStarsFrom};
    // The star at index 2, for example, leaves the gathering point and passes places 0 and 1
    // before reaching place 2.
    path.insert(path.end(), places.begin(), places.begin() + i + 1);
    path.push_back(places[static_cast<std::size_t>(i)]);
    // With five stars, index 4 leaves at once and index 0 after 0.4 seconds. Turn and flight take
    // one second each; the growth ends 0.2 seconds earlier.
    float delay = static_cast<float>(count - 1 - i) * kStarStagger;
    std::size_t at = static_cast<std::size_t>(i);
    tweens.Rotate(star, angles[at], kStarTurn).Ease(Ease::OutCubic).Delay(delay);
    tweens.Scale(star, scales[at], kStarGrow).Ease(Ease::OutCubic).Delay(delay);
    // The captured references name the engine's tweens and the scene's star, not locals, so they
    // remain usable after this method returns.
    tweens.Path(star, path, kStarMove).Ease(Ease::OutCubic).Delay(delay).OnComplete([&tweens, &star] {
      // A random wait of up to half a second, drawn in hundredths, keeps the stars from floating
      // in step.
      float wait = static_cast<float>(Helpers::RandomRange(0, kStarFloatDelayMaxCs)) / 100.0f;
      tweens.Call(star, wait, [&star] {
        if (auto* floating = star.Get<SoftFloat>()) floating->SetEnabled(true);
      });
    });
  }
}

}  // namespace ambrel
