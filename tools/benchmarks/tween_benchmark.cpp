// The cost of a frame's tween step with the pool full: 8000 cards moving at once.
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/tween.h"

#include <benchmark/benchmark.h>

namespace ambrel {
namespace {

void EightThousandTweens(benchmark::State& state) {
  EngineOptions options;
  options.headless = true;
  Engine engine(options);
  engine.scenes().Create("bench");
  std::vector<Object*> cards;
  for (int i = 0; i < 8000; ++i) cards.push_back(&CreateObject("card"));
  Tweens& tweens = engine.tweens();
  for (Object* card : cards) tweens.MoveLocal(*card, {5, 3, 0}, 1e6f).Ease(Ease::InOutSine);
  double time = 0;
  uint64_t frame = engine.FrameCount() + 1;
  for (auto _ : state) {
    time += Engine::kFixedStep;
    tweens.Update(time, frame++);
  }
  state.counters["tweens"] = tweens.Count();
}
BENCHMARK(EightThousandTweens)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ambrel
