// The cost of drawing a table: 120 cards of one atlas, each a sorting group with its face, its shadow
// and its rank, at 720p without a display; and how many draw calls 200 sprites of one atlas take.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/atlas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/renderer.h"
#include "engine/sprite_renderer.h"
#include "engine/sprite_source.h"
#include "engine/window.h"

namespace ambrel {
namespace {

// Answers sprite lookups from one 256 by 256 page built in memory, so the benchmarks need no art
// files and their sprites share one texture.
class OneAtlas final : public SpriteSource {
 public:
  OneAtlas() {
    AtlasData data;
    data.name = "cards";
    data.pages.push_back({"cards_0.png", 256, 256});
    data.sprites["face"] = {0, 0, 0, 120, 168, 0.5f, 0.5f, {}};
    // The shadow starts at x 128 and ends at 248, inside the page and clear of the face, which
    // ends at 120; the rank starts at y 180, below the face's 168 rows.
    data.sprites["shadow"] = {0, 128, 0, 120, 168, 0.5f, 0.5f, {}};
    data.sprites["rank"] = {0, 0, 180, 40, 40, 0.5f, 0.5f, {}};
    Image page(256, 256);
    // The cast wraps at 256, so the bytes vary: byte 9 is 279, stored as 23.
    for (size_t i = 0; i < page.rgba.size(); ++i) page.rgba[i] = static_cast<uint8_t>(i * 31);
    std::string png = EncodePng(page);
    // The loader keeps its own copy of the encoded page, since the local string ends with the
    // constructor.
    atlas = std::make_shared<Atlas>(std::move(data), [png](const std::string&) { return png; });
  }
  // The atlas name is ignored; the sprite name alone decides.
  SpriteHandle FindSprite(std::string_view, std::string_view sprite) override { return ShareSprite(atlas, sprite); }

 private:
  std::shared_ptr<Atlas> atlas;
};

// Members are destroyed in reverse order: the renderer goes first, while the sprites it was given
// a pointer to and the window still exist.
struct Table {
  std::unique_ptr<Window> window;
  OneAtlas sprites;
  Engine engine{EngineOptions{}};
  std::unique_ptr<Renderer> renderer;

  explicit Table(int cards) {
    // Set before the window opens; the final 0 keeps a driver already named in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    options.paced = false;
    window = Window::Open(options).window;
    // The renderer stays null here, which is what the benchmarks test before drawing.
    if (!window) return;
    renderer = Renderer::Create(*window, &sprites, nullptr).renderer;
    engine.scenes().Create("table");
    for (int i = 0; i < cards; ++i) {
      Object& card = CreateObject("card");
      // Fifteen cards a row, by integer division: card 119 is in column 14 of row 7, at x 7.4, y
      // 3.
      card.transform().SetLocalPosition({-8 + (i % 15) * 1.1f, -4 + (i / 15) * 1.0f, 0});
      card.transform().SetLocalEulerAngles({0, 0, static_cast<float>(i % 7) - 3});
      card.Add<SortingGroup>().order = i;
      for (const char* part : {"shadow", "face", "rank"}) {
        Object& child = CreateObject(part, &card);
        child.Add<SpriteRenderer>().SetSprite("cards", part);
      }
    }
  }
};

void TableOf120Cards(benchmark::State& state) {
  Table table(120);
  if (!table.renderer) {
    state.SkipWithError("no OpenGL ES here");
    return;
  }
  for (auto _ : state) {
    table.renderer->Draw(table.engine);
    table.window->Present();
  }
  state.counters["drawCalls"] = table.renderer->Stats().drawCalls;
  state.counters["quads"] = table.renderer->Stats().quads;
}
BENCHMARK(TableOf120Cards)->Unit(benchmark::kMillisecond);

void TwoHundredSpritesOfOneAtlas(benchmark::State& state) {
  // No cards: only the window, the renderer and an empty scene.
  Table table(0);
  if (!table.renderer) {
    state.SkipWithError("no OpenGL ES here");
    return;
  }
  for (int i = 0; i < 200; ++i) {
    Object& o = CreateObject("sprite");
    o.transform().SetLocalPosition({-9 + (i % 20) * 0.9f, -5 + (i / 20) * 1.0f, 0});
    auto& sprite = o.Add<SpriteRenderer>();
    sprite.SetSprite("cards", i % 2 ? "face" : "rank");
    // Both sprites occur in every order: 2 is a rank and 7 a face, both of order 2.
    sprite.order = i % 5;
  }
  for (auto _ : state) {
    table.renderer->Draw(table.engine);
    table.window->Present();
  }
  state.counters["drawCalls"] = table.renderer->Stats().drawCalls;
}
BENCHMARK(TwoHundredSpritesOfOneAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ambrel
