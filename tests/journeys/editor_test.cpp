/*
 * Drives the layout editor through keys, taps, drags and dialogs, and checks the cards on the
 * table against the files it stores. The fixture builds a private content folder, launches the
 * game in editor mode over it and removes it afterwards. The tests open a layout by typing its
 * path, change it, and compare the editor's pile, its status texts and the stored JSON; some go on
 * into a test play, a batch or a restart and come back. Layout files hold positions in hundredths
 * of a world unit, so the helpers convert before comparing.
 */
#include <imgui.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/input_field_standard.h"
#include "devtools/editor_controller.h"
#include "devtools/fan_controller.h"
#include "devtools/level_analyzer.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/renderer.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "game/application.h"
#include "journey.h"
#include "level_end/level_end.h"
#include "state/feature_states.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/record_json.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

namespace fs = std::filesystem;

// A layout with what the editor must show: a fixed face, an obstacle, a power-up card and a spawning point.
constexpr const char* kSample = R"({
  "guid": "5e1d0a3c-0000-4000-8000-000000000001",
  "mode": "standard",
  "difficulty": 3,
  "manualDifficulty": true,
  "cardsInDeck": 21,
  "author": "journey",
  "cards": [
    {"x": -300, "y": 100, "angle": 0, "suit": 3, "rank": 12, "obstacle": 0, "obstacleCount": 0, "powerupType": 0, "powerupCount": 0},
    {"x": 0, "y": 100, "angle": 15, "suit": 0, "rank": 0, "obstacle": 1, "obstacleCount": 2, "powerupType": 0, "powerupCount": 0},
    {"x": 300, "y": 100, "angle": 0, "suit": 0, "rank": 0, "obstacle": 0, "obstacleCount": 0, "powerupType": 1, "powerupCount": 3},
    {"x": -150, "y": 380, "angle": -30, "suit": 0, "rank": 0, "obstacle": 0, "obstacleCount": 0, "powerupType": 0, "powerupCount": 0},
    {"x": 150, "y": 380, "angle": 30, "suit": 0, "rank": 0, "obstacle": 0, "obstacleCount": 0, "powerupType": 0, "powerupCount": 0}
  ],
  "deckCards": [],
  "spawningPoints": [
    {"x": 600, "y": 200, "angle": 0, "suit": 0, "rank": 0, "obstacle": 0, "obstacleCount": 0, "powerupType": 0, "powerupCount": 0}
  ],
  "challengeSequence": "",
  "analyzerData": {"wins": 7, "losses": 3, "streaksAvg": 2.5, "lostGameCardsOnTableAvg": 1.0, "wonGameCardsInStockAvg": 4.0},
  "challengesAnalyzerData": []
}
)";

// Reads without any conversion, so files can be compared byte for byte. A file that cannot be
// opened reads as an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A card as the layout file would hold it: the position in hundredths of a unit, the angle in
// whole degrees, and a suit and rank of 0 when the face is not fixed.
struct OpenCard {
  int x, y, angle, suit, rank;
  bool operator==(const OpenCard&) const = default;
};

// The editor's journeys run over a content folder of their own: the build's, with a layouts folder that
// they may write in.
class EditorJourney : public Journey {
 protected:
  void SetUp() override {
    // The process id and the test's name go into the folder name, so tests running side by side do
    // not share a folder.
    content = fs::temp_directory_path() / ("ambrel_editor_content_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(content);
    fs::path shipped = DefaultContentRoot();
    fs::create_directories(content / "layouts");
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "layouts")
        fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    // The shipped layouts are linked, not copied, so nothing may be written below this path. A
    // changed layout from here is stored under layouts/editor instead.
    fs::create_directory_symlink(shipped / "layouts" / "regular", content / "layouts" / "regular");
    fs::create_directories(content / "layouts" / "journey");
    std::ofstream(content / "layouts" / "journey" / "sample.json") << kSample;
    // Names chosen for their order: sorted as text, level_10 comes before level_2.
    for (const char* step : {"level_1", "level_10", "level_2"})
      std::ofstream(content / "layouts" / "journey" / (std::string(step) + ".json")) << kSample;
    // The launch settings must be filled in before the base set-up starts the game with them.
    launch.contentRoot = content.string();
    launch.editor = true;
    Journey::SetUp();
    ASSERT_TRUE(game->Until("bottom_panel/open", 10));
  }

