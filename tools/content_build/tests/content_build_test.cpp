/*
 * Runs whole builds on small source trees and reads the output back through the engine's own
 * parsers, which ties the builder's formats to what the game reads. Each test writes its sources
 * into the fixture's folders, calls Build or BuildError, and checks counts, bundle contents,
 * pixels or the error text. The tiny atlas serves both the round trip and the rebuild test; the
 * other tests write sources of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content_fixture.h"
#include "engine/atlas_data.h"
#include "engine/bundle.h"
#include "engine/bundle_db.h"
#include "engine/files.h"
#include "image.h"

namespace ambrel::content {
namespace {

// A square of one colour at half opacity: its pixels show whether the pages are premultiplied.
constexpr const char* kTile = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="12" viewBox="0 0 16 12">
  <rect width="16" height="12" fill="{{colour}}" fill-opacity="0.5"/>{{badge}}</svg>)";
// A fragment with no svg root, pasted where the tile has {{badge}}. Its own {{colour}} is filled
// from the same parameters, so each tile gets a badge in its own colour, opaque over the
// half-opaque square.
constexpr const char* kBadge = R"(<rect x="0" y="0" width="1" height="1" fill="{{colour}}"/>)";
constexpr const char* kFramed = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
  <noto name="sunshine" x="0" y="0" width="10" height="10"/><noto name="moon" x="10" y="10" width="10" height="10"/></svg>)";

// The `each` list turns the first entry into two sprites, tile_red and tile_blue; with framed and
// sun that makes four. The badge value starts with @, so it stands for the file's text and not for
// the words themselves.
constexpr const char* kTinyAtlas = R"(ppu: 50
sprites:
  - name: tile_{{tone}}
    svg: tile.svg
    each:
      tone: [{ tone: red, colour: "#ff0000" }, { tone: blue, colour: "#0000ff" }]
    params: { badge: "@badge.svg" }
    size: [16, 12]
    pivot: [0.25, 1]
    border: [2, 3, 4, 5]
  - { name: framed, svg: framed.svg, size: [40, 40] }
  - { name: sun, noto: sun, size: [24, 24] }
)";

// A failed read is recorded against the path and gives an empty text, so the helper can be used
// inside an expression; the index and database parsers then refuse the empty text.
std::string Text(const std::string& path) {
  auto text = Files::ReadText(path);
  EXPECT_TRUE(text.ok()) << path;
  return text.ok() ? *text.value : "";
}

// Like Text, a failed read gives an empty result, which Bundle::Open refuses.
std::vector<uint8_t> Bytes(const std::string& path) {
  auto bytes = Files::ReadBytes(path);
  EXPECT_TRUE(bytes.ok()) << path;
  return bytes.ok() ? *bytes.value : std::vector<uint8_t>{};
}

class ContentBuildTest : public ContentFixture {
 protected:
  // Only writes the sources; the test calls Build itself, so it can add or change files first.
  void WriteTinyAtlas() const {
    Write("art/tiny/atlas.yaml", kTinyAtlas);
    Write("art/tiny/tile.svg", kTile);
    Write("art/tiny/badge.svg", kBadge);
    Write("art/tiny/framed.svg", kFramed);
  }
};

TEST_F(ContentBuildTest, TinyAtlasRoundTripsThroughItsBundle) {
  WriteTinyAtlas();
  auto count = Build();
  // Two tiles, framed and sun.
  EXPECT_EQ(count.atlases.drawn, 4);
  EXPECT_EQ(count.atlases.packed, 1);

  // The game finds the atlas through the index and the shipped database, and reads it from the bundle.
  auto index = AssetBundleIndex::Parse(Text(Out("bundles/ab_index.json")));
  ASSERT_TRUE(index);
  ASSERT_EQ(index->content.size(), 1u);
  EXPECT_EQ(index->content[0].asset, "tiny");
  EXPECT_EQ(index->content[0].bundle, "tiny");
  auto db = AssetBundleDb::Parse(Text(Out("bundles/12100_android.json")));
  ASSERT_TRUE(db);
  EXPECT_EQ(db->gameBuildNumber, 12100);
  ASSERT_EQ(db->assetBundles.size(), 1u);
  auto& entry = db->assetBundles[0];
  EXPECT_EQ(entry.name, "tiny");
  // The bundle's file name is its name, an underscore and the hash from the database, so this also
  // checks that the two agree.
  auto bundle = Bundle::Open(Bytes(Out("bundles/tiny_" + entry.hash)));
  ASSERT_TRUE(bundle);

  std::string error;
  auto json = bundle->Read("tiny.json");
  ASSERT_TRUE(json);
  auto atlas = AtlasData::Parse(std::string(json->begin(), json->end()), &error);
  ASSERT_TRUE(atlas) << error;
  EXPECT_EQ(atlas->ppu, 50);
  EXPECT_TRUE(atlas->premultiplied);
  ASSERT_EQ(atlas->sprites.size(), 4u);
  auto* red = atlas->Find("tile_red");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->w, 16);
  EXPECT_EQ(red->h, 12);
  // 0.25 and 1 have exact float values, so plain equality holds.
  EXPECT_EQ(red->pivotX, 0.25f);
  EXPECT_EQ(red->pivotY, 1.0f);
  EXPECT_EQ(red->border, (AtlasBorder{2, 3, 4, 5}));
  ASSERT_TRUE(atlas->Find("sun"));
  EXPECT_EQ(atlas->Find("sun")->w, 24);

  // Pages are separate entries of the bundle, and the sprite's page number selects the file name.
  auto pageBytes = bundle->Read(atlas->pages[red->page].file);
  ASSERT_TRUE(pageBytes);
  auto page = DecodePng(std::string_view(reinterpret_cast<const char*>(pageBytes->data()), pageBytes->size()));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, atlas->pages[red->page].width);
  // Half-transparent red, premultiplied; the badge from the part is opaque in the top-left corner.
  const uint8_t* middle = page->At(red->x + 8, red->y + 6);
  // Half of 255 is 127.5, and the tolerance of 2 leaves room for rounding. Without
  // premultiplication red would be 255 here, with the same alpha.
  EXPECT_NEAR(middle[0], 128, 2);
  EXPECT_EQ(middle[2], 0);
  EXPECT_NEAR(middle[3], 128, 2);
  EXPECT_EQ(page->At(red->x, red->y)[3], 255);
  // The edge is repeated outward, so filtering at the border reads the sprite and not a neighbour.
  EXPECT_EQ(page->At(red->x - 1, red->y + 6)[3], page->At(red->x, red->y + 6)[3]);
  auto* blue = atlas->Find("tile_blue");
  // Channel 2 is blue: the second item of the list really changed the colour.
  EXPECT_NEAR(page->At(blue->x + 8, blue->y + 6)[2], 128, 2);
  // Both pictures drew where they were put, each with its own gradient though the set gave both the same id.
  auto* framed = atlas->Find("framed");
  // The middles of the two pictures: (5, 5) and (15, 15) in the drawing's units, doubled to
  // pixels.
  const uint8_t* sun = page->At(framed->x + 10, framed->y + 10);
  const uint8_t* moon = page->At(framed->x + 30, framed->y + 30);
  // Compared as int vectors so that a failure prints all four channels as numbers.
  EXPECT_EQ((std::vector<int>{sun[0], sun[1], sun[2], sun[3]}), (std::vector<int>{255, 255, 0, 255}));
  EXPECT_EQ((std::vector<int>{moon[0], moon[1], moon[2], moon[3]}), (std::vector<int>{0, 0, 255, 255}));
  // The top right quarter holds no picture and must stay transparent.
  EXPECT_EQ(page->At(framed->x + 30, framed->y + 10)[3], 0);
}

// Three builds over the same folders: the first makes everything, the second must find nothing to
// do, and the third follows one edited part and one removed scene. The second atlas is there to
// show that a change in one leaves the other's bundle alone.
TEST_F(ContentBuildTest, SecondBuildDoesNothingAndAChangeRedoesOnlyItsAtlas) {
  WriteTinyAtlas();
  Write("art/other/atlas.yaml", "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8, 8] }\n");
  Write("art/other/a.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)");
  Write("scenes/home.yaml", "name: home\n");
  Write("lang/en.yaml", "hello: Hello\n");
  auto first = Build();
  // The scene and the language file are the two copied.
  EXPECT_EQ(first.copied, 2);
  EXPECT_TRUE(first.font);
  auto otherBundle = BundleFile("other");
  auto tinyBundle = BundleFile("tiny");
  // Counts of zero would not reveal a file rewritten with the same content; its write time does.
  auto indexTime = std::filesystem::last_write_time(Out("bundles/ab_index.json"));

  auto again = Build();
  EXPECT_EQ(again.atlases.drawn, 0);
  EXPECT_EQ(again.atlases.packed, 0);
  EXPECT_FALSE(again.font);
  EXPECT_EQ(again.bundles, 0);
  EXPECT_EQ(again.copied, 0);
  EXPECT_EQ(std::filesystem::last_write_time(Out("bundles/ab_index.json")), indexTime);

  // One colour changes: one drawing, one atlas, one bundle, under a new version; the old file goes.
  Write("art/tiny/badge.svg", R"(<rect x="0" y="0" width="2" height="2" fill="{{colour}}"/>)");
  // The source goes, so the copy made by the first build has to go too, while the language file
  // must survive.
  Remove("scenes/home.yaml");
  auto changed = Build();
  // Both tiles paste the badge, so both are drawn again; framed and sun do not use it and are not
  // counted.
  EXPECT_EQ(changed.atlases.drawn, 2);
  EXPECT_EQ(changed.atlases.packed, 1);
  EXPECT_EQ(changed.bundles, 1);
  // BundleFile gives a path that changes with the content: the same for the untouched atlas,
  // another for the edited one.
  EXPECT_EQ(BundleFile("other"), otherBundle);
  EXPECT_NE(BundleFile("tiny"), tinyBundle);
  EXPECT_FALSE(Files::Exists(tinyBundle));
  EXPECT_FALSE(Files::Exists(Out("scenes/home.yaml")));
  EXPECT_EQ(Text(Out("lang/en.yaml")), "hello: Hello\n");
}

// Names that begin with music_ each get a bundle of their own name, and the other sounds share the
// one called sounds.
TEST_F(ContentBuildTest, SoundsOfTheStageArePackedTunesEachInABundle) {
  std::filesystem::create_directories(Stage("audio"));
  for (auto name : {"music_rooms", "music_alps", "card_flip", "coin"})
    ASSERT_FALSE(Files::WriteAtomic(Stage(std::string("audio/") + name + ".ogg"), std::string("OggS ") + name));
  Build();
  auto index = AssetBundleIndex::Parse(Text(Out("bundles/ab_index.json")));
  ASSERT_TRUE(index);
  // Collected in a map, so the comparison does not depend on the order of the index.
  std::map<std::string, std::string> bundleOf;
  for (auto& e : index->content) bundleOf[e.asset] = e.bundle;
  EXPECT_EQ(
      bundleOf,
      (std::map<std::string, std::string>{
          {"music_rooms", "music_rooms"}, {"music_alps", "music_alps"}, {"card_flip", "sounds"}, {"coin", "sounds"}}));
  auto sounds = Bundle::Open(Bytes(BundleFile("sounds")));
  ASSERT_TRUE(sounds);
  auto coin = sounds->Read("coin.ogg");
  ASSERT_TRUE(coin);
  // Every file was given its own name as content, so a mix-up between entries would show here.
  EXPECT_EQ(std::string(coin->begin(), coin->end()), "OggS coin");
}

// Each broken source stops the build, and the message names the file to fix.
TEST_F(ContentBuildTest, BrokenSourcesStopTheBuildNamingTheirFile) {
  // `what` labels the case in a failure, `yaml` and `svg` become the atlas and its drawing, and
  // `named` is a piece the message must contain.
  struct Case {
    const char* what;
    const char* yaml;
    const char* svg;
    const char* named;
  };
  const Case cases[] = {
      {"broken SVG", "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8, 8] }\n",
       "<svg><rect width=", "content/art/bad/a.svg"},
      {"unknown picture in a drawing", "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8, 8] }\n",
       R"(<svg xmlns="http://www.w3.org/2000/svg"><noto name="no-such-thing" width="4" height="4"/></svg>)",
       "content/art/bad/a.svg: unknown noto picture \"no-such-thing\""},
      {"unknown picture as a sprite", "ppu: 100\nsprites:\n  - { name: a, noto: no-such-thing, size: [8, 8] }\n", "",
       "content/art/bad/atlas.yaml: unknown noto picture \"no-such-thing\""},
      {"name used twice",
       "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8, 8] }\n  - { name: a, svg: a.svg, size: [4, 4] }\n",
       R"(<svg xmlns="http://www.w3.org/2000/svg"/>)",
       "content/art/bad/atlas.yaml: the sprite name \"a\" is used twice"},
      {"name repeated by a list",
       "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8, 8], each: { n: [x, y] } }\n",
       R"(<svg xmlns="http://www.w3.org/2000/svg"/>)",
       "content/art/bad/atlas.yaml: the sprite name \"a\" is used twice"},
      {"shadow the renderer drops", "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8, 8] }\n",
       R"(<svg xmlns="http://www.w3.org/2000/svg"><filter id="f"><feDropShadow dx="1"/></filter></svg>)",
       "content/art/bad/a.svg: uses feDropShadow"},
      {"unknown parameter", "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8, 8] }\n",
       R"(<svg xmlns="http://www.w3.org/2000/svg" fill="{{tone}}"/>)",
       "content/art/bad/a.svg: unknown parameter {{tone}}"},
      {"missing file", "ppu: 100\nsprites:\n  - { name: a, svg: gone.svg, size: [8, 8] }\n", "",
       "content/art/bad/gone.svg"},
      {"file outside the art", "ppu: 100\nsprites:\n  - { name: a, svg: ../../lang/en.yaml, size: [8, 8] }\n", "",
       "content/art/bad/atlas.yaml: \"../../lang/en.yaml\" is not a file of the art folder"},
      {"broken list", "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8] }\n",
       R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", "content/art/bad/atlas.yaml:3: \"size\" is not 2 numbers"},
  };
  // This is the file that ../../lang/en.yaml reaches from art/bad. It has to exist, so that the
  // case is refused for its place and not because nothing is there.
  Write("lang/en.yaml", "hello: Hello\n");
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case overwrites the same two files, so nothing of the previous one is left in the
    // sources.
    Write("art/bad/atlas.yaml", c.yaml);
    Write("art/bad/a.svg", c.svg);
    auto error = BuildError();
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    // The message starts with the path from the content folder on, whichever file is at fault.
    EXPECT_TRUE(error.starts_with("content/art/bad/")) << error;
  }
}

// All the broken atlases of one build are reported together, and nothing half-built is shipped.
TEST_F(ContentBuildTest, EveryBrokenAtlasIsReportedAtOnce) {
  for (auto name : {"one", "two"}) {
    Write(std::string("art/") + name + "/atlas.yaml",
          "ppu: 100\nsprites:\n  - { name: a, svg: a.svg, size: [8, 8] }\n");
    // The attribute's quote and the tag are never closed, so neither text can be parsed as SVG.
    Write(std::string("art/") + name + "/a.svg", std::string("<svg id=\"") + name);
  }
  auto error = BuildError();
  EXPECT_NE(error.find("content/art/one/a.svg"), std::string::npos) << error;
  EXPECT_NE(error.find("content/art/two/a.svg"), std::string::npos) << error;
  // The game finds its bundles through the index, so a failed build must not leave one here.
  EXPECT_FALSE(Files::Exists(Out("bundles/ab_index.json")));
}

}  // namespace
}  // namespace ambrel::content
