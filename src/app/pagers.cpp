/*
 * Turns pointer drags into movement of a row of pages. Update lets PagerDrag start a drag, adds
 * the finger's step to the root's local x and has Measure track the speed; on release PageAfter
 * picks a page and the strip glides to it. SetPage without instant only changes the current page,
 * and the same glide brings the strip there. Pages can be looked up by number only after Prepare.
 * UiSlidePager also derives page scale, content shift and drawing order from the strip's position.
 */
#include "app/pagers.h"

#include "app/input_controller.h"
#include "app/tutorial.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/renderable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ambrel {

AMBREL_COMPONENT(UiPager);
AMBREL_COMPONENT(UiSlidePager);

namespace {

// The carousel's page size is given as a share of the scene's width.
constexpr float kScreenWidth = 19.2f;

const Input& Pointer() { return Engine::Current().input(); }
glm::vec3 PointerAt() { return glm::vec3(Pointer().PointerWorld(), 0); }

float LocalX(const Object& o) { return o.transform().LocalPosition().x; }
void SetLocalX(Object& o, float x) {
  glm::vec3 p = o.transform().LocalPosition();
  o.transform().SetLocalPosition({x, p.y, p.z});
}

}  // namespace

// Drags.

void PagerDrag::TryStart(const Object& area) {
  // Only the topmost collider under the pointer counts, so a button lying over the pager keeps its
  // press.
  if (dragging || !Pointer().PointerDown()) return;
  Collider* hit = InputController::TopColliderAtPosition(Pointer().PointerWorld());
  if (!hit || &hit->object() != &area) return;
  startMouse = previousMouse = PointerAt();
  velocityTimer = velocityDistance = previousDistance = velocity = draggedDistance = 0;
  dragging = true;
}

// The speed is measured over short windows, and a turn of the finger reverses it at once.
void PagerDrag::Measure(float dx, float dt) {
  if ((dx < 0 && previousDistance > 0) || (dx > 0 && previousDistance < 0)) {
    velocity = -velocity;
    velocityTimer = velocityDistance = 0;
  } else {
    velocityDistance += dx;
    velocityTimer += dt;
    // At 0.02 seconds a frame the third frame closes a window; 0.3 units covered by then give a
    // speed of 5. A swipe shorter than one window settles by position alone.
    if (velocityTimer > kVelocityWindow) {
      velocity = velocityDistance / velocityTimer;
      velocityTimer = velocityDistance = 0;
    }
  }
  previousDistance = dx;
}

// Halves round to even, so a strip left exactly between two pages settles as the rounding says.
int PagerDrag::PageAfter(float x, float pageSize) const {
  // At rest on page p the quotient is 1 − p, so 1 − r recovers the page. With a page size of 24
  // and x at −30, −1.25 rounds to −1: page 2 when slow, page 1 when flung right, page 3 when flung
  // left.
  int r = static_cast<int>(std::nearbyint(x / pageSize));
  if (velocity > velocityThreshold) return -r;
  if (velocity < -velocityThreshold) return 2 - r;
  return 1 - r;
}

// The strip.

void UiPager::Fields(FieldVisitor& f) {
  f("pagesRoot", pagesRoot);
  f("pageSize", pageSize);
}

void UiPager::Awake() {
  if (Object* root = pagesRoot.Get()) availablePages = maxPage = root->ChildCount();
}

void UiPager::Prepare() {
  // Zero is no valid page, so the next SetPage counts as a change even when it asks for page 1.
  currentPage = 0;
  drag.draggedDistance = remainingScrollDistance = drag.velocity = 0;
  drag.dragging = false;
  pageTransforms.clear();
  Object& root = *pagesRoot;
  maxPage = root.ChildCount();
  for (int i = 0; i < maxPage; ++i) pageTransforms.emplace_back(root.Child(i));
}

void UiPager::SetPage(int page, bool instant, bool makeCallbacks) {
  page = std::clamp(page, 1, std::max(1, availablePages));
  // Asking for the current page does nothing, not even an instant jump or a callback.
  if (page == currentPage) return;
  currentPage = page;
  if (instant) SetLocalX(*pagesRoot, pageSize * static_cast<float>(1 - page));
  if (makeCallbacks) OnPageChanged.Raise();
}

void UiPager::ResetPagesRootPosition() { pagesRoot->transform().SetWorldPosition(glm::vec3(0)); }