  void TearDown() override {
    // The game ends before its content goes. Removing the folder deletes the links themselves and
    // does not follow them, so the shipped content stays.
    Journey::TearDown();
    fs::remove_all(content);
  }

  // Needs an open editor scene. Ask again after a restart or a test play instead of keeping the
  // reference, since the scene has been built anew.
  EditorController& Editor() { return *EditorController::Instance(); }

  // Through the open dialog, as a developer types it.
  void Open(const std::string& path) {
    Tap("bottom_panel/open");
    Tap("open_dialog/InputField/field");
    game->Type(path);
    game->Key("enter");
    Tap("open_dialog/ok");
  }

  // Leaves covered cards out and sorts the rest by place and angle, so two lists can be compared
  // even when storing and reopening changed the order of the pile.
  std::vector<OpenCard> OpenCards() {
    std::vector<OpenCard> out;
    for (Card* c : Editor().base.tableCards.Cards())
      if (!c->IsCovered())
        out.push_back({static_cast<int>(std::lround(c->RestPosition().x * 100)),
                       static_cast<int>(std::lround(c->RestPosition().y * 100)),
                       static_cast<int>(std::lround(c->RestAngle())), c->fixedCard ? static_cast<int>(c->Suit()) : 0,
                       c->fixedCard ? static_cast<int>(c->Rank()) : 0});
    std::sort(out.begin(), out.end(), [](const OpenCard& a, const OpenCard& b) {
      return std::tie(a.x, a.y, a.angle) < std::tie(b.x, b.y, b.angle);
    });
    return out;
  }

  // Takes the coordinates of the layout file: a card resting at 1.23, 0.57 is found with 123, 57.
  // Null when no card rounds to that place.
  Card* CardAt(int x, int y) {
    for (Card* c : Editor().base.tableCards.Cards())
      if (std::lround(c->RestPosition().x * 100) == x && std::lround(c->RestPosition().y * 100) == y) return c;
    return nullptr;
  }

  std::string Text(const std::string& name) { return TextAt("status/" + name); }

  fs::path content;
};

