/*
 * Loads scenes by name and checks the objects, fields and references built from them, using small
 * components whose Fields methods give the visitor the names under which their values are set. The
 * fixture's Load requests a scene and steps the game once, because a load finishes in the next
 * frame; tests then reach objects by path. Screen's static counters outlive a single test, so a
 * test that reads one sets it to zero first. A failed load still ends as done, but with a null
 * scene and one error text waiting in TakeErrors.
 */
#include "engine/scene.h"

#include "engine/clickable.h"
#include "engine/collider.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/files.h"
#include "engine/object.h"
#include "support/test_game.h"

#include <malloc.h>

#include <filesystem>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
// The two conditions are nested because a preprocessor without __has_feature could not parse its
// call inside the same #if.
#define AMBREL_HEAP_COUNTED_BY_SANITIZER 1
#endif
#endif

namespace ambrel {
namespace {

enum class Mode { Slow, Fast };
// The unnamed argument only picks the overload for Mode. The array is static, so the returned span
// stays valid after the call.
std::span<const EnumName> EnumNames(Mode) {
  static constexpr EnumName names[] = {{0, "Slow"}, {1, "Fast"}};
  return names;
}

struct Label : Component {
  std::string text;
  void Fields(FieldVisitor& f) override { f("text", text); }
};

struct Clicker : Component {
  Clickable onClick;
  void Fields(FieldVisitor& f) override { f("onClick", onClick); }
};

// Not a component: it has a plain Fields method of its own, so Panel can hand it to the visitor as
// one field with named parts.
struct Limits {
  int low = 0, high = 0;
  void Fields(FieldVisitor& f) {
    f("low", low);
    f("high", high);
  }
};

// Holds one member for each kind of value the first test reads back. target and button point at
// things inside the scene, while prefab has the same type as target but is expected to hold a
// template.
struct Panel : Component {
  float speed = 0;
  Mode mode = Mode::Slow;
  Color tint;
  Ref<Object> target;
  Ref<Clicker> button;
  Ref<Object> prefab;
  std::vector<float> items;
  Limits limits;
  void Fields(FieldVisitor& f) override {
    f("speed", speed);
    f("mode", mode);
    f("tint", tint);
    f("target", target);
    f("button", button);
    f("prefab", prefab);
    f("items", items);
    f("limits", limits);
  }
};

// Counts its calls, and what the other hooks saw, for the order of a load.
struct Screen : Component {
  static inline int exits = 0;
  bool sawLabelAwake = false;
  int startsBefore = 0;
  static inline int starts = 0;
  // Overrides nothing; it is reached through the handler registered below, under a name of the
  // form Screen.Exit.
  void Exit() { ++exits; }
  // Keeps the number of starts seen at wake time, which is 0 only if no Screen had started by
  // then.
  void Awake() override { startsBefore = starts; }
  void Start() override { ++starts; }
};

AMBREL_COMPONENT(Label);
AMBREL_COMPONENT(Clicker);
AMBREL_COMPONENT(Panel);
AMBREL_COMPONENT(Screen);
AMBREL_HANDLER(Screen, Exit);

class SceneTest : public GameTest {
 protected:
  Scenes& scenes = game.engine().scenes();
  // Gives null both for a load that is not done after one step and for one that failed, so tests
  // that use the scene assert on the result first.
  Scene* Load(const std::string& name, LoadMode mode = LoadMode::Single) {
    SceneLoad load = scenes.Load(name, mode);
    game.Step();
    return load.Done() ? load.Value() : nullptr;
  }
};

TEST_F(SceneTest, BuildsObjectsTemplatesOverridesAndReferencesFromItsFile) {
  Scene* home = Load("home");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(scenes.Active(), home);
  EXPECT_EQ(scenes.Names(), std::vector<std::string>{"home"});  // the test's own scene went with Single

  Object& window = home->At("exit_window");
  EXPECT_EQ(window.transform().LocalPosition(), glm::vec3(0, 1, 0));
  EXPECT_EQ(home->At("exit_window/root/title").Need<Label>().text, "exit_title");
  EXPECT_FALSE(home->At("exit_window/shade").ActiveSelf());
  Object& yes = home->At("exit_window/root/yes");
  EXPECT_EQ(yes.transform().LocalPosition(), glm::vec3(0, -1.6f, 0));
  EXPECT_EQ(yes.Need<BoxCollider>().size, glm::vec2(2, 1));

  Object& panelObject = home->At("panel");
  EXPECT_FALSE(panelObject.ActiveSelf());
  EXPECT_EQ(panelObject.transform().LocalEulerAngles(), glm::vec3(0, 0, 90));
  EXPECT_EQ(panelObject.transform().LocalScale(), glm::vec3(2, 3, 1));
  auto& panel = panelObject.Need<Panel>();
  EXPECT_EQ(panel.speed, 2.5f);
  EXPECT_EQ(panel.mode, Mode::Fast);
  EXPECT_EQ(panel.tint.Text(), "#ff000080");
  EXPECT_EQ(panel.target.Get(), home->Find("exit_window/root/title"));
  EXPECT_EQ(panel.button.Get(), yes.Get<Clicker>());
  EXPECT_EQ(panel.items, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(panel.limits.low, 1);
  EXPECT_EQ(panel.limits.high, 9);
  EXPECT_EQ(home->FindComponent<Panel>(), nullptr);  // its object is inactive
  // The argument true makes the search include inactive objects, which the scene's own search just
  // above left out.
  EXPECT_EQ(scenes.FindComponent<Panel>(true), &panel);
  EXPECT_EQ(scenes.FindAll<Clicker>().size(), 1u);
  ASSERT_TRUE(panel.prefab);
  EXPECT_EQ(panel.prefab->Name(), "button");
  // The template's object belongs to no scene, unlike target, which points at an object inside
  // home.
  EXPECT_EQ(panel.prefab->GetScene(), nullptr);
}

TEST_F(SceneTest, AButtonCallsTheHandlerBoundInTheSceneThenThoseAddedAtRunTime) {
  Scene* home = Load("home");
  ASSERT_NE(home, nullptr);
  auto& clicker = home->At("exit_window/root/yes").Need<Clicker>();
  ASSERT_EQ(clicker.onClick.BoundHandlers().size(), 1u);
  std::vector<int> order;
  Screen::exits = 0;
  // Records the count at the moment it is called: 1 shows that the bound Exit had already run,
  // where the opposite order would record 0.
  clicker.onClick.Add(clicker, [&] { order.push_back(Screen::exits); });
  clicker.onClick.Invoke(clicker);
  EXPECT_EQ(Screen::exits, 1);
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_THROW(clicker.onClick.Bind("Screen.Nothing"), EngineError);
}

TEST_F(SceneTest, CreationHooksOfTheWholeSceneRunBeforeItsStarts) {
  Screen::starts = 0;
  Scene* home = Load("home");
  ASSERT_NE(home, nullptr);
  // The counter was zeroed before the load, so 0 here and 1 below mean that Awake ran first and
  // Start followed within the same step.
  EXPECT_EQ(home->At("screen").Need<Screen>().startsBefore, 0);
  EXPECT_EQ(Screen::starts, 1);
}

TEST_F(SceneTest, ALoadIsDoneInTheNextFrameBeforeRoutinesResume) {
  struct Loader : Component {
    uint64_t loadedAt = 0;
    bool sawOther = false;
    Routine Run() {
      // The routine waits here until the load is done, so the two lines after it describe the
      // frame in which it resumes.
      co_await Engine::Current().scenes().Load("other", LoadMode::Additive);
      loadedAt = Engine::Current().FrameCount();
      sawOther = Engine::Current().scenes().Find("other") != nullptr;
    }
  };
  game.Step();
  auto& loader = CreateObject("loader").Add<Loader>();
  loader.StartRoutine(loader.Run());
  EXPECT_EQ(scenes.Find("other"), nullptr);
  game.Step();
  // One step ran before the routine was started, so the next frame is number 2. A larger number
  // would mean that the routine resumed a frame or more after the load.
  EXPECT_EQ(loader.loadedAt, 2u);
  EXPECT_TRUE(loader.sawOther);
  EXPECT_EQ(scenes.Active(), &game.scene());  // additive keeps the active scene
  EXPECT_EQ(scenes.Count(), 2);
}

TEST_F(SceneTest, ALoadBesideKeepsTheOthersAndBecomesTheActiveScene) {
  Load("other", LoadMode::Beside);
  EXPECT_EQ(scenes.Count(), 2);
  ASSERT_NE(scenes.Active(), nullptr);
  EXPECT_EQ(scenes.Active()->Name(), "other");
  EXPECT_NE(scenes.Find("test"), nullptr);
}

TEST_F(SceneTest, UnloadingTwiceOrAnAbsentSceneIsHarmless) {
  Load("other", LoadMode::Additive);
  SceneUnload first = scenes.Unload("other");
  // Asked for before the step, while the scene is still there. Both requests are settled in the
  // same step and only the first reports that it unloaded something.
  SceneUnload second = scenes.Unload("other");
  SceneUnload absent = scenes.Unload("nowhere");
  game.Step();
  EXPECT_TRUE(first.Value());
  EXPECT_FALSE(second.Value());
  EXPECT_FALSE(absent.Value());
  EXPECT_EQ(scenes.Names(), std::vector<std::string>{"test"});
}

// The bytes held on the heap now.
size_t HeapInUse() {
#ifdef AMBREL_HEAP_COUNTED_BY_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  // uordblks counts the bytes malloc has handed out. The address sanitizer brings its own
  // allocator, so its builds ask that one instead.
  return mallinfo2().uordblks;
#endif
}

TEST_F(SceneTest, ASceneLoadedAgainAndAgainHoldsNoMoreMemory) {
  // A screen handed to ParseAhead is parsed once and every load builds from that parse: nothing a build
  // reads may add to it. Any other is parsed again at each load and its parse let go.
  scenes.templates().ParseAhead(game.engine().ContentRoot(), {"home"});
  auto loadBoth = [&] {
    Load("home");
    Load("other");
  };
  // A few rounds first let whatever is filled once on first use settle, so that it does not count
  // as growth.
  for (int i = 0; i < 3; ++i) loadBoth();
  size_t before = HeapInUse();
  constexpr int kLoads = 40;
  for (int i = 0; i < kLoads; ++i) loadBoth();
  size_t after = HeapInUse();
  // The allowance covers all 40 rounds together, about 102 bytes a round. The message is built
  // only on failure, when after is the larger number, so the unsigned subtraction in it cannot
  // wrap.
  EXPECT_LT(after, before + 4096) << "grew by " << (after - before) / kLoads << " bytes a load";
}

// Files parsed ahead on the reading thread build as files read at the load, the templates a scene names
// with them, and a wrong one still names its file and line when its scene is built.
TEST_F(SceneTest, FilesParsedAheadBuildAsReadOnesAndKeepTheirErrors) {
  scenes.templates().ParseAhead(game.engine().ContentRoot(), {"home", "bad_yaml", "bad_template", "missing"});
  Scene* home = Load("home");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->At("exit_window").transform().LocalPosition(), glm::vec3(0, 1, 0));
  ASSERT_EQ(home->At("exit_window/root/yes").Need<Clicker>().onClick.BoundHandlers().size(), 1u);
  // Three wrong names were parsed ahead as well, yet nothing is reported until a load asks for
  // them.
  EXPECT_TRUE(game.TakeErrors().empty());
  const std::pair<const char*, const char*> wrong[] = {
      {"bad_yaml", "scenes/bad_yaml.yaml:3"},
      {"bad_template", "templates/ui/nothing.yaml"},
      {"missing", "cannot read"},
  };
  for (const auto& [scene, says] : wrong) {
    SceneLoad load = scenes.Load(scene, LoadMode::Additive);
    game.Step();
    EXPECT_TRUE(load.Done() && load.Value() == nullptr) << scene;
    auto errors = game.TakeErrors();
    // TakeErrors was also called on the previous turn, so the one error counted here belongs to
    // this scene.
    ASSERT_EQ(errors.size(), 1u) << scene;
    EXPECT_NE(errors[0].find(says), std::string::npos) << errors[0];
  }
}

TEST_F(SceneTest, NewParentlessObjectsJoinTheActiveScene) {
  Scene& other = scenes.Create("second");
  scenes.SetActive(other);
  EXPECT_EQ(CreateObject("x").GetScene(), &other);
  EXPECT_EQ(Instantiate("ui/button").GetScene(), &other);
  // Roots keep the order of creation: x is root 0 and the instance is root 1.
  EXPECT_EQ(other.Root(1).Name(), "button(Clone)");
}

TEST_F(SceneTest, AWrongFileIsAnErrorNamingTheFileAndTheLine) {
  struct Case {
    const char* scene;
    // Zero stands for an error without a line, as for a file that cannot be read.
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"bad_component", 3, "unknown component Buton"},
      {"bad_field", 4, "Panel has no field sped"},
      {"bad_handler", 3, "unknown handler Screen.Nothing"},
      {"bad_template", 3, "templates/ui/nothing.yaml"},
      {"bad_reference", 2, "no object a/nothing"},
      {"bad_enum", 2, "unknown value Sideways"},
      {"bad_loop", 1, "contains itself"},
      {"bad_yaml", 3, ""},
      {"missing", 0, "cannot read"},
  };
  for (const auto& c : cases) {
    SceneLoad load = scenes.Load(c.scene, LoadMode::Additive);
    game.Step();
    EXPECT_TRUE(load.Done() && load.Value() == nullptr) << c.scene;
    auto errors = game.TakeErrors();
    ASSERT_EQ(errors.size(), 1u) << c.scene;
    // For bad_field this gives scenes/bad_field.yaml:4, and for missing just scenes/missing.yaml.
    std::string where = std::string("scenes/") + c.scene + ".yaml" + (c.line ? ":" + std::to_string(c.line) : "");
    EXPECT_NE(errors[0].find(where), std::string::npos) << errors[0];
    // An empty text is found in every string, so for bad_yaml only the place is checked.
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  }
  // No failed load leaves a half-built scene behind.
  EXPECT_EQ(scenes.Names(), std::vector<std::string>{"test"});
}

}  // namespace
}  // namespace ambrel
