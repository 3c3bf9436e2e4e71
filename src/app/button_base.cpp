/*
 * Turns pointer notices into overridable operations and works out which of two buttons is drawn on
 * top. The notices set the hover and press flags first and then call the virtual operation, so an
 * override sees the new state. For the drawing order, layer and order are folded into one integer
 * key, and two objects are compared by the keys of their enclosing groups and then by their own.
 */
#include "app/button_base.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"

#include <algorithm>

namespace ambrel {

namespace {

// Layer value 3 with order -5 gives 29,995. Layers stay apart only while the orders in them span
// less than the multiplier: layer 2 with order 10,000 would equal layer 3 with order 0.
int64_t KeyOf(Layer layer, int order) {
  return static_cast<int64_t>(layer) * ButtonBase::sortingLayerMultiplier + order;
}

// Compares instead of subtracting, because a 64-bit difference may not fit the int result.
int Cmp(int64_t a, int64_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

// Collects from the object, its own group included, up to the root, then reverses, so that index 0
// is the outermost group and two chains can be compared from their common start.
void GroupsUpTree(const Object& object, std::vector<int64_t>& keys) {
  keys.clear();
  for (const Object* node = &object; node; node = node->Parent())
    if (auto* group = node->Get<SortingGroup>()) keys.push_back(KeyOf(group->layer, group->order));
  std::reverse(keys.begin(), keys.end());
}

}  // namespace

void ButtonBase::MouseEnterEvent() {
  isMouseOver = true;
  ShowHover();
}

void ButtonBase::MouseExitEvent() {
  isMouseOver = false;
  HideHover();
}

void ButtonBase::MouseDownEvent() {
  // A second down without an up between is dropped, and MouseUpEvent likewise drops an up without
  // a down, so subclasses get the two in turn.
  if (isPressed) return;
  isPressed = true;
  MouseDown();
}

void ButtonBase::MouseUpEvent() {
  if (!isPressed) return;
  isPressed = false;
  MouseUp();
}

void ButtonBase::MouseUpAsButtonEvent() { MouseUpAsButton(); }

// The object's own renderer wins over its own group; without either, the first child that has one
// speaks for it.
void ButtonBase::CacheSortingOrder() {
  // Set before the search, so an object without any key warns once and is not searched again at
  // each comparison. Later changes of layer or order are not noticed unless this method is called
  // again.
  sortingOrderCached = true;
  Object& self = object();
  bool groupFound = false;
  if (auto* group = self.Get<SortingGroup>()) {
    sortingOrderCombined = KeyOf(group->layer, group->order);
    groupFound = true;
  }
  if (auto* sprite = self.Get<SpriteRenderer>()) {
    sortingOrderCombined = KeyOf(sprite->layer, sprite->order);
    return;
  }
  if (groupFound) return;
  // Sprites of all direct children are tried before any child's group; deeper descendants are not
  // looked at.
  for (int i = 0; i < self.ChildCount(); ++i) {
    if (auto* sprite = self.Child(i).Get<SpriteRenderer>()) {
      sortingOrderCombined = KeyOf(sprite->layer, sprite->order);
      return;
    }
  }
  for (int i = 0; i < self.ChildCount(); ++i) {
    if (auto* group = self.Child(i).Get<SortingGroup>()) {
      sortingOrderCombined = KeyOf(group->layer, group->order);
      return;
    }
  }
  Log::Warning("WARNING: Button can't figure out its sorting order (assuming 0): " + self.Name());
}

int64_t ButtonBase::OwnSortingKey() {
  if (!sortingOrderCached) CacheSortingOrder();
  return sortingOrderCombined;
}

void ButtonBase::FillSortingPlace(SortingPlace& place) {
  // The own key comes from the cache, while the groups are read afresh at each call, so a new
  // parent counts at once.
  place.own = OwnSortingKey();
  GroupsUpTree(object(), place.groups);
}

std::vector<int64_t> ButtonBase::CacheSortingGroupsUpTree() const {
  std::vector<int64_t> keys;
  GroupsUpTree(object(), keys);
  return keys;
}

// Ordered by the first enclosing group where the two chains part; within one chain by the own keys.
int ButtonBase::CompareSortingPlaces(const SortingPlace& a, const SortingPlace& b) {
  std::size_t i = 0;
  for (; i < a.groups.size(); ++i) {
    // One chain ends inside the other's group, so its own key competes with that group's key. With
    // groups 100, 200 against groups 100 and own key 150, 200 is compared with 150 and the first
    // is on top.
    if (i >= b.groups.size()) return Cmp(a.groups[i], b.own);
    if (a.groups[i] != b.groups[i]) return Cmp(a.groups[i], b.groups[i]);
  }
  if (i < b.groups.size()) return Cmp(a.own, b.groups[i]);
  return Cmp(a.own, b.own);
}

int ButtonBase::CompareSortingOrder(ButtonBase& other) {
  SortingPlace mine, theirs;
  FillSortingPlace(mine);
  other.FillSortingPlace(theirs);
  return CompareSortingPlaces(mine, theirs);
}

}  // namespace ambrel