TEST_F(EditorJourney, OpensBesideTheRootAndShowsATypedLayoutWithItsFacesObstaclesPowerupsAndSpawningPoints) {
  EXPECT_EQ(game->Scenes(), (std::vector<std::string>{"bootstrap", "editor"}));
  Open("layouts/journey/sample");
  auto& pile = Editor().base.tableCards;
  // Five cards and the spawning point, which lies in the same pile while the layout is edited.
  ASSERT_EQ(pile.Count(), 6);
  Card* queen = CardAt(-300, 100);
  ASSERT_NE(queen, nullptr);
  EXPECT_EQ(queen->Suit(), CardBase::ESuit::Hearts);
  EXPECT_EQ(queen->Rank(), CardBase::ERank::Queen);
  EXPECT_EQ(CardAt(0, 100)->ObstacleType(), CardBase::EObstacle::FreezeLock);
  EXPECT_EQ(CardAt(0, 100)->RestAngle(), 15);
  EXPECT_EQ(CardAt(300, 100)->PowerupType(), CardBase::EPowerup::Deck);
  Card* spawn = CardAt(600, 200);
  ASSERT_NE(spawn, nullptr);
  EXPECT_TRUE(spawn->isSpawningPoint);
  // A spawning point is told apart by its green tint.
  auto* back = spawn->object().Find("front")->Get<SpriteRenderer>();
  EXPECT_GT(back->color.g, back->color.r);
  EXPECT_EQ(Text("CurrentLevel"), "layouts/journey/sample");
  EXPECT_EQ(Text("CardsCount"), "Cards on table: 6, in deck: 21");
  EXPECT_EQ(Text("CardsLayers"), "Layers: (6,)");

  // One layer: "h" hides it whole, and "y" brings it back.
  game->Key("h");
  for (Card* c : pile.Cards()) {
    // A hidden layer stays faintly visible, but with its colliders off it cannot be hit by the
    // pointer.
    EXPECT_FLOAT_EQ(c->object().Find("front")->Get<SpriteRenderer>()->color.a, 0.15f);
    EXPECT_FALSE(c->object().Get<BoxCollider>()->Enabled());
  }
  game->Key("y");
  for (Card* c : pile.Cards()) EXPECT_TRUE(c->object().Get<BoxCollider>()->Enabled());

  // Stored again, the green card is a spawning point only, and the fixed face keeps its suit and rank.
  game->Key("s");
  LayoutData stored;
  // The reader returns something only when it fails, hence the ASSERT_FALSE.
  ASSERT_FALSE(ReadRecord(Bytes(content / "layouts/journey/sample.json"), stored));
  ASSERT_EQ(stored.cards.size(), 5u);
  ASSERT_EQ(stored.spawningPoints.size(), 1u);
  EXPECT_EQ(stored.spawningPoints[0].x, 600);
  EXPECT_EQ(stored.cards[0].suit, CardBase::ESuit::Hearts);
  EXPECT_EQ(stored.cards[0].rank, CardBase::ERank::Queen);
  // A card without a fixed face is stored with no rank, whatever face it shows on the table.
  EXPECT_EQ(stored.cards[3].rank, CardBase::ERank::None);
  EXPECT_EQ(stored.cards[1].obstacleCount, 2);
  EXPECT_EQ(stored.cards[2].powerupCount, 3);
  EXPECT_EQ(stored.cardsInDeck, 21);
  // Storing from the editor keeps the analyzer's earlier results.
  EXPECT_EQ(stored.analyzerData.wins, 7);
}

TEST_F(EditorJourney, StepsThroughAFolderInNameOrderAndAWrongPathChangesNothing) {
  Open("layouts/journey/level_1");
  std::vector<std::string> seen;
  // At either end of the folder the key does nothing: the fourth "k" stays on sample and the
  // fourth "j" on level_1.
  for (const char* key : {"k", "k", "k", "k", "j", "j", "j", "j"}) {
    game->Key(key);
    seen.push_back(EditorController::levelFileName);
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"layouts/journey/level_10", "layouts/journey/level_2", "layouts/journey/sample",
                                      "layouts/journey/sample", "layouts/journey/level_2", "layouts/journey/level_10",
                                      "layouts/journey/level_1", "layouts/journey/level_1"}));
  int cards = Editor().base.tableCards.Count();
  Open("layouts/journey/nowhere");
  EXPECT_EQ(Editor().base.tableCards.Count(), cards);
  EXPECT_EQ(EditorController::levelFileName, "layouts/journey/level_1");
  int errors = 0;
  for (const auto& line : Log::Captured()) errors += line.level == LogLevel::Error;
  // The wrong path is reported once, and the layout shown before it stays open under its old name.
  EXPECT_EQ(errors, 1);
  Log::Clear();
}

