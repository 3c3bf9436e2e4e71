// ambrel-drive: the whole game without a window, played from standard input, one command a line and one
// line of JSON in answer. The log goes to standard error. It exits at the end of input: with 0, or with 1
// when an engine error was logged.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game/launch_options.h"
#include "harness.h"
#include "table/table_probe.h"

namespace {

using Json = nlohmann::ordered_json;
using ambrel::Harness;

bool Number(const std::string& text, double& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

Json Fail(const std::string& error) { return {{"ok", false}, {"error", error}}; }
Json Ok() { return {{"ok", true}}; }
Json Done(const std::string& error) { return error.empty() ? Ok() : Fail(error); }

Json Screen(Harness& h) {
  Json texts = Json::array(), buttons = Json::array();
  for (auto& t : h.Texts()) texts.push_back({{"path", t.path}, {"text", t.text}, {"x", t.at.x}, {"y", t.at.y}});
  for (auto& b : h.Buttons()) buttons.push_back({{"path", b.path}, {"x", b.at.x}, {"y", b.at.y}});
  Json answer = Ok();
  answer["scenes"] = h.Scenes();
  answer["texts"] = std::move(texts);
  answer["buttons"] = std::move(buttons);
  return answer;
}

Json Cards(const std::vector<ambrel::ProbedCard>& pile) {
  Json cards = Json::array();
  for (const auto& c : pile)
    cards.push_back({{"rank", c.rank},
                     {"suit", c.suit},
                     {"x", c.x},
                     {"y", c.y},
                     {"angle", c.angle},
                     {"covered", c.covered},
                     {"obstacle", c.obstacle},
                     {"powerup", c.powerup}});
  return cards;
}

Json Table() {
  const ambrel::TableProbe* probe = ambrel::FindTableProbe();
  if (!probe) return Fail("no table is loaded");
  Json answer = Ok();
  answer["state"] = probe->StateName();
  answer["table"] = Cards(probe->ProbeTable());
  answer["deck"] = Cards(probe->ProbeDeck());
  answer["waste"] = Cards(probe->ProbeWaste());
  return answer;
}

// One command; `rest` is the line after the command's name.
Json Run(Harness& h, const std::string& name, const std::vector<std::string>& args, const std::string& rest) {
  auto numbers = [&](std::size_t count, std::vector<double>& out) {
    if (args.size() != count) return false;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i)
      if (!Number(args[i], out[i])) return false;
    return true;
  };
  std::vector<double> n;
  if (name == "wait") {
    if (!numbers(1, n) || n[0] < 0) return Fail("usage: wait SECONDS");
    h.Wait(n[0]);
    return Ok();
  }
  if (name == "until") {
    if (args.size() != 2 || !Number(args[1], n.emplace_back())) return Fail("usage: until PATH SECONDS");
    if (!h.Until(args[0], n[0])) return Fail("no tap reaches " + args[0] + " after " + args[1] + " s");
    return Ok();
  }
  if (name == "tap") {
    if (numbers(2, n)) {
      h.TapAt({static_cast<float>(n[0]), static_cast<float>(n[1])});
      return Ok();
    }
    if (args.size() != 1) return Fail("usage: tap PATH, or tap X Y");
    return Done(h.Tap(args[0]));
  }
  if (name == "drag") {
    if (!numbers(5, n) || n[4] < 0) return Fail("usage: drag X1 Y1 X2 Y2 SECONDS");
    h.Drag({static_cast<float>(n[0]), static_cast<float>(n[1])}, {static_cast<float>(n[2]), static_cast<float>(n[3])},
           n[4]);
    return Ok();
  }
  if (name == "key") {
    if (args.size() != 1) return Fail("usage: key NAME");
    return Done(h.Key(args[0]));
  }
  if (name == "type") {
    if (rest.empty()) return Fail("usage: type TEXT");
    h.Type(rest);
    return Ok();
  }
  if (name == "clock") {
    if (!numbers(1, n)) return Fail("usage: clock SECONDS");
    h.MoveClock(n[0]);
    return Ok();
  }
  if (name == "bot") {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return Fail("usage: bot on, or bot off");
    h.SetBot(args[0] == "on");
    return Ok();
  }
  if (name == "screen") return Screen(h);
  if (name == "table") return Table();
  if (name == "shot") {
    if (args.size() != 1) return Fail("usage: shot FILE");
    return Done(h.Shot(args[0]));
  }
  return Fail("unknown command " + name);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Plays Ambrel without a window, from commands on standard input."};
  ambrel::HarnessOptions options;
  std::string size = "1920x1080";
  std::string server;
  cli.add_option("--data-dir", options.dataDir, "the player's saves")->required();
  cli.add_option("--seed", options.seed, "the random source's seed");
  cli.add_option("--now", options.now, "the device clock at the start, in Unix seconds");
  cli.add_option("--size", size, "the screen, WIDTHxHEIGHT");
  cli.add_option("--server", server, "the game server's address; none: the stand-in inside the process");
  CLI11_PARSE(cli, argc, argv);
  if (!ambrel::ParseSize(size, options.width, options.height)) {
    std::fprintf(stderr, "ambrel-drive: --size wants WIDTHxHEIGHT, such as 1920x1080\n");
    return 2;
  }
  if (!server.empty()) options.server = server;
  if (auto error = ambrel::PrepareDataDir(options.dataDir); !error.empty()) {
    std::fprintf(stderr, "ambrel-drive: %s\n", error.c_str());
    return 2;
  }

  auto started = Harness::Start(options);
  if (!started.harness) {
    std::fprintf(stderr, "ambrel-drive: %s\n", started.error.c_str());
    return 2;
  }
  Harness& h = *started.harness;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    if (name.empty()) continue;
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    std::string rest = line.substr(std::min(line.size(), line.find(name) + name.size()));
    rest.erase(0, rest.find_first_not_of(' '));
    Json answer;
    try {
      answer = Run(h, name, args, rest);
    } catch (const std::exception& e) {
      answer = Fail(e.what());
    }
    std::cout << answer.dump() << std::endl;
  }
  started.harness.reset();
  return ambrel::Log::ErrorCount() > 0 ? 1 : 0;
}
