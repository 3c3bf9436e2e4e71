/*
 * Runs particles, trails, layouts, scroll views and keyframe clips in a test game whose time moves
 * only by Step and Wait. Visible output is judged by drawing into a fresh DrawList and reading its
 * quads or vertices, the rest by transforms and component state.
 */
#include <gtest/gtest.h>

#include "engine/clip.h"
#include "engine/draw_list.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/scroll_view.h"
#include "engine/sprite_renderer.h"
#include "engine/trail.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

class EffectsTest : public GameTest {
 protected:
  // Sums the quads of the items rather than counting items, since one item can hold many quads.
  int QuadsDrawn(Renderable& r) {
    DrawList list;
    DrawContext context{list};
    r.Draw(context);
    uint32_t quads = 0;
    for (const auto& item : list.Items()) quads += item.quadCount;
    return static_cast<int>(quads);
  }
};

TEST_F(EffectsTest, ParticlesBurstAndFlowAtTheirRateThenLiveOutTheirTime) {
  Object& o = CreateObject("sparks");
  auto& p = o.Add<ParticleSystem>();
  p.burst = 5;
  p.rate = 60;
  p.loop = false;
  p.duration = 0.5f;
  p.lifetime = {1, 1};
  p.Play();
  EXPECT_EQ(p.Count(), 5);
  game.Wait(0.5f);
  // The burst of 5 comes at once and 60 a second for 0.5 seconds adds 30. None has lived its full
  // second yet, and the tolerance of 2 covers frame rounding.
  EXPECT_NEAR(p.Count(), 5 + 30, 2);
  EXPECT_FALSE(p.Emitting());
  EXPECT_EQ(QuadsDrawn(p), p.Count());
  // The last particles are born at about 0.5 and die at about 1.5; the clock now stands at about
  // 1.6.
  game.Wait(1.1f);
  EXPECT_EQ(p.Count(), 0);
  EXPECT_FALSE(p.Alive());
}

TEST_F(EffectsTest, TheSameSeedThrowsTheSameParticles) {
  auto positions = [&](int seed) {
    Object& o = CreateObject("sparks");
    auto& p = o.Add<ParticleSystem>();
    // Kept from starting by itself, so that the burst is thrown by the Play below, after the seed
    // is set.
    p.playOnAwake = false;
    p.seed = seed;
    p.burst = 10;
    p.gravity = {0, -9};
    p.Play();
    p.Step(0.3f);
    DrawList list;
    DrawContext context{list};
    p.Draw(context);
    std::vector<float> xs;
    // Gravity pulls along y alone, so differences in x come from how the particles were thrown.
    for (const Vertex& v : list.Vertices()) xs.push_back(v.position.x);
    return xs;
  };
  EXPECT_EQ(positions(3), positions(3));
  EXPECT_NE(positions(3), positions(4));
}

TEST_F(EffectsTest, TrailKeepsTheRecentPathAndNarrowsToItsTail) {
  Object& o = CreateObject("comet");
  auto& trail = o.Add<Trail>();
  trail.time = 0.5f;
  for (int i = 0; i < 20; ++i) {
    o.transform().SetLocalPosition({i * 0.1f, 0, 0});
    game.Step();
  }
  // Half a second of a point a frame: 30 frames' worth at most, here the last 20 at 0.1 apart.
  EXPECT_EQ(trail.PointCount(), 20);
  // A quad joins two neighbouring points, so 20 points give 19.
  EXPECT_EQ(QuadsDrawn(trail), 19);
  game.Wait(0.6f);  // standing still: the old points age out
  EXPECT_LE(trail.PointCount(), 1);
}

TEST_F(EffectsTest, LayoutPlacesActiveChildrenInRowsColumnsAndGrids) {
  struct Case {
    LayoutMode mode;
    glm::vec2 third;  // where the third active child's centre goes
    glm::vec2 size;
  };
  // With cells of 2 by 1 and gaps of 0.5 and 1, the row's third centre is at 1 + 2 * 2.5 = 6 and
  // its width 3 * 2 + 2 * 0.5 = 7. The column's is at -0.5 - 2 * 2 = -4.5. In the grid the third
  // item opens the second row, at -0.5 - 2 = -2.5. Positions count from the top left corner, with
  // y falling.
  for (Case c : {Case{LayoutMode::Row, {6, -0.5f}, {7, 1}}, Case{LayoutMode::Column, {1, -4.5f}, {2, 5}},
                 Case{LayoutMode::Grid, {1, -2.5f}, {4.5f, 3}}}) {
    Object& list = CreateObject("list");
    auto& layout = list.Add<Layout>();
    layout.mode = c.mode;
    layout.cellSize = {2, 1};
    layout.spacing = {0.5f, 1};
    layout.columns = 2;
    for (int i = 0; i < 4; ++i) CreateObject("item", &list);
    list.Child(1).SetActive(false);  // skipped, and takes no room
    layout.Apply();
    // Child 1 is inactive but keeps its index, so the third active child is number 3.
    glm::vec3 third = list.Child(3).transform().LocalPosition();
    EXPECT_NEAR(third.x, c.third.x, 1e-5) << static_cast<int>(c.mode);
    EXPECT_NEAR(third.y, c.third.y, 1e-5) << static_cast<int>(c.mode);
    EXPECT_NEAR(layout.ContentSize().x, c.size.x, 1e-5);
    EXPECT_NEAR(layout.ContentSize().y, c.size.y, 1e-5);
  }
}