TEST_F(EditorJourney, AClickPlacesOneRoundedCardAndOnlyADragUpOpensAFanThatBecomesItsCards) {
  game->Key("v");
  game->Wheel(-1);  // the cursor turns to 15 degrees
  // Positions are rounded to hundredths as the card is placed: 1.234 becomes 1.23 and 0.567
  // becomes 0.57.
  game->TapAt({1.234f, 0.567f});
  ASSERT_EQ(Editor().base.tableCards.Count(), 1);
  Card* placed = Editor().base.tableCards.Cards().back();
  EXPECT_FLOAT_EQ(placed->RestPosition().x, 1.23f);
  EXPECT_FLOAT_EQ(placed->RestPosition().y, 0.57f);
  EXPECT_FLOAT_EQ(placed->RestAngle(), 15);

  // 1.5 units sideways, which still counts as a click and places the second card.
  game->Drag({-6, 0}, {-4.5f, 0}, 0.3);
  EXPECT_EQ(Editor().fan, nullptr);
  EXPECT_EQ(Editor().base.tableCards.Count(), 2);  // a sideways drag short of 2 units is a click
  // A short drag upwards is enough to open the fan, which starts with ten cards.
  game->Drag({-6, 1}, {-6, 1.3f}, 0.3);
  ASSERT_NE(Editor().fan, nullptr);
  FanController& fan = *Editor().fan;
  EXPECT_EQ(fan.Size(), 10);
  EXPECT_EQ(Editor().base.tableCards.Count(), 2);  // releasing the opening drag makes no cards

  // Bent, resized and turned.
  game->Drag({-6, 1}, {-7, -1}, 0.3);  // the first handle
  glm::vec3 middle = fan.Middle();
  game->Drag({middle.x, middle.y}, {middle.x + 2, middle.y + 1}, 0.3);
  // Three cards more and one fewer: 10 + 3 - 1 = 12.
  for (int i = 0; i < 3; ++i) game->Key("up");
  game->Key("down");
  // One more notch takes the cursor from 15 to 30 degrees.
  game->Wheel(-1);
  game->Wait(0.05);  // the fan takes the cursor's angle in the frame after
  ASSERT_EQ(fan.Size(), 12);
  EXPECT_FLOAT_EQ(fan.lastAngle, 30);
  // The poses are copied now, because the next tap turns the fan into cards and the reference to
  // it must not be used after that.
  std::vector<glm::vec3> poses;
  for (int i = 0; i < fan.Size(); ++i) poses.push_back(fan.CardPose(i));
  game->TapAt({6, -1.5f});
  EXPECT_EQ(Editor().fan, nullptr);
  // A reference to the live pile, so the later size checks see each card added or removed: 14,
  // then 15, then 14 again.
  auto& cards = Editor().base.tableCards.Cards();
  ASSERT_EQ(cards.size(), 14u);
  for (std::size_t i = 0; i < poses.size(); ++i) {
    // The two cards placed earlier come first, so card i of the fan is entry 2 + i of the pile.
    EXPECT_NEAR(cards[2 + i]->RestPosition().x, poses[i].x, 1e-4);
    EXPECT_NEAR(cards[2 + i]->RestPosition().y, poses[i].y, 1e-4);
    EXPECT_FLOAT_EQ(cards[2 + i]->RestAngle(), poses[i].z);
  }
  EXPECT_FLOAT_EQ(cards.back()->RestAngle(), 30);
  // Only the last card of the fan took the cursor's new angle; the first still has the 15 degrees
  // at which the fan was opened.
  EXPECT_FLOAT_EQ(cards[2]->RestAngle(), 15);

  // A card wholly above the table is stored all the same, with a warning that names it.
  game->TapAt({-3, 5.3f});
  ASSERT_EQ(cards.size(), 15u);
  std::string outside = cards.back()->object().Name();
  // This layout has no name yet, so storing asks for one, and the file goes into layouts/editor.
  game->Key("s");
  ASSERT_TRUE(Shows("save_dialog"));
  Tap("save_dialog/InputField/field");
  game->Type("fan_check");
  game->Key("enter");
  Tap("save_dialog/ok");
  EXPECT_EQ(EditorController::levelFileName, "layouts/editor/fan_check");
  EXPECT_TRUE(fs::exists(content / "layouts/editor/fan_check.json"));
  bool warned = false;
  // The whole text is compared, including the space after the card's name.
  for (const auto& line : Log::Captured())
    warned |= line.level == LogLevel::Warning && line.text == "Found: 1 card(s) outside table!\n- " + outside + " ";
  EXPECT_TRUE(warned);

  // A secondary press on a card takes it off the table.
  Card* first = CardAt(123, 57);
  ASSERT_NE(first, nullptr);
  game->TapAt({1.23f, 0.57f}, MouseButton::Secondary);
  EXPECT_EQ(cards.size(), 14u);
  EXPECT_EQ(CardAt(123, 57), nullptr);
  // The removed card is switched off and not destroyed, so its pointer can still be read here.
  EXPECT_FALSE(first->object().ActiveSelf());
}

