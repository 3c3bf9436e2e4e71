// Pages laid side by side that the player swipes between. The strip follows the finger and, on release,
// glides to the nearest page, or on to the next one after a flick. UiPager is the rooms' and boards'
// strip, which stops at either end; UiSlidePager the carousel, which gives at its ends like rubber,
// reports taps, moves a background at a fifth of the speed and enlarges the page at the centre. Page
// numbers start at 1; page p is centred when the pages root's local x is pageSize × (1 − p).
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <functional>
#include <vector>

namespace ambrel {

class Object;
class SortingGroup;

// What both pagers keep of a drag: where it began, how far the finger went and how fast.
struct PagerDrag {
  static constexpr float draggingThreshold = 0.2f;
  static constexpr float velocityThreshold = 2;
  static constexpr float kVelocityWindow = 0.05f;
  static constexpr float kGlideRate = 4;
  static constexpr float kSnapDistance = 0.01f;

  bool dragging = false;
  float velocityTimer = 0, velocityDistance = 0, previousDistance = 0, velocity = 0;
  float draggedDistance = 0;
  glm::vec3 startMouse{0}, previousMouse{0};

  // A press on `area`'s own collider starts one.
  void TryStart(const Object& area);
  void Measure(float dx, float dt);
  // The page to settle on, from where the strip stands and how it was flung, before clamping.
  int PageAfter(float x, float pageSize) const;
};

class UiPager : public Component {
 public:
  Ref<Object> pagesRoot;
  float pageSize = 24;
  Event<> OnPageChanged;

  void Fields(FieldVisitor& f) override;

  void Prepare();
  void SetPage(int page, bool instant, bool makeCallbacks);
  void SetAvailablePages(int n) { availablePages = n; }
  void DisableInput() { inputEnabled = false; }
  void EnableInput() { inputEnabled = true; }
  void ResetPagesRootPosition();
  int CurrentPage() const { return currentPage; }
  int MaxPage() const { return maxPage; }
  float PageSize() const { return pageSize; }
  Object* GetPageObject(int page) const;
  bool WasDragging() const { return drag.draggedDistance > PagerDrag::draggingThreshold; }
  bool IsMoving(float threshold) const { return remainingScrollDistance > threshold; }

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  void Snap(float dt);
  bool inputEnabled = true;
  int currentPage = 0;
  int availablePages = 1;
  int maxPage = 0;
  float remainingScrollDistance = 0;
  PagerDrag drag;
  std::vector<Ref<Object>> pageTransforms;
};

class UiSlidePager : public Component {
 public:
  static constexpr float kResistance = 0.25f;
  static constexpr float kBackgroundFactor = 5;
  static constexpr float kScaleBump = 0.7f;
  static constexpr float kMaxBump = 0.9f;
  static constexpr float kContentPush = 0.6f;
  static constexpr int kBaseSortingOrder = 100;
  // The scale at which the centred page rests.
  static constexpr float kCentredScale = 1 + std::min(kScaleBump, kMaxBump);

  Ref<Object> pagesRoot;
  Ref<Object> bkgRoot;
  float pageSizeFactor = 0.25f;
  // The distance between pages is read from where the first two stand, in place of the factor.
  bool pageSizeFromPages = false;
  bool useScaler = true;
  Event<> OnPageChanged;
  Event<> OnPageClicked;
  std::function<void()> beforePageChange;
  std::function<void()> afterPageChange;

  void Fields(FieldVisitor& f) override;

  // Only the first `selectablePages` pages can be reached when it is above 0.
  void Prepare(int selectablePages);
  void SetPage(int page, bool instant, bool makeCallbacks);
  void SetSortingOrder(int page, int order);
  Object* CurrentPageContent(const std::string& childName) const;
  float RemainingScrollDelta() const;
  bool IsMoving(float threshold) const;
  void FinishScrolling();
  bool WasDragging() const { return drag.draggedDistance > PagerDrag::draggingThreshold; }
  void Pause() { isPaused = true; }
  void Unpause() { isPaused = false; }
  void DisableInput() { inputEnabled = false; }
  void EnableInput() { inputEnabled = true; }
  int CurrentPage() const { return currentPage; }
  Object* GetPageObject(int page) const;
  void SetPageSize(float size) { pageSize = size; }
  // The world scale of a page once it rests at the centre.
  float CentredPageScale() const;
  void AnimateOpen();
  void AnimateClose();

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  struct Page {
    Ref<Object> page;
    Ref<Object> content;
    Ref<Object> underlay;
    Ref<SortingGroup> group;
    Ref<SortingGroup> contentGroup;  // the content's own, which sorts it apart from the page's frame
    float bump = kScaleBump;
  };
  void Scale(float x, float dt);
  void OrderAround(int top);
  void FollowWithBackground();
  float PositionOf(int page) const { return pageSize * static_cast<float>(1 - page); }

  bool inputEnabled = true;
  bool isPaused = false;
  int currentPage = 0;
  int maxPage = 0;
  float pageSize = 4.8f;
  PagerDrag drag;
  std::vector<Page> pages;
  bool isUnderlayAvailable = false;
  bool isClosing = false;
  bool isOpening = false;
  glm::vec3 underlayShift{0};
  static constexpr glm::vec3 underlayPeek{-0.6f, 0, 0};
};

}  // namespace ambrel
