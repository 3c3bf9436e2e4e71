// The base of everything the player can press: on-screen buttons and playing cards. It keeps the
// pointer's two flags for its object, turns the dispatcher's raw notices into the operations that
// subclasses override, and knows where its object stands in the drawing order, so that the dispatcher
// can tell which of several overlapping objects is on top.
#pragma once

#include "engine/component.h"

#include <cstdint>
#include <vector>

namespace ambrel {

enum class ESwipeDirection { None, SwipeLeft, SwipeRight, SwipeUp, SwipeDown };

class ButtonBase : public Component {
 public:
  // A sorting key is layer position × this + order within the layer.
  static constexpr int64_t sortingLayerMultiplier = 10'000;

  // The dispatcher's notices (InputController alone calls them).
  void MouseEnterEvent();
  void MouseExitEvent();
  void MouseDownEvent();
  virtual void MouseUpEvent();
  virtual void MouseUpAsButtonEvent();
  void SwipeEvent(ESwipeDirection direction) { Swipe(direction); }
  bool IsMouseOver() const { return isMouseOver; }
  bool IsPressed() const { return isPressed; }

  // The object's own key, worked out at the first comparison and kept for the object's life.
  void CacheSortingOrder();
  int64_t OwnSortingKey();
  // Keys of the enclosing sorting groups, from the scene root down to the object itself.
  std::vector<int64_t> CacheSortingGroupsUpTree() const;
  // 1 when this object is drawn above `other`, -1 below, 0 when the keys cannot tell.
  int CompareSortingOrder(ButtonBase& other);
  // Where the object stands in the drawing order, worked out once for many comparisons: the enclosing
  // groups' keys and its own. Filling one again reuses its room.
  struct SortingPlace {
    std::vector<int64_t> groups;
    int64_t own = 0;
  };
  void FillSortingPlace(SortingPlace& place);
  // As CompareSortingOrder, of two places.
  static int CompareSortingPlaces(const SortingPlace& a, const SortingPlace& b);

  virtual void MouseEnter() {}
  virtual void MouseExit() {}
  virtual void MouseDown() {}
  virtual void MouseUp() {}
  virtual void MouseUpAsButton() {}
  virtual void ShowHover() {}
  virtual void HideHover() {}
  virtual void Swipe(ESwipeDirection direction) {}

 protected:
  bool isPressed = false;
  bool isMouseOver = false;

 private:
  bool sortingOrderCached = false;
  int64_t sortingOrderCombined = 0;
};

}  // namespace ambrel