// On a developer's profile the panel shows over the editor too, and a press on it is the panel's alone.
TEST_F(EditorJourney, APressOnTheDevelopersPanelOverTheEditorPlacesNoCard) {
  // The profile must be on disk before it is edited, and the game must be down so that its own
  // writing does not replace the edit.
  Helpers::FlushFiles();
  Quit();
  std::string path = dataDir + "/player_v1.json";
  nlohmann::json profile = nlohmann::json::parse(std::ifstream(path));
  profile["enabledFeatures"].push_back("dev_mode");
  std::ofstream(path) << profile.dump();
  Launch();
  ASSERT_TRUE(game->Until("bottom_panel/open", 10));
  game->Key("v");
  // The key toggles the panel: shown here, hidden by the second press further down.
  game->Key("c");
  game->Wait(0.1);
  std::vector<ScreenDebugButton> shown = game->DebugButtons();
  auto button = std::find_if(shown.begin(), shown.end(),
                             [](const ScreenDebugButton& b) { return b.label == "Togglec Coin Font"; });
  ASSERT_NE(button, shown.end());
  ASSERT_EQ(game->PressDebugButton(button->label), "");
  game->Wait(0.1);
  // The editor was ready to place a card, so an empty pile shows that the panel kept the press to
  // itself.
  EXPECT_EQ(Editor().base.tableCards.Count(), 0);
  game->Key("c");
  game->Wait(0.1);
  game->TapAt(button->at);  // the panel hidden, the same press places a card
  EXPECT_EQ(Editor().base.tableCards.Count(), 1);
}

// The rectangle is the debug GUI's: drawn from the press point to the pointer while the button is held, gone
// at the release; with the left Alt held it takes only the cards under it out of the selection.
TEST_F(EditorJourney, TheSelectionRectangleIsDrawnInTheDebugGuiWhileHeldAndAltTakesCardsOut) {
  Open("layouts/journey/sample");
  // Selects the whole pile, the spawning point included.
  game->Key("shift+a");
  ASSERT_EQ(Editor().SelectedTableCards().size(), 6u);
  // Where the debug GUI drew this frame, in window pixels; nothing when it drew nothing.
  std::vector<std::optional<std::pair<glm::vec2, glm::vec2>>> drawn;
  // Collects one entry for each frame: the box around all the vertices the debug GUI drew, or
  // nothing. The first vertex starts the box and the others widen it.
  game->afterFrame = [&](auto) {
    ImDrawData* data = game->app().renderer()->DebugDrawData();
    std::optional<std::pair<glm::vec2, glm::vec2>> box;
    for (int n = 0; data && n < data->CmdListsCount; ++n)
      for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) {
        glm::vec2 at{v.pos.x, v.pos.y};
        box = box ? std::pair(glm::min(box->first, at), glm::max(box->second, at)) : std::pair(at, at);
      }
    drawn.push_back(box);
  };
  const glm::vec2 from{-4, 3.5f}, to{0.2f, -0.3f};  // over the three cards at the left, ending on none
  // The key is held across the whole drag, and it has to be released afterwards or it would stay
  // down for whatever follows.
  Engine::Current().input().KeyPress(Key::LeftAlt);
  game->Drag(from, to, 0.2);
  Engine::Current().input().KeyRelease(Key::LeftAlt);
  game->afterFrame = nullptr;

  const Camera& camera = game->app().renderer()->CurrentCamera();
  // World y grows upwards and window y downwards, so the corners are sorted again after the
  // conversion.
  glm::vec2 low = glm::min(camera.WorldToScreen(from), camera.WorldToScreen(to));
  glm::vec2 high = glm::max(camera.WorldToScreen(from), camera.WorldToScreen(to));
  ASSERT_GE(drawn.size(), 3u);
  // The drag's last frame is the one after the release, so the finished rectangle is in the frame
  // before it.
  ASSERT_TRUE(drawn[drawn.size() - 2]) << "held at the pointer";
  auto [shownLow, shownHigh] = *drawn[drawn.size() - 2];
  for (int axis = 0; axis < 2; ++axis) {
    EXPECT_NEAR(shownLow[axis], low[axis], 3);
    EXPECT_NEAR(shownHigh[axis], high[axis], 3);
  }
  EXPECT_FALSE(drawn.back()) << "released";

  // Six selected, less the three at the left under the rectangle. The three at the right are named
  // below by their places in the sample.
  auto selected = Editor().SelectedTableCards();
  EXPECT_EQ(selected.size(), 3u);
  for (Card* c : selected) EXPECT_TRUE(c == CardAt(300, 100) || c == CardAt(150, 380) || c == CardAt(600, 200));
}

