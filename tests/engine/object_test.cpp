/*
 * Exercises objects, their transforms, components and references inside a small running game, from
 * building a hierarchy to copying and destroying it. Each test builds its tree with CreateObject,
 * which puts a parentless object into the active scene, so the tests about scenes switch that
 * first. Destroying and unloading take effect only when the game steps, which is why those tests
 * step or wait before they expect a reference to be dead.
 */
#include "engine/object.h"

#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "support/test_game.h"

#include <glm/gtc/epsilon.hpp>

#include <cmath>

namespace ambrel {
namespace {

// The tolerance is absolute and holds for each axis by itself. A NaN on any axis compares as not
// near, so a broken pose fails here too.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Has one field of each kind that copying must handle: a reference to an object, one to a
// component, a plain value and a list of references. The default count of 3 differs from the 7 the
// copying test sets, so a copy left at its defaults would be noticed.
struct Holder : Component {
  Ref<Object> target;
  Ref<Holder> peer;
  int count = 3;
  std::vector<Ref<Object>> list;
  void Fields(FieldVisitor& f) override {
    f("target", target);
    f("peer", peer);
    f("count", count);
    f("list", list);
  }
};
AMBREL_COMPONENT(Holder);

using ObjectTest = GameTest;

TEST_F(ObjectTest, WorldPoseFollowsParentsAndScaleZeroMakesNoNaN) {
  Object& parent = CreateObject("parent");
  Object& child = CreateObject("child", &parent);
  parent.transform().SetLocalPosition({1, 2, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({2, 2, 1});
  child.transform().SetLocalPosition({1, 0, 0});
  // The child's offset (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0), then
  // moved by the parent's (1, 2, 0).
  EXPECT_TRUE(Near(child.transform().WorldPosition(), {1, 4, 0}));

  // The same way backwards: (3, 2, 0) less the parent's position is (2, 0, 0), turned back (0, -2,
  // 0), and halved (0, -1, 0).
  child.transform().SetWorldPosition({3, 2, 0});
  EXPECT_TRUE(Near(child.transform().LocalPosition(), {0, -1, 0}));

  // A scale of zero on x has no inverse, so going from world to local must not divide by it
  // blindly. Only the absence of NaN is asked for, since no local x could give the wanted
  // position.
  parent.transform().SetLocalScale({0, 2, 1});
  glm::vec3 local = child.transform().WorldToLocal({5, 5, 0});
  glm::vec3 moved = parent.transform().WorldToLocal({5, 5, 0});
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::isnan(local[i]) || std::isnan(moved[i]));
  child.transform().SetWorldPosition({7, 7, 0});
  EXPECT_FALSE(std::isnan(child.transform().LocalPosition().x));
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPoseAcrossScenes) {
  Object& a = CreateObject("a");
  a.transform().SetLocalPose({5, 0, 0}, {0, 0, 30}, {2, 2, 1});
  Object& card = CreateObject("card", &a);
  card.transform().SetLocalPosition({1, 1, 0});
  glm::vec3 world = card.transform().WorldPosition();

  Scene& other = game.engine().scenes().Create("other");
  game.engine().scenes().SetActive(other);
  Object& b = CreateObject("b");
  b.transform().SetLocalPose({-3, 1, 0}, {0, 0, -45}, {0.5f, 0.5f, 1});
  // By default the world pose is kept and the local one recomputed: under b, which is turned by
  // -45 degrees and scaled by 0.5, the card needs a local turn of 75 degrees and a local scale of
  // 4 to stay at 30 and 2. The card also moves into its new parent's scene.
  card.SetParent(&b);
  EXPECT_EQ(card.GetScene(), &other);
  EXPECT_TRUE(Near(card.transform().WorldPosition(), world));
  EXPECT_NEAR(card.transform().LossyScale().x, 2, 1e-5);
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(card.transform().WorldRotation()).z), 30, 1e-3);

