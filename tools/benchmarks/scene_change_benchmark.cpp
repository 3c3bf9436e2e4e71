// The scene changes a player meets, every frame drawn at the window's size and finished as the game's
// window draws it, so that each picture of the new screen is decoded and uploaded when it would be: the
// slowest frame of each change, from the tap to a second after the new screen has settled, against 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

#include "bench_run.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

constexpr int kPlayedLevels = 9;
constexpr double kSettled = 1;

void SceneChanges(benchmark::State& state) {
  for (auto _ : state) {
    Run run("changes", 1280, 720);
    REQUIRE(run.Launch().empty(), "the game does not start");
    REQUIRE(run.Consent(), "no consent window");
    REQUIRE(run.Restart(kPlayedLevels).empty(), "the game does not start again");
    run.DrawEveryFrame(true);
    std::string phase;
    std::map<std::string, double> worst;
    run.onFrame = [&](double ms) {
      if (!phase.empty()) worst[phase] = std::max(worst[phase], ms);
    };
    REQUIRE(run.FramesUntil([&] { return run.Reachable("connect_group/play_btn"); }, 15), "no start-up screen");
    run.Frames(kSettled);

    phase = "start-up_to_house";
    REQUIRE(run.EnterHouse(), "no house");
    run.Frames(kSettled);
    phase = "house_to_table";
    REQUIRE(run.EnterLevelFromHouse(), "no table");
    run.Frames(kSettled);
    // The bot's play is not drawn, which only saves the run's time; its end and the way back are.
    phase.clear();
    run.DrawEveryFrame(false);
    run.game->SetBot(true);
    REQUIRE(run.FramesUntil(Run::TableEnded, 240), "the bot did not end the table");
    run.DrawEveryFrame(true);
    phase = "table_to_house";
    REQUIRE(run.WinAndReturn(30), "no way back to the house");
    run.ClearHouse();
    run.Frames(kSettled);
    // After a win the house offers the next level; the player closes it.
    if (run.Reachable("location_window/root/close")) run.game->Tap("location_window/root/close");
    run.Frames(kSettled);
    phase = "house_to_shop";
    REQUIRE(run.Tap("counter_root/plus_btn", 30), "no shop button");
    REQUIRE(run.FramesUntil([&] { return std::find(run.scenes.begin(), run.scenes.end(), "shop") != run.scenes.end(); },
                            10),
            "no shop");
    run.Frames(2 * kSettled);
    phase.clear();

    double slowest = 0;
    for (const auto& [change, ms] : worst) {
      state.counters[change + "_worst_ms"] = ms;
      slowest = std::max(slowest, ms);
    }
    state.counters["slowest_change_ms"] = slowest;
    state.SetLabel("every frame drawn at 1280x720; against 50 ms");
  }
}
BENCHMARK(SceneChanges)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ambrel
