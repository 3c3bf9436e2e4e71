/*
 * Checks the shortcuts that animate an object's place, angle and alpha, and the pool that hands
 * out copies of an object. A shortcut puts its start value in place during the call, and the game
 * clock then carries it to the end, so the tests look once right after the call and again after
 * waiting out the duration. The pool is static and keeps its copies between tests, which is why
 * its test clears it at both ends.
 */
#include "app/tween_ex.h"
#include "app/button_standard.h"
#include "app/objects_pool.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "support/test_game.h"

#include <cmath>

namespace ambrel {
namespace {

using TweenExTest = GameTest;

TEST_F(TweenExTest, ShortcutsSetTheirStartBeforeTheyMove) {
  Object& o = CreateObject("coin");
  o.transform().SetLocalPosition({1, 5, 0});
  // The two values are offsets from the place at the time of the call: from 1 + 0 to 1 + 2 = 3,
  // with y left at 5.
  TweenEx::MoveDX(o, 0, 2, 0.5f);
  EXPECT_FLOAT_EQ(o.transform().WorldPosition().x, 1);
  game.Wait(0.5f);
  EXPECT_FLOAT_EQ(o.transform().WorldPosition().x, 3);
  EXPECT_FLOAT_EQ(o.transform().WorldPosition().y, 5);

  o.transform().SetLocalEulerAngles({10, 20, 0});
  TweenEx::Angle(o, 30, 90, 0.5f);
  // The tilt about x and y is dropped at once; only the angle about z remains.
  EXPECT_EQ(o.transform().LocalEulerAngles(), glm::vec3(0, 0, 30));
  game.Wait(0.5f);
  EXPECT_NEAR(o.transform().LocalEulerAngles().z, 90, 1e-3);
}

// The throw rises above both ends on its way, follows a target that moves, and lands on it upright after
// one turn from its tilt.
TEST_F(TweenExTest, AThrowArcsTurnsUprightAndLandsOnItsMovingTarget) {
  Object& o = CreateObject("card");
  o.transform().SetLocalPosition({0, 0, 0});
  o.transform().SetLocalEulerAngles({0, 0, 20});
  glm::vec3 target{4, 1, -2};
  std::vector<glm::vec3> heard;
  // The target is asked for again during the flight, and the lambda holds it by reference, so the
  // variable has to live until the throw ends.
  TweenEx::Throw(o, [&target] { return target; }, 0.6f, -30, [&heard](glm::vec3 to) { heard.push_back(to); });
  game.Wait(0.3f);
  EXPECT_GT(o.transform().WorldPosition().y, 1) << "above both ends half-way";
  // Depth does not wait for the landing: half-way through, the card already has the target's z.
  EXPECT_FLOAT_EQ(o.transform().WorldPosition().z, -2);
  // Brings the angle into the range from 0 to 360 before the comparison, so that -170 reads as
  // 190.
  float turned = std::fmod(o.transform().LocalEulerAngles().z + 360, 360.0f);
  EXPECT_GT(turned, 20) << "the long way round from 20 to upright, not back through 10";
  target = {5, 1, -2};
  // With the 0.3 seconds before it this makes 0.7, which is past the end of the 0.6 second throw.
  game.Wait(0.4f);
  EXPECT_EQ(o.transform().WorldPosition(), target);
  EXPECT_EQ(o.transform().LocalEulerAngles(), glm::vec3(0));
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), target);
}

TEST_F(TweenExTest, AlphaFadesTheObjectsOwnPicturesOnlyAndAlphaTreeAllBelow) {
  Object& o = CreateObject("panel");
  auto& sprite = o.Add<SpriteRenderer>();
  auto& label = o.Add<TextRenderer>();
  auto& child = CreateObject("icon", &o).Add<SpriteRenderer>();
  TweenEx::Alpha(o, 0, 1, 0.2f);
  EXPECT_EQ(sprite.color.a, 0);
  EXPECT_EQ(label.color.a, 0);
  // The child keeps its own alpha, because Alpha does not go down the tree.
  EXPECT_EQ(child.color.a, 1);
  game.Wait(0.2f);
  EXPECT_EQ(sprite.color.a, 1);
  TweenEx::AlphaTree(o, 1, 0, 0.2f);
  game.Wait(0.2f);
  EXPECT_EQ(child.color.a, 0);
  EXPECT_EQ(label.color.a, 0);
  TweenEx::Alpha(CreateObject("bare"), 0, 1, 0.1f);  // nothing to fade is no error
  game.Wait(0.1f);
}

// A button shown with its panel comes without its highlight, which only a pointer brings up.
TEST_F(TweenExTest, AlphaTreeLeavesAButtonsHighlightUnseen) {
  Object& panel = CreateObject("panel");
  Object& button = CreateObject("claim", &panel);
  auto& face = button.Add<SpriteRenderer>();
  auto& hover = CreateObject("hover", &button).Add<SpriteRenderer>();
  button.Add<ButtonStandard>();
  TweenEx::AlphaTree(panel, 0, 1, 0.2f);
  game.Wait(0.2f);
  EXPECT_EQ(face.color.a, 1);
  EXPECT_EQ(hover.color.a, 0);
}

TEST_F(TweenExTest, ThePoolHandsOutItsCopiesFirstInFirstOut) {
  ObjectsPool::Clear();
  Object& popup = CreateObject("popup");
  Object& samename = CreateObject("popup");
  // The key belongs to the object and not to its name, so two objects called "popup" have separate
  // pools.
  EXPECT_NE(ObjectsPool::KeyOf(popup), ObjectsPool::KeyOf(samename));
  ObjectsPool::PreLoadInstances(popup, 3);
  Object& a = ObjectsPool::GetInstance(popup);
  Object& b = ObjectsPool::GetInstance(popup);
  EXPECT_TRUE(a.ActiveSelf());
  EXPECT_EQ(a.Name(), ObjectsPool::KeyOf(popup));
  // The third copy is still waiting in the pool, so this one goes behind it: the next request gets
  // the third copy and the one after that gets this one back.
  ObjectsPool::StoreInstance(a);
  EXPECT_FALSE(a.ActiveSelf());
  Object& c = ObjectsPool::GetInstance(popup);
  EXPECT_NE(&c, &a);
  EXPECT_NE(&c, &b);
  EXPECT_EQ(&ObjectsPool::GetInstance(popup), &a);
  // This call does not make a copy when none is stored; it returns null.
  EXPECT_EQ(ObjectsPool::GetInstanceFromPool(samename), nullptr);

  // A stored copy destroyed with its screen is passed over.
  ObjectsPool::StoreInstance(b);
  Destroy(b);
  game.Step();
  EXPECT_EQ(ObjectsPool::GetInstanceFromPool(popup), nullptr);
  ObjectsPool::Clear();
}

}  // namespace
}  // namespace ambrel