TEST_F(EditorJourney, AnEditedLayoutIsStoredAsShownPlaysInTheAnalyzerAndReopensAfterARestart) {
  Open("layouts/regular/tutorial_2");
  // Copied, so that it can be compared after the editor has stored its own version.
  const LayoutData shipped = *GameData::FindLayoutByPath("layouts/regular/tutorial_2");
  // Select a few open cards with a rectangle, then move, turn, spread, mirror, clone, re-layer and remove.
  game->Drag({-9.3f, 4.1f}, {0, 1.5f}, 0.3);
  ASSERT_FALSE(Editor().SelectedTableCards().empty());
  game->Key("right");
  game->Key("shift+up");
  Card* turned = Editor().SelectedTableCards().front();
  const float angle = turned->RestAngle();
  Engine::Current().input().KeyPress(Key::LeftShift);
  game->Wheel(-1);  // each card turns about itself, anticlockwise
  Engine::Current().input().KeyRelease(Key::LeftShift);
  // With shift held a notch turns each card by 10 degrees; without it the next notch, the other
  // way, takes off 1, so 9 remain.
  EXPECT_FLOAT_EQ(turned->RestAngle(), angle + 10);
  game->Wheel(1);  // the selection turns clockwise about the pointer
  EXPECT_FLOAT_EQ(turned->RestAngle(), angle + 9);
  game->Key("1");
  game->Key("space");
  game->Key("b");
  game->Key("shift+minus");
  game->Key("shift+equals");
  game->Drag({2, 4.1f}, {9.3f, 2.5f}, 0.3);
  game->Key("delete");
  // What the table shows just before storing is the reference for the file when it is opened
  // again.
  std::vector<OpenCard> shown = OpenCards();
  std::string layers = Text("CardsLayers");
  ASSERT_FALSE(shown.empty());

  game->Key("s");
  // The folder below layouts is kept, so the edited copy has a path of its own beside the shipped
  // layout.
  const std::string stored = "layouts/editor/regular/tutorial_2";
  EXPECT_EQ(EditorController::levelFileName, stored);
  ASSERT_TRUE(fs::exists(content / (stored + ".json")));
  Open(stored);
  EXPECT_EQ(OpenCards(), shown);
  EXPECT_EQ(Text("CardsLayers"), layers);
  LayoutData saved = *GameData::FindLayoutByPath(stored);

  // The analyzer plays the file as it lies.
  LayoutData fromFile;
  ASSERT_FALSE(ReadRecord(Bytes(content / (stored + ".json")), fromFile));
  // The edited copy keeps the guid, the difficulty and the analyzer's results of the layout it
  // came from.
  EXPECT_EQ(fromFile.guid, shipped.guid);
  EXPECT_EQ(fromFile.analyzerData.wins, shipped.analyzerData.wins);
  EXPECT_EQ(fromFile.difficulty, shipped.difficulty);
  EXPECT_EQ(fromFile.cards.size(), saved.cards.size());
  LevelAnalyzer analyzer(fromFile, 7);
  std::string error;
  AnalyzerResult result = analyzer.Run(10, &error);
  // Each of the ten games has to end in a win or a loss; the error text is printed if some did
  // not.
  EXPECT_EQ(result.analyzerWins + result.analyzerLosses, 10) << error;

  // After a restart nothing is left in memory, so the layout can only come from the stored file.
  Quit();
  Launch();
  ASSERT_TRUE(game->Until("bottom_panel/open", 10));
  Open(stored);
  EXPECT_EQ(EditorController::levelFileName, stored);
  LayoutData reopened = Editor().CurrentLayout();
  ASSERT_EQ(reopened.cards.size(), fromFile.cards.size());
  for (std::size_t i = 0; i < reopened.cards.size(); ++i) {
    EXPECT_EQ(reopened.cards[i].x, fromFile.cards[i].x);
    EXPECT_EQ(reopened.cards[i].y, fromFile.cards[i].y);
    EXPECT_EQ(reopened.cards[i].angle, fromFile.cards[i].angle);
  }
  // Writing the reopened layout must give the very same bytes, so opening and storing again does
  // not drift.
  EXPECT_EQ(LayoutFileText(reopened), Bytes(content / (stored + ".json")));
}

