#include "app/pagers.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "press_fixture.h"

namespace ambrel {
namespace {

constexpr float kPage = 4;

class PagerTest : public GameTest {
 protected:
  PagerTest() {
    StartDispatcher(game);
    area = &CreateObject("pager");
    area->Add<BoxCollider>().size = {40, 10};
    root = &CreateObject("pages", area);
    for (int i = 0; i < 5; ++i)
      CreateObject("page", root).transform().SetLocalPosition({kPage * static_cast<float>(i), 0, 0});
  }
  ~PagerTest() override { InputController::ResetProcessState(); }

  // Presses at `from`, moves by `dx` over `frames` frames, holds still for `rest` frames, releases.
  void Drag(float from, float dx, int frames, int rest = 0) {
    Input& input = game.engine().input();
    input.PointerMove({from, 0});
    input.PointerPress();
    game.Step();
    for (int i = 1; i <= frames; ++i) {
      input.PointerMove({from + dx * static_cast<float>(i) / static_cast<float>(frames), 0});
      game.Step();
    }
    game.Step(rest);
    input.PointerRelease();
    game.Step();
  }
  float X() const { return root->transform().LocalPosition().x; }

  Object* area = nullptr;
  Object* root = nullptr;
};

TEST(PagerDragTest, TheStripSettlesByPositionAndFling) {
  struct Case {
    float pages;  // the strip's x in page widths
    float velocity;
    int want;
  };
  for (Case c : {Case{-2.6f, 0, 4}, Case{-2.2f, -3, 4}, Case{-1.4f, 3, 1}, Case{-1.5f, 0, 3}, Case{-0.5f, 0, 1}}) {
    PagerDrag drag;
    drag.velocity = c.velocity;
    EXPECT_EQ(drag.PageAfter(c.pages * kPage, kPage), c.want) << c.pages << " " << c.velocity;
  }
}

TEST_F(PagerTest, TheStripFollowsTheFingerAndStopsAtItsEnds) {
  auto& pager = area->Add<UiPager>();
  pager.pagesRoot = root;
  pager.pageSize = kPage;
  pager.SetAvailablePages(5);
  pager.Prepare();
  pager.SetPage(3, true, false);
  int changes = 0;
  pager.OnPageChanged.Subscribe(pager, [&] { ++changes; });
  Drag(0, -0.6f * kPage, 10, 10);
  EXPECT_EQ(pager.CurrentPage(), 4);
  EXPECT_EQ(changes, 1);
  game.Wait(5);
  EXPECT_EQ(X(), -3 * kPage);  // glided there, and snapped exactly
  pager.SetPage(4, false, true);
  EXPECT_EQ(changes, 1);

  pager.SetPage(1, true, false);
  Drag(0, 2, 10);  // rightwards on the first page: the drag ends at once
  EXPECT_EQ(pager.CurrentPage(), 1);
  EXPECT_EQ(X(), 0);
}

TEST_F(PagerTest, TheCarouselGivesAtItsEndsReportsTapsAndKeepsToItsSelectablePages) {
  auto& carousel = area->Add<UiSlidePager>();
  carousel.pagesRoot = root;
  carousel.useScaler = false;
  carousel.SetPageSize(kPage);
  carousel.Prepare(3);
  std::vector<std::string> heard;
  carousel.OnPageClicked.Subscribe(carousel, [&] { heard.push_back("click"); });
  carousel.OnPageChanged.Subscribe(carousel,
                                   [&] { heard.push_back("page " + std::to_string(carousel.CurrentPage())); });
  Drag(0, 0, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"click", "page 1"}));

  Input& input = game.engine().input();
  input.PointerMove({0, 0});
  input.PointerPress();
  game.Step();
  input.PointerMove({2, 0});
  game.Step();
  EXPECT_NEAR(X(), 0.5f, 1e-4);  // a quarter of the finger's travel
  input.PointerRelease();
  game.Step();
  game.Wait(5);
  EXPECT_EQ(X(), 0);

  Drag(0, -3 * kPage, 30, 10);  // past the third page: held there
  EXPECT_EQ(carousel.CurrentPage(), 3);
}

// The pages stand kPage apart and the carousel is shrunk, as the screens' carousels are: it reads the
// distance from the pages, and a centred page rests at the scale that the lessons point with.
TEST_F(PagerTest, ACarouselSpacedByItsPagesCentresEachAndRestsItAtTheCentredScale) {
  area->transform().SetLocalScale(glm::vec3(0.5f));
  auto& carousel = area->Add<UiSlidePager>();
  carousel.pagesRoot = root;
  carousel.pageSizeFromPages = true;
  carousel.Prepare(0);
  carousel.SetPage(3, true, false);
  EXPECT_EQ(X(), -2 * kPage);
  EXPECT_FLOAT_EQ(carousel.pageSizeFactor * 19.2f, kPage);
  game.Step(5);
  EXPECT_FLOAT_EQ(root->Child(2).transform().LossyScale().x, carousel.CentredPageScale());
  EXPECT_FLOAT_EQ(carousel.CentredPageScale(), 0.5f * UiSlidePager::kCentredScale);
  EXPECT_FLOAT_EQ(root->Child(1).transform().LossyScale().x, 0.5f);

  // Carried past pages at once, as a fast swipe does, it leaves none of them bumped.
  carousel.SetPage(1, true, false);
  game.Step(5);
  EXPECT_FLOAT_EQ(root->Child(0).transform().LossyScale().x, carousel.CentredPageScale());
  for (int i = 1; i < root->ChildCount(); ++i) EXPECT_FLOAT_EQ(root->Child(i).transform().LossyScale().x, 0.5f) << i;
}

TEST_F(PagerTest, ACarouselPageSortsWithItsContent) {
  Object& page = root->Child(1);
  auto& frame = page.Add<SortingGroup>();
  auto& content = CreateObject("content", &page).Add<SortingGroup>();
  auto& carousel = area->Add<UiSlidePager>();
  carousel.pagesRoot = root;
  carousel.Prepare(0);
  carousel.SetSortingOrder(2, 7);
  EXPECT_EQ(frame.order, 7);
  EXPECT_EQ(content.order, 7);
}

}  // namespace
}  // namespace ambrel
