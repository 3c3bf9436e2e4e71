/*
 * Checks which world points hit a collider and in what order hits are reported. Shapes are tested
 * through the full transform of their object and its parents. PointTest then sorts what it hits by
 * depth, and by place in the object tree where depths are equal.
 */
#include "engine/collider.h"

#include "engine/object.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

using ColliderTest = GameTest;

TEST_F(ColliderTest, ShapesFollowTheWholeTransform) {
  Object& parent = CreateObject("table");
  parent.transform().SetLocalPose({2, 0, 0}, {0, 0, 90}, {2, 2, 1});
  Object& card = CreateObject("card", &parent);
  auto& box = card.Add<BoxCollider>();
  box.size = {1, 0.5f};  // turned and doubled: 1 wide, 2 tall in the world
  EXPECT_TRUE(box.Contains({2, 0.9f}));
  EXPECT_FALSE(box.Contains({2.6f, 0}));

  Object& coin = CreateObject("coin");
  // Unequal scales stretch the circle into an ellipse. In its own space the first point is 1.4 /
  // 3, about 0.47 from the centre, and the second 0.6 / 1 = 0.6, so only the first is inside.
  coin.transform().SetLocalPose({0, 5, 0}, {0, 0, 0}, {3, 1, 1});
  auto& circle = coin.Add<CircleCollider>();
  EXPECT_TRUE(circle.Contains({1.4f, 5}));
  EXPECT_FALSE(circle.Contains({0, 5.6f}));

  auto& poly = CreateObject("tri").Add<PolygonCollider>();
  poly.points = {{0, 0}, {2, 0}, {0, 2}};
  poly.offset = {1, 1};
  EXPECT_TRUE(poly.Contains({1.5f, 1.5f}));
  // Less the offset this is (1.6, 1.6): inside the triangle's bounding box but beyond its slanted
  // edge, where x + y = 2.
  EXPECT_FALSE(poly.Contains({2.6f, 2.6f}));

  // A zero scale cannot be inverted, so the flattened circle must contain nothing, not even its
  // own centre.
  coin.transform().SetLocalScale({0, 1, 1});
  EXPECT_FALSE(circle.Contains({0, 5}));
}

TEST_F(ColliderTest, ThePointTestGivesTheNearestFirstAndSkipsWhatIsOff) {
  auto make = [](const char* name, float z) -> BoxCollider& {
    Object& o = CreateObject(name);
    o.transform().SetLocalPosition({0, 0, z});
    return o.Add<BoxCollider>();
  };
  auto& back = make("back", 1);
  auto& front = make("front", -1);
  auto& tieFirst = make("tie_first", 0);
  auto& tieLater = make("tie_later", 0);
  auto& hidden = make("hidden", -2);
  // Hidden and disabled lie nearest of all and would lead the list if counted. One is off through
  // its object, the other through the collider alone.
  hidden.object().SetActive(false);
  auto& disabled = make("disabled", -3);
  disabled.SetEnabled(false);
  auto hits = PointTest({0.2f, 0.2f});
  EXPECT_EQ(hits, (std::vector<Collider*>{&front, &tieLater, &tieFirst, &back}));
  EXPECT_TRUE(PointTest({5, 5}).empty());
}

TEST_F(ColliderTest, OnATieTheLaterInTheTreeComesFirst) {
  // All at one depth: the scene's order, depth first, backwards, and an object's own colliders in theirs.
  Object& panel = CreateObject("panel");
  Object& left = CreateObject("left", &panel);
  Object& leftDeep = CreateObject("left_deep", &left);
  Object& right = CreateObject("right", &panel);
  Object& loose = CreateObject("loose");
  auto& looseBox = loose.Add<BoxCollider>();
  auto& rightBox = right.Add<BoxCollider>();
  auto& rightCircle = right.Add<CircleCollider>();
  auto& deepBox = leftDeep.Add<BoxCollider>();
  auto& leftBox = left.Add<BoxCollider>();
  auto& panelBox = panel.Add<BoxCollider>();
  EXPECT_EQ(PointTest({0.1f, 0.1f}),
            (std::vector<Collider*>{&looseBox, &rightBox, &rightCircle, &deepBox, &leftBox, &panelBox}));
  // The walk is now panel, right, left, left_deep, loose, and the hits are its reverse. No
  // collider was added or removed, so the order must come from the tree as it stands.
  right.SetSiblingIndex(0);
  EXPECT_EQ(PointTest({0.1f, 0.1f}),
            (std::vector<Collider*>{&looseBox, &deepBox, &leftBox, &rightBox, &rightCircle, &panelBox}));
}

}  // namespace
}  // namespace ambrel