TEST_F(EditorJourney, PlayStoresFirstAndThePauseOrTheLevelsEndComesBackWithTheNameKept) {
  // Pending writes go to disk first, so the bytes kept here are the full profile to compare with
  // at the end.
  Helpers::FlushFiles();
  std::string profile = Bytes(dataDir + "/player_v1.json");
  Open("layouts/journey/sample");
  game->Key("v");
  game->TapAt({-6, -1.5f});  // one card more, which the test play must have
  game->Key("p");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 15));
  EXPECT_EQ(game->Scenes(), (std::vector<std::string>{"bootstrap", "solitaire_new"}));
  // The five cards of the sample and the one just placed, which shows that "p" stored the layout
  // before playing it.
  EXPECT_EQ(FindTableProbe()->ProbeTable().size(), 6u);  // the spawning point is not dealt
  EXPECT_FALSE(Shows("challenge_panel"));
  game->Key("back");
  ASSERT_TRUE(game->Until("bottom_panel/open", 10));
  EXPECT_EQ(EditorController::levelFileName, "layouts/journey/sample");
  EXPECT_EQ(Editor().base.tableCards.Count(), 7);  // shown again, so that the next "p" stores it whole

  // With a sequence typed, the test play is a challenge; its end comes back too.
  Tap("status/challenge_field/field");
  game->Type("7_8");
  game->Key("enter");
  game->Key("p");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 15));
  EXPECT_TRUE(Shows("challenge_panel"));
  // The level is ended by a direct call, so the test need not play it out.
  Engine::Current().scenes().FindComponent<LevelEnd>(true)->FinishLevel();
  ASSERT_TRUE(game->Until("bottom_panel/open", 10));
  EXPECT_EQ(EditorController::levelFileName, "layouts/journey/sample");
  int summaries = 0;
  for (const auto& line : Log::Captured()) summaries += line.text.starts_with("<color=red>ANALIZER SUMMARY:");
  // One for each test play: the one left with the back key and the one that ended.
  EXPECT_EQ(summaries, 2);
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), 0);
  Helpers::FlushFiles();
  // Neither test play may leave a trace in the player's profile.
  EXPECT_EQ(Bytes(dataDir + "/player_v1.json"), profile);
}