  glm::vec3 local = card.transform().LocalPosition();
  // With false the local numbers stay untouched, so the card may jump on screen; its scene still
  // follows the parent.
  card.SetParent(&a, false);
  EXPECT_EQ(card.transform().LocalPosition(), local);
  EXPECT_EQ(card.GetScene(), &game.scene());
}

// A child taken out of its parent into its own scene's roots stays where it is on screen, and goes when
// that scene is unloaded, whichever scene is active.
TEST_F(ObjectTest, AChildMadeARootStaysInItsOwnSceneAndGoesWithIt) {
  Scene& screen = game.engine().scenes().Create("screen");
  game.engine().scenes().SetActive(screen);
  Object& counter = CreateObject("counter");
  counter.transform().SetLocalPose({2, 1, 0}, {0, 0, 0}, {2, 2, 1});
  Object& label = CreateObject("label", &counter);
  label.transform().SetLocalPosition({1, 0, 0});
  // Another scene is made active first, so that a label wrongly put among the active scene's roots
  // would show in the check of its scene.
  game.engine().scenes().SetActive(game.scene());
  label.SetRootOfOwnScene();
  EXPECT_EQ(label.Parent(), nullptr);
  EXPECT_EQ(label.GetScene(), &screen);
  EXPECT_TRUE(Near(label.transform().WorldPosition(), {4, 1, 0}));
  Ref<Object> kept(label);
  game.engine().scenes().Unload("screen");
  game.Step();
  EXPECT_FALSE(kept);
}

TEST_F(ObjectTest, PathsFindInactiveChildrenAndMissingOnesNameThePath) {
  Object& root = CreateObject("root");
  Object& btn = CreateObject("play_btn", &CreateObject("panel", &root));
  btn.SetActive(false);
  EXPECT_EQ(root.Find("panel/play_btn"), &btn);
  // A path asked of a scene begins with the root's own name, one asked of an object begins below
  // it.
  EXPECT_EQ(game.scene().Find("root/panel/play_btn"), &btn);
  EXPECT_EQ(root.Find("panel/nothing"), nullptr);
  try {
    root.At("panel/nothing");
    FAIL();
  } catch (const EngineError& e) {
    // The message holds the full path from the root, not just the part that was asked for.
    EXPECT_NE(std::string(e.what()).find("root/panel/nothing"), std::string::npos);
  }
}

TEST_F(ObjectTest, ComponentsAreFoundByTypeBelowAndNeedNamesWhatIsMissing) {
  Object& root = CreateObject("root");
  Object& off = CreateObject("off", &root);
  off.SetActive(false);
  Holder& h = off.Add<Holder>();
  // The single lookup skips inactive objects unless told otherwise, while GetAllInChildren counts
  // them without being asked.
  EXPECT_EQ(root.GetInChildren<Holder>(), nullptr);
  EXPECT_EQ(root.GetInChildren<Holder>(true), &h);
  EXPECT_EQ(root.GetAllInChildren<Holder>().size(), 1u);
  EXPECT_EQ(off.Get<Holder>(), &h);
  try {
    root.Need<Holder>();
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("Holder"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("root"), std::string::npos);
  }
}

// A component found by a second base of its class: the same answer on every object and every ask, also
// once the answer for its type is remembered.
struct Probe {
  virtual ~Probe() = default;
  int probed = 7;
};
// Probe is the second base, so its part normally lies at another address than the Component part.
// The lookup has to return the adjusted pointer, which the cast in the test stands for.
struct Sensor : Component, Probe {};
struct Plain : Component {};

TEST_F(ObjectTest, ComponentsAreFoundByAnyOfTheirBasesAgainAndAgain) {
  for (int ask = 0; ask < 3; ++ask) {
    Object& o = CreateObject("o" + std::to_string(ask));
    o.Add<Plain>();
    Sensor& sensor = o.Add<Sensor>();
    EXPECT_EQ(o.Get<Probe>(), static_cast<Probe*>(&sensor));
    EXPECT_EQ(o.Get<Probe>()->probed, 7);
    // Both components match this type; the one added first is the answer.
    EXPECT_EQ(o.Get<Component>(), o.Get<Plain>());
    EXPECT_EQ(o.Get<Holder>(), nullptr);
    EXPECT_EQ(o.GetAllInChildren<Probe>(), std::vector<Probe*>{&sensor});
  }
}

TEST_F(ObjectTest, DestroyWaitsForTheFrameEndTakesChildrenAndIsHarmlessTwice) {
  Object& root = CreateObject("root");
  Object& child = CreateObject("child", &root);
  Ref<Object> rootRef = root;
  Ref<Object> childRef = child;
  Destroy(root);
  Destroy(root);
  // Until the frame ends the object is only marked, so references to it still read as alive.
  EXPECT_TRUE(rootRef);
  EXPECT_TRUE(root.Doomed());
  game.Step();
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(game.scene().RootCount(), 0);
}

TEST_F(ObjectTest, TimedDestroyEndsInTheFrameItsTimeHasPassed) {
  Ref<Object> ref = CreateObject("later");
  Destroy(*ref, 0.5f);
  game.Wait(0.45f);
  EXPECT_TRUE(ref);
  // The waits add up to 0.51 s, just past the 0.5 s asked for.
  game.Wait(0.06f);
  EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DeadReferenceReadsAsNoneAndUsingItIsAnErrorNamingThePath) {
  Object& root = CreateObject("root");
  Ref<Holder> ref = CreateObject("card", &root).Add<Holder>();
  Destroy(root);
  game.Step();
  EXPECT_EQ(ref.Get(), nullptr);
  try {
    // The arrow must throw before the write reaches the dead component. The path in the message is
    // that of an object already gone, so it has to be remembered beyond the object's life.
    ref->count = 1;
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("root/card"), std::string::npos);
  }
  Ref<Object> empty;
  EXPECT_THROW(empty.Need(), EngineError);
}

TEST_F(ObjectTest, InstantiateCopiesDeeplyAndRepointsReferencesInside) {
  Object& outside = CreateObject("outside");
  Object& original = CreateObject("window");
  Object& inner = CreateObject("inner", &original);
  inner.SetActive(false);
  inner.transform().SetLocalPosition({1, 2, 3});
  auto& h = original.Add<Holder>();
  auto& peer = inner.Add<Holder>();
  // These two point inside the copied tree and must lead to the copy's own inner object and
  // component; the list mixes one inside with one outside, which must stay as it is.
  h.target = inner;
  h.peer = peer;
  h.count = 7;
  h.list = {Ref<Object>(inner), Ref<Object>(outside)};

  Object& copy = Instantiate(original);
  EXPECT_EQ(copy.Name(), "window(Clone)");
  Object* copiedInner = copy.Find("inner");
  ASSERT_NE(copiedInner, nullptr);
  EXPECT_NE(copiedInner, &inner);
  EXPECT_FALSE(copiedInner->ActiveSelf());
  EXPECT_EQ(copiedInner->transform().LocalPosition(), glm::vec3(1, 2, 3));
  auto& ch = copy.Need<Holder>();
  EXPECT_EQ(ch.count, 7);
  EXPECT_EQ(ch.target.Get(), copiedInner);
  EXPECT_EQ(ch.peer.Get(), copiedInner->Get<Holder>());
  ASSERT_EQ(ch.list.size(), 2u);
  EXPECT_EQ(ch.list[0].Get(), copiedInner);
  EXPECT_EQ(ch.list[1].Get(), &outside);
}

}  // namespace
}  // namespace ambrel