TEST_F(EffectsTest, ScrollViewDragsItsContentAndPullsBackPastTheEnd) {
  // Maps the screen straight to the world, so pointer positions below are in world units.
  game.engine().input().SetScreenToWorld([](glm::vec2 p) { return p; });
  Object& view = CreateObject("view");
  auto& scroll = view.Add<ScrollView>();
  scroll.size = {4, 3};
  Object& content = CreateObject("content", &view);
  auto& layout = content.Add<Layout>();
  // Mode and spacing keep their defaults, and the range of 7 below relies on these stacking the
  // rows without gaps.
  layout.cellSize = {4, 1};
  for (int i = 0; i < 10; ++i) CreateObject("row", &content);
  game.Step();
  EXPECT_NEAR(scroll.Range().y, 7, 1e-4);  // ten rows of 1 in a view of 3
  // The view is 3 tall around 0, so content at its start has its top at 1.5; scrolling down raises
  // it.
  EXPECT_NEAR(content.transform().LocalPosition().y, 1.5f, 1e-4);

  Input& input = game.engine().input();
  auto drag = [&](glm::vec2 from, glm::vec2 to) {
    input.PointerMove(from);
    input.PointerPress();
    game.Step();
    // The pointer moves in ten steps with a frame after each, so the view sees a gradual drag and
    // not one jump.
    for (int i = 1; i <= 10; ++i) {
      input.PointerMove(from + (to - from) * (i / 10.0f));
      game.Step();
    }
    input.PointerRelease();
    game.Step();
  };
  drag({0, -1}, {0, 1});  // up by 2: later rows come into view
  EXPECT_NEAR(content.transform().LocalPosition().y, 3.5f, 0.3f);
  game.Wait(3);
  // Two of the 7 units is about 0.29. Only a lower limit is checked, as the content may glide on
  // after the release.
  EXPECT_GT(scroll.Normalized().y, 0.25f);
  drag({0, 1}, {0, -1.4f});
  drag({0, 1}, {0, -1.4f});  // well past the start
  game.Wait(2);
  EXPECT_EQ(scroll.Normalized().y, 0);
  EXPECT_NEAR(content.transform().LocalPosition().y, 1.5f, 1e-3);
  // A press outside the view does not drag it.
  drag({5, -1}, {5, 1});
  // The view reaches from -2 to 2 in x, so a press at 5 misses it.
  EXPECT_NEAR(content.transform().LocalPosition().y, 1.5f, 1e-3);
}

TEST_F(EffectsTest, ClipStartsOnItsTriggerAndEndsExactlyOnItsLastKeys) {
  Object& o = CreateObject("chest");
  Object& lid = CreateObject("lid", &o);
  auto& sprite = lid.Add<SpriteRenderer>();
  auto& clip = o.Add<Clip>();
  ClipData open;
  open.name = "open";
  open.trigger = "unlock";
  open.length = 0.5f;
  // Keys pair a time with four numbers; Position uses the first three, Alpha and Active only the
  // first.
  open.tracks.push_back({"lid", ClipProperty::Position, {{0, {0, 0, 0, 0}}, {0.5f, {0, 1, 0, 0}}}});
  open.tracks.push_back({"lid", ClipProperty::Alpha, {{0, {1, 0, 0, 0}}, {0.25f, {0.2f, 0, 0, 0}}}});
  open.tracks.push_back({"lid", ClipProperty::Active, {{0, {1, 0, 0, 0}}, {0.4f, {0, 0, 0, 0}}}});
  clip.clips.push_back(open);
  std::vector<std::string> ended;
  clip.Finished().Subscribe(clip, [&](const std::string& name) { ended.push_back(name); });
  // Frames pass without the trigger, to show that the clip does not start by itself.
  game.Step(5);
  EXPECT_FALSE(clip.Playing());
  clip.SetTrigger("unlock");
  game.Wait(0.25f);
  EXPECT_NEAR(lid.transform().LocalPosition().y, 0.5f, 0.05f);
  EXPECT_TRUE(lid.ActiveSelf());
  game.Wait(0.35f);
  // Two things are checked after the 0.5 second end: the last key is met exactly although frames
  // do not fall on it, and the lid's move is completed although its own track switched it off at
  // 0.4.
  EXPECT_EQ(lid.transform().LocalPosition().y, 1.0f);
  EXPECT_EQ(sprite.color.a, 0.2f);
  EXPECT_FALSE(lid.ActiveSelf());
  EXPECT_EQ(ended, std::vector<std::string>{"open"});
  // An unknown trigger throws, so a misspelt name is not silently ignored.
  EXPECT_THROW(clip.SetTrigger("smash"), EngineError);
}

}  // namespace
}  // namespace ambrel