Object* UiPager::GetPageObject(int page) const {
  if (page < 1 || page > static_cast<int>(pageTransforms.size())) return nullptr;
  return pageTransforms[static_cast<std::size_t>(page - 1)].Get();
}

void UiPager::Update(float dt) {
  // An active tutorial freezes the strip where it is, glide included; a drag under way stays open
  // until updates resume.
  if (Tutorial* tutorial = Tutorial::Instance(); tutorial && tutorial->IsActive()) return;
  if (inputEnabled) drag.TryStart(object());
  if (inputEnabled && Pointer().PointerHeld() && drag.dragging) {
    glm::vec3 pointer = PointerAt();
    float dx = pointer.x - drag.previousMouse.x;
    // The strip stops at either end: the drag ends there and the strip glides back.
    if ((currentPage == 1 && dx > 0) || (dx < 0 && currentPage == availablePages)) {
      // The test goes by currentPage, which dragging leaves unchanged. Snap ends the drag, so
      // moving on takes a new press.
      Snap(dt);
      return;
    }
    drag.previousMouse = pointer;
    drag.draggedDistance += std::abs(dx);
    // Steps made before the threshold are not caught up later, so a slightly trembling tap leaves
    // the strip still.
    if (drag.draggedDistance > PagerDrag::draggingThreshold) SetLocalX(*pagesRoot, LocalX(*pagesRoot) + dx);
    drag.Measure(dx, dt);
    return;
  }
  Snap(dt);
}

// Serves both as the end of a drag and as the glide of the frames after it.
void UiPager::Snap(float dt) {
  Object& root = *pagesRoot;
  float x = LocalX(root);
  if (drag.dragging) {
    drag.dragging = false;
    drag.draggedDistance = 0;
    int page = std::clamp(drag.PageAfter(x, pageSize), 1, std::max(1, availablePages));
    if (page != currentPage) {
      currentPage = page;
      OnPageChanged.Raise();
    }
  }
  float target = pageSize * static_cast<float>(1 - currentPage);
  remainingScrollDistance = std::abs(x - target);
  if (remainingScrollDistance >= PagerDrag::kSnapDistance) {
    // Covers a share of what is left, so the glide slows as it nears: with 24 to go and 0.02
    // seconds, 24 × 4 × 0.02 = 1.92. The last 0.01 is jumped.
    SetLocalX(root, x + (target - x) * PagerDrag::kGlideRate * dt);
  } else {
    remainingScrollDistance = 0;
    SetLocalX(root, target);
  }
}

// The carousel.

void UiSlidePager::Fields(FieldVisitor& f) {
  f("pagesRoot", pagesRoot);
  f("bkgRoot", bkgRoot);
  f("pageSizeFactor", pageSizeFactor);
  f("pageSizeFromPages", pageSizeFromPages);
  f("useScaler", useScaler);
}

void UiSlidePager::Awake() {
  pageSize = pageSizeFactor * kScreenWidth;
  if (pagesRoot) Prepare(0);
}

void UiSlidePager::Prepare(int selectablePages) {
  Object& root = *pagesRoot;
  maxPage = root.ChildCount();
  isUnderlayAvailable = false;
  underlayShift = glm::vec3(0);
  pages.clear();
  for (int i = 0; i < maxPage; ++i) {
    Object& page = root.Child(i);
    Object* content = page.Find("content");
    Page entry{page, content, page.Find("content/unlocked/underlay"), page.Get<SortingGroup>(),
               content ? content->Get<SortingGroup>() : nullptr};
    if (entry.underlay) isUnderlayAvailable = true;
    pages.push_back(entry);
  }
  if (pageSizeFromPages && root.ChildCount() >= 2) {
    pageSize = LocalX(root.Child(1)) - LocalX(root.Child(0));
    pageSizeFactor = pageSize / kScreenWidth;
  }
  if (selectablePages > 0) maxPage = selectablePages;
  // The hooks around a page change run here too; only the event is held back.
  SetPage(1, true, false);
}

float UiSlidePager::CentredPageScale() const {
  const Object& root = pagesRoot ? *pagesRoot : object();
  return root.transform().LossyScale().x * kCentredScale;
}