TEST_F(EditorJourney, ABatchEndsByItselfInTheEditorWithTheSummaryAndLeavesTheProfileFiles) {
  Helpers::FlushFiles();
  std::vector<std::string> files = {"player_v1.json", "settings.json"};
  std::vector<std::string> before;
  for (const auto& f : files) before.push_back(Bytes(dataDir + "/" + f));
  Open("layouts/regular/tutorial_2");
  Tap("bottom_panel/settings");
  Tap("settings_dialog/repeats/field");
  // The two digits already in the field are taken out, so that the batch plays three games and not
  // a longer number.
  game->Key("backspace");
  game->Key("backspace");
  game->Type("3");
  game->Key("enter");
  Tap("settings_dialog/pet");
  Tap("settings_dialog/log");  // the bot's lines and the batch's summary in the log
  game->Key("escape");
  Tap("bottom_panel/batch");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() != nullptr; }, 10));
  // The throw-away profile has the batch's pet, chosen and fed.
  const PetsStates& pets = Player::State().Pets();
  EXPECT_EQ(pets.SelectedPetId(), Pet::AvailablePets().front());
  EXPECT_TRUE(pets.IsSelectedPetFed());
  // Nothing is tapped here: the batch has to come back to the editor by itself within 240 seconds.
  ASSERT_TRUE(game->Until("bottom_panel/open", 240));
  std::string summary;
  for (const auto& line : Log::Captured())
    if (line.text.starts_with("<color=red>ANALIZER SUMMARY:")) summary = line.text;
  ASSERT_FALSE(summary.empty());
  int wins = 0, losses = 0;
  // Both numbers must be read, hence the expected result of 2; the search skips the text that
  // stands before the totals.
  ASSERT_EQ(std::sscanf(summary.substr(summary.find(" - TOTAL WINS:")).c_str(), " - TOTAL WINS:%d - TOTAL LOSSES:%d",
                        &wins, &losses),
            2)
      << summary;
  EXPECT_EQ(wins + losses, 3);
  // Looks for a whole line of the log, so the totals there must agree exactly with those of the
  // summary.
  auto logged = [](const std::string& text) {
    auto lines = Log::Captured();
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
  };
  EXPECT_TRUE(logged("Total Wins - " + std::to_string(wins)));
  EXPECT_TRUE(logged("Total Losses - " + std::to_string(losses)));
  Tap("bottom_panel/after_batch");
  // Without this, unchanged files could merely mean that a changed profile had not been written
  // yet.
  Helpers::FlushFiles();
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Bytes(dataDir + "/" + files[i]), before[i]) << files[i];
}

TEST_F(EditorJourney, OldFilesAreConvertedIntoTheirOwnFolderAndTheLayersReportListsAFolder) {
  game->Key("f12");
  game->Wait(1);
  LayoutData converted;
  ASSERT_FALSE(ReadRecord(Bytes(content / "layouts/convertedLevels/old_bridge.json"), converted));
  ASSERT_EQ(converted.cards.size(), 6u);
  auto pose = [](const LayoutCard& c) { return std::tuple(c.x, c.y, c.angle); };
  EXPECT_EQ(pose(converted.cards[0]), std::tuple(-300, 300, -10));
  EXPECT_EQ(pose(converted.cards[1]), std::tuple(0, 340, 0));
  EXPECT_EQ(converted.cards[1].suit, CardBase::ESuit::Diamonds);
  EXPECT_EQ(converted.cards[3].obstacle, CardBase::EObstacle::FreezeLock);
  EXPECT_EQ(pose(converted.cards[5]), std::tuple(0, -150, 0));  // a power-up card keeps the current frame
  EXPECT_EQ(converted.cards[5].powerupType, CardBase::EPowerup::Deck);
  EXPECT_EQ(converted.guid, "0b1d9e2a-7c44-4f3e-9a61-3d2f8e5c0a17");
  // The conversion only writes files; the table being edited stays empty.
  EXPECT_EQ(Editor().base.tableCards.Count(), 0);

  // The open layout decides which folder the report covers. All four files are listed, in name
  // order, not only the open one.
  Open("layouts/journey/level_2");
  Tap("bottom_panel/layers_report");
  std::string report = Bytes(dataDir + "/layers.txt");
  EXPECT_EQ(report,
            "layouts/journey/level_1.json -> Layers: (6,)\n"
            "layouts/journey/level_10.json -> Layers: (6,)\n"
            "layouts/journey/level_2.json -> Layers: (6,)\n"
            "layouts/journey/sample.json -> Layers: (6,)\n");
}

}  // namespace
}  // namespace ambrel
