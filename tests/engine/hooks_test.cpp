/*
 * Checks which lifecycle hooks run, when and in what order, by letting components write words into
 * a list and comparing the whole list after a step. The recorders reach that list through a
 * file-wide pointer that the fixture sets and clears, while the frame probes hold a reference to a
 * vector of their test. Fixture tests often empty the list just before the part they check, so
 * that an expectation holds only what came since. The closing tests look at step length, the clock
 * and engines made one after another.
 */
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "support/test_game.h"

#include <string>
#include <vector>

namespace ambrel {
namespace {

// Every hook appends "NAME.Hook" to one shared story.
std::vector<std::string>* story = nullptr;

struct Recorder : Component {
  std::string label = "r";
  bool throwInUpdate = false;
  void Fields(FieldVisitor& f) override { f("label", label); }
  void Note(const char* hook) {
    // With no fixture alive the pointer is null and nothing is written, which lets a plain engine
    // test use this component too.
    if (story) story->push_back(label + "." + hook);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update(float) override {
    Note("Update");
    // The line is noted before the lookup throws, so the story still shows the Update that the
    // error ended.
    if (throwInUpdate) object().At("missing");
  }
  void LateUpdate(float) override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};
AMBREL_COMPONENT(Recorder);

class HooksTest : public GameTest {
 protected:
  HooksTest() { story = &lines; }
  // This body runs before lines and the base class are destroyed, so a hook that fires during the
  // base's destruction finds null and not a dead vector.
  ~HooksTest() override { story = nullptr; }
  // The label is set after Add returns. On an active object Awake and OnEnable have then already
  // been written under the default "r"; on an inactive one they come later and carry the given
  // label.
  Recorder& Make(Object& o, const std::string& label) {
    auto& r = o.Add<Recorder>();
    r.label = label;
    return r;
  }
  // Hands over the lines so far and leaves the same vector empty, so the shared pointer stays
  // valid and the next call returns only newer lines.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST_F(HooksTest, CreationHooksRunInTheCallAndStartBeforeTheFirstFrame) {
  Object& o = CreateObject("o");
  o.Add<Recorder>();
  EXPECT_EQ(Take(), (Lines{"r.Awake", "r.OnEnable"}));
  game.Step();
  EXPECT_EQ(Take(), (Lines{"r.Start", "r.Update", "r.LateUpdate"}));
  game.Step();
  EXPECT_EQ(Take(), (Lines{"r.Update", "r.LateUpdate"}));
}

TEST_F(HooksTest, ACopyWakesInsideTheCallWithItsFieldsAlreadySet) {
  // The label "authored" in the Awake line proves the order: a field set after waking would have
  // been written as "r.Awake".
  Object& copy = Instantiate("probe");
  EXPECT_EQ(Take(), (Lines{"authored.Awake", "authored.OnEnable"}));
  EXPECT_EQ(copy.Name(), "probe(Clone)");
}

TEST_F(HooksTest, AnInactiveObjectWakesAtItsFirstActivationAndEnablesAtEveryOne) {
  Object& o = CreateObject("o");
  // Switched off before the component is added, so Add itself must run no hook.
  o.SetActive(false);
  Make(o, "a");
  EXPECT_TRUE(Take().empty());
  o.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnEnable"}));
  game.Step();
  EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(HooksTest, ActiveInTheTreeIsApartFromTheOwnFlag) {
  Object& parent = CreateObject("parent");
  Object& child = CreateObject("child", &parent);
  Make(child, "c");
  Take();
  parent.SetActive(false);
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
  // The child now has its own flag off, so switching the parent on again must not enable it. Being
  // inactive already, it gets no second OnDisable either.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_TRUE(Take().empty());
}

TEST_F(HooksTest, DestroyingRunsDisableThenDestroyOnTheWholeTree) {
  Object& parent = CreateObject("parent");
  Make(parent, "p");
  Make(CreateObject("child", &parent), "c");
  game.Step();
  Take();
  // Destroy only marks the tree. Both objects still get the Update and LateUpdate of the next
  // step, and only then do the ending hooks run, with every OnDisable before the first OnDestroy.
  Destroy(parent);
  EXPECT_TRUE(Take().empty());
  game.Step();
  EXPECT_EQ(Take(), (Lines{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                           "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(HooksTest, UpdateOrderRunsLowestFirstThenInCreationOrder) {
  struct Early : Recorder {
    int UpdateOrder() const override { return -1; }
  };
  Object& o = CreateObject("o");
  Make(o, "second");
  Make(CreateObject("other"), "third");
  // Added last on purpose: only its order of -1 can bring it ahead of the two made before it, in
  // LateUpdate as well as in Update.
  auto& early = o.Add<Early>();
  early.label = "first";
  game.Step();
  Take();
  game.Step();
  EXPECT_EQ(Take(), (Lines{"first.Update", "second.Update", "third.Update", "first.LateUpdate", "second.LateUpdate",
                           "third.LateUpdate"}));
}

TEST_F(HooksTest, AnErrorEndsThatHookOnlyAndIsLoggedWithThePath) {
  Object& o = CreateObject("card");
  Make(o, "a").throwInUpdate = true;
  Make(o, "b");
  Take();
  game.Step();
  // The throw in a's Update costs neither b its Update nor a its own LateUpdate.
  EXPECT_EQ(Take(), (Lines{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  auto errors = game.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("card/missing"), std::string::npos);
  EXPECT_NE(errors[0].find("Update of test:card (Recorder)"), std::string::npos);
}

TEST_F(HooksTest, DisablingAComponentStopsItsFrameHooks) {
  Object& o = CreateObject("o");
  auto& r = Make(o, "r");
  game.Step();
  Take();
  r.SetEnabled(false);
  game.Step();
  // The single line comes from SetEnabled; the step after it adds nothing.
  EXPECT_EQ(Take(), (Lines{"r.OnDisable"}));
  r.SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"r.OnEnable"}));
}

// The frame's lists of hooks are kept between frames: changes made by a hook while they are walked count
// at once for what leaves and from the next frame for what comes.
TEST_F(HooksTest, AHookThatEndsOrBringsOthersIsHeardByTheSameFrame) {
  struct Switcher : Recorder {
    Recorder* off = nullptr;
    Recorder* on = nullptr;
    void Update(float dt) override {
      Recorder::Update(dt);
      if (off) off->SetEnabled(false);
      if (on) on->SetEnabled(true);
      // Cleared after use, so each switch happens in one Update and later frames run undisturbed.
      off = on = nullptr;
    }
  };
  Object& o = CreateObject("o");
  auto& first = o.Add<Switcher>();
  first.label = "first";
  auto& later = Make(o, "later");
  auto& woken = Make(CreateObject("other"), "woken");
  // Disabled before the first step, so this one has not had its Start yet when it is enabled
  // further down.
  woken.SetEnabled(false);
  game.Step();
  Take();
  first.off = &later;
  first.on = &woken;
  game.Step();
  // "later" loses its Update and LateUpdate in the very frame that disables it, while "woken" gets
  // OnEnable at once and its Start one frame on.
  EXPECT_EQ(Take(), (Lines{"first.Update", "later.OnDisable", "woken.OnEnable", "first.LateUpdate"}));
  game.Step();
  EXPECT_EQ(Take(), (Lines{"woken.Start", "first.Update", "woken.Update", "first.LateUpdate", "woken.LateUpdate"}));
  // This one has already had its Start. In the frame that enables it again it misses Update but
  // still gets LateUpdate; the second step brings both.
  first.on = &later;
  game.Step();
  game.Step();
  EXPECT_EQ(Take(), (Lines{"first.Update", "later.OnEnable", "woken.Update", "first.LateUpdate", "later.LateUpdate",
                           "woken.LateUpdate", "first.Update", "later.Update", "woken.Update", "first.LateUpdate",
                           "later.LateUpdate", "woken.LateUpdate"}));
}

// The frame runs its steps in a fixed order; each step here writes one word.
struct FrameProbe : Component {
  std::vector<std::string>& out;
  explicit FrameProbe(std::vector<std::string>& out) : out(out) {}
  void Start() override { out.push_back("start"); }
  void Update(float) override { out.push_back("update"); }
  void LateUpdate(float) override { out.push_back("late"); }
  void OnDestroy() override { out.push_back("destroy"); }
  Routine Wait() {
    co_await NextFrame();
    out.push_back("routine");
  }
};

// One object takes both roles, so drawing and pointer handling write into the same list and their
// places in the frame can be compared.
struct ScreenProbe : Drawer, PointerDispatcher {
  std::vector<std::string>& out;
  explicit ScreenProbe(std::vector<std::string>& out) : out(out) {}
  void Draw(Engine&) override { out.push_back("draw"); }
  void DebugButtons(Engine&) override { out.push_back("debug"); }
  // The wording tells the frame of the press from later ones: the first step writes "pointer
  // down", the second just "pointer".
  void Dispatch(const Input& input) override { out.push_back(input.PointerDown() ? "pointer down" : "pointer"); }
  Object* ReceiverAt(glm::vec2) const override { return nullptr; }
  std::vector<Object*> Pressables() const override { return {}; }
};

TEST(Frame, RunsItsStepsInOrder) {
  TestGame game;
  std::vector<std::string> out;
  ScreenProbe screen(out);
  Object& o = CreateObject("probe");
  auto& probe = o.Add<FrameProbe>(out);
  game.engine().SetDrawer(&screen);
  game.engine().SetPointerDispatcher(&screen);
  auto sub = game.engine().Answers().Subscribe([&] { out.push_back("answers"); });
  // The routine, the tween and the press are all set up before the step, so that a single frame
  // shows the full order.
  probe.StartRoutine(probe.Wait());
  game.engine().tweens().Call(o, 0, [&] { out.push_back("tween"); });
  game.engine().input().PointerPress();
  game.Step();
  EXPECT_EQ(out, (std::vector<std::string>{"answers", "start", "pointer down", "update", "tween", "routine", "late",
                                           "draw", "debug"}));
  out.clear();
  Destroy(o);
  game.Step();
  // Start, tween and routine were one-time events and are gone. The destroyed object still
  // updates, and its OnDestroy falls between the late updates and the drawing.
  EXPECT_EQ(out, (std::vector<std::string>{"answers", "pointer", "update", "late", "destroy", "draw", "debug"}));
}

TEST(Frame, StepIsFixedWithoutAWindowCappedWithOneAndScaled) {
  ManualClock clock(100);
  EngineOptions options;
  options.headless = false;
  options.clock = &clock;
  {
    // The inner scope ends this engine before the headless one below is made.
    Engine engine(options);
    engine.Frame(1.0);
    EXPECT_FLOAT_EQ(engine.DeltaTime(), static_cast<float>(Engine::kMaxStep));
    engine.SetTimeScale(4);
    engine.Frame(0.01);
    // The scale multiplies the step: 0.01 times 4 gives 0.04, while the unscaled step stays 0.01.
    EXPECT_FLOAT_EQ(engine.DeltaTime(), 0.04f);
    EXPECT_FLOAT_EQ(engine.UnscaledDeltaTime(), 0.01f);
    engine.SetTimeScale(0);
    engine.Frame(0.01);
    EXPECT_EQ(engine.DeltaTime(), 0);
    // Time adds up the scaled steps: the capped first one, then 0.04, then 0 while the scale is
    // zero.
    EXPECT_NEAR(engine.Time(), Engine::kMaxStep + 0.04, 1e-6);
    // The wall clock is the game's own and does not follow the scale.
    clock.Advance(60);
    EXPECT_EQ(engine.UnixNow(), 160);
  }
  options.headless = true;
  Engine engine(options);
  engine.Frame(1.0);
  // Headless, the passed 1.0 is ignored and the step is a sixtieth of a second.
  EXPECT_FLOAT_EQ(engine.DeltaTime(), 1.0f / 60);
}

TEST(Frame, EnginesCanBeMadeAndEndedInTurn) {
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
  // The second round shows that the end of the first engine leaves the way free for another.
  for (int i = 0; i < 2; ++i) {
    TestGame game;
    EXPECT_EQ(Engine::CurrentOrNull(), &game.engine());
    CreateObject("o").Add<Recorder>();
    game.Step(2);
  }
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
  EXPECT_THROW(Engine::Current(), EngineError);
}

}  // namespace
}  // namespace ambrel