// Unlike UiPager's, this runs through even when the page stays the same, so a release that settles
// back still raises OnPageChanged. beforePageChange sees the old page number, afterPageChange the
// new one.
void UiSlidePager::SetPage(int page, bool instant, bool makeCallbacks) {
  if (beforePageChange) beforePageChange();
  currentPage = std::clamp(page, 1, std::max(1, maxPage));
  if (instant) SetLocalX(*pagesRoot, PositionOf(currentPage));
  if (makeCallbacks) OnPageChanged.Raise();
  if (afterPageChange) afterPageChange();
}

void UiSlidePager::SetSortingOrder(int page, int order) {
  if (page < 1 || page > static_cast<int>(pages.size())) return;
  Page& entry = pages[static_cast<std::size_t>(page - 1)];
  for (SortingGroup* group : {entry.group.Get(), entry.contentGroup.Get()})
    if (group) group->order = order;
}

Object* UiSlidePager::CurrentPageContent(const std::string& childName) const {
  if (currentPage < 1 || currentPage > static_cast<int>(pages.size())) return nullptr;
  Object* content = pages[static_cast<std::size_t>(currentPage - 1)].content.Get();
  return content ? content->Find(childName) : nullptr;
}

Object* UiSlidePager::GetPageObject(int page) const {
  if (page < 1 || page > static_cast<int>(pages.size())) return nullptr;
  return pages[static_cast<std::size_t>(page - 1)].page.Get();
}

float UiSlidePager::RemainingScrollDelta() const { return PositionOf(currentPage) - LocalX(*pagesRoot); }
bool UiSlidePager::IsMoving(float threshold) const { return std::abs(RemainingScrollDelta()) > threshold; }
void UiSlidePager::FinishScrolling() { SetLocalX(*pagesRoot, PositionOf(currentPage)); }

void UiSlidePager::FollowWithBackground() {
  Object* bkg = bkgRoot.Get();
  if (!bkg) return;
  glm::vec3 p = pagesRoot->transform().LocalPosition();
  // On page 1 the background rests at x = 5; on page 3, with pages 4.8 apart, at −9.6 / 5 + 5 =
  // 3.08.
  bkg->transform().SetLocalPosition({p.x / kBackgroundFactor + 5, p.y / kBackgroundFactor, p.z / kBackgroundFactor});
}

void UiSlidePager::Update(float dt) {
  if (isClosing || pages.empty() || isPaused) return;
  Object& root = *pagesRoot;
  if (inputEnabled) drag.TryStart(object());
  if (inputEnabled && Pointer().PointerHeld() && drag.dragging) {
    glm::vec3 pointer = PointerAt();
    float dx = pointer.x - drag.previousMouse.x;
    // Past either end the carousel gives at a quarter of the finger's travel.
    if ((dx > 0 && currentPage == 1) || (dx < 0 && currentPage == maxPage)) dx *= kResistance;
    drag.previousMouse = pointer;
    drag.draggedDistance += std::abs(dx);
    if (drag.draggedDistance > PagerDrag::draggingThreshold) {
      SetLocalX(root, LocalX(root) + dx);
      FollowWithBackground();
    }
    drag.Measure(dx, dt);
    Scale(LocalX(root), dt);
    return;
  }
  if (drag.dragging) {
    drag.dragging = false;
    // A press that hardly moved is a tap, reported before SetPage can change the current page.
    if (drag.draggedDistance < PagerDrag::draggingThreshold) OnPageClicked.Raise();
    SetPage(drag.PageAfter(LocalX(root), pageSize), false, true);
  }
  float d = RemainingScrollDelta();
  if (std::abs(d) >= PagerDrag::kSnapDistance)
    SetLocalX(root, LocalX(root) + d * PagerDrag::kGlideRate * dt);
  else
    FinishScrolling();
  FollowWithBackground();
  Scale(LocalX(root), dt);
}

// The page at the centre grows and its neighbour's content steps aside, in proportion to how near the
// centre each is.
void UiSlidePager::Scale(float x, float dt) {
  if (!useScaler || isOpening || pages.size() < 2) return;
  // e is the page number at the centre with its fraction: pages 4.8 apart and x at −6 give 2.25,
  // so lo is 2 and hi 3, with weights 0.75 and 0.25 and scales 1.525 and 1.175.
  float e = std::abs(x) / pageSize + 1;
  int lo = static_cast<int>(std::floor(e));
  int hi = static_cast<int>(std::ceil(e));
  if (hi == lo) hi = lo + 1;
  // On the last page the pair shifts back by one, so hi carries weight 1 and lo 0. With a single
  // reachable page lo becomes 0, which shape skips.
  if (hi > maxPage) {
    hi = maxPage;
    lo = maxPage - 1;
  }
  float wl = static_cast<float>(hi) - e;
  float wr = e - static_cast<float>(lo);
  auto shape = [&](int number, float weight, float side) {
    if (number < 1 || number > static_cast<int>(pages.size())) return;
    Page& p = pages[static_cast<std::size_t>(number - 1)];
    if (Object* page = p.page.Get())
      page->transform().SetLocalScale(glm::vec3(1 + std::min(weight * p.bump, kMaxBump)));
    // The sine is 0 at weights 0 and 1, so content steps aside only between pages, furthest when
    // both weights are half.
    if (Object* content = p.content.Get())
      SetLocalX(*content, side * kContentPush * std::sin(weight * std::numbers::pi_v<float>));
    if (Object* underlay = p.underlay.Get()) underlay->transform().SetLocalPosition(weight * underlayShift);
  };
  // A page that a fast swipe passed over keeps no part of the bump it had on the way.
  for (int number = 1; number <= static_cast<int>(pages.size()); ++number)
    if (number != lo && number != hi) shape(number, 0, 0);
  shape(lo, wl, -1);
  shape(hi, wr, 1);
  OrderAround(wl >= wr ? lo : hi);
  if (isUnderlayAvailable) underlayShift += (underlayPeek - underlayShift) * 12.0f * dt;
}

void UiSlidePager::OrderAround(int top) {
  int order = kBaseSortingOrder;
  // Orders rise up to top and fall after it: five pages with page 3 on top get 100, 101, 102, 101,
  // 100.
  for (int i = 1; i <= static_cast<int>(pages.size()); ++i) {
    SetSortingOrder(i, order);
    order += i < top ? 1 : -1;
  }
}

void UiSlidePager::AnimateOpen() {
  isClosing = false;
  // Update keeps running meanwhile; this flag stops Scale from overwriting the scales the tweens
  // set.
  isOpening = true;
  OrderAround(currentPage);
  Tweens& tweens = Engine::Current().tweens();
  float currentX = 0;
  if (Object* current = GetPageObject(currentPage)) currentX = LocalX(*current);
  for (int i = 1; i <= static_cast<int>(pages.size()); ++i) {
    Object* page = GetPageObject(i);
    if (!page) continue;
    page->transform().SetLocalScale(glm::vec3(0));
    if (i == currentPage) {
      // Ends at the scale that Scale gives a centred page, so nothing jumps when Scale takes over.
      tweens.Scale(*page, glm::vec3(kCentredScale), 0.3f).Ease(Ease::OutBack).Delay(0.3f);
      continue;
    }
    tweens.Scale(*page, glm::vec3(1), 0.2f).Ease(Ease::OutBack).Delay(0.3f);
    // Read before the page is moved to the current one's place, from where it fans out to its own.
    float ownX = LocalX(*page);
    SetLocalX(*page, currentX);
    tweens.MoveLocalAxis(*page, Axis::X, ownX, 0.4f).Ease(Ease::InQuad).Delay(0.4f);
  }
  // The last tween ends at 0.8 seconds, 0.4 of delay and 0.4 of travel, so this comes after them
  // all.
  tweens.Call(object(), 0.9f, [this] { isOpening = false; });
}

void UiSlidePager::AnimateClose() {
  // Stops Update, so neither the glide nor Scale works against the tweens.
  isClosing = true;
  Tweens& tweens = Engine::Current().tweens();
  for (int i = 1; i <= static_cast<int>(pages.size()); ++i) {
    Object* page = GetPageObject(i);
    if (!page) continue;
    Ref<Object> ref = *page;
    tweens.MoveAxis(*page, Axis::X, 0, 0.4f).Ease(Ease::InQuad).OnComplete([ref] {
      if (Object* gone = ref.Get()) Destroy(*gone);
    });
    tweens.ScaleAxis(*page, Axis::X, 0, 0.4f).Ease(i == currentPage ? Ease::InBack : Ease::InQuint);
  }
  // Comes after the pages' 0.4 seconds. The entries in pages then refer to destroyed objects, so
  // another opening needs new pages and Prepare.
  tweens.Call(object(), 0.45f, [this] {
    isClosing = false;
    object().SetActive(false);
  });
}

}  // namespace ambrel
