/*
 * Turns a line of text into an action on the harness and the result into a line of JSON. The line
 * is split into a name, blank-separated words and the raw remainder; one chain of comparisons
 * picks the command, checks its arguments and acts. Helpers that can fail return an error text,
 * empty for success, which becomes the answer's "ok" or "error" form. Most input goes through the
 * harness, while a few commands reach into the running game's own state, such as the hand-over to
 * the next scene.
 */
#include "commands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <sstream>
#include <vector>

#include "engine/engine.h"
#include "engine/json_fields.h"
#include "game/application.h"
#include "harness.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "platform/stand_in/ads.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "state/names.h"
#include "state/player.h"
#include "table/solitaire_controller.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;
using json_fields::Short;

// A finite number and nothing after it: "nan" or "inf" would stop time or never end a wait.
bool Number(const std::string& text, double& value) {
  // from_chars takes no leading blank or plus sign and ignores the locale. For "1.5s" it stops at
  // the "s", so `end` falls short of the text's end and the number is refused.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

Json Fail(const std::string& error) { return {{"ok", false}, {"error", error}}; }
Json Ok() { return {{"ok", true}}; }
// Bridges the two conventions: an empty error text means success.
Json Done(const std::string& error) { return error.empty() ? Ok() : Fail(error); }

Json Screen(Harness& h) {
  // Created as arrays so that a screen without texts or buttons answers [] and not null, which a
  // default Json would give.
  Json texts = Json::array(), buttons = Json::array();
  for (auto& t : h.Texts())
    texts.push_back({{"path", t.path},
                     {"text", t.text},
                     {"x", Short(t.at.x)},
                     {"y", Short(t.at.y)},
                     {"px", Short(std::round(t.px * 10) / 10)}});
  // These are the buttons a tap at their centre would reach, so a covered one is missing here
  // though its text may still be listed.
  for (auto& b : h.Buttons()) buttons.push_back({{"path", b.path}, {"x", Short(b.at.x)}, {"y", Short(b.at.y)}});
  Json answer = Ok();
  answer["scenes"] = h.Scenes();
  answer["texts"] = std::move(texts);
  answer["buttons"] = std::move(buttons);
  return answer;
}

Json DebugButtons(Harness& h) {
  Json buttons = Json::array();
  for (auto& b : h.DebugButtons()) buttons.push_back({{"label", b.label}, {"x", Short(b.at.x)}, {"y", Short(b.at.y)}});
  Json answer = Ok();
  answer["buttons"] = std::move(buttons);
  return answer;
}

Json Cards(const std::vector<ProbedCard>& pile) {
  Json cards = Json::array();
  for (const auto& c : pile)
    cards.push_back({{"rank", c.rank},
                     {"suit", c.suit},
                     {"x", Short(c.x)},
                     {"y", Short(c.y)},
                     {"angle", Short(c.angle)},
                     {"covered", c.covered},
                     {"obstacle", c.obstacle},
                     {"powerup", c.powerup},
                     {"token", c.token},
                     {"coins", c.coins},
                     {"target", c.target},
                     {"hint", c.hint}});
  return cards;
}

Json Table() {
  // Looked up anew for each command, since a scene change between two commands can replace the
  // table or take it away.
  const TableProbe* probe = FindTableProbe();
  if (!probe) return Fail("no table is loaded");
  Json answer = Ok();
  answer["state"] = probe->StateName();
  answer["table"] = Cards(probe->ProbeTable());
  answer["deck"] = Cards(probe->ProbeDeck());
  answer["waste"] = Cards(probe->ProbeWaste());
  ProbedMeter meter = probe->ProbeMeter();
  answer["meter"] = {{"length", meter.length}, {"filled", meter.filled}, {"jokers", meter.jokers}};
  answer["modifiers"] = probe->ProbeModifiers();
  return answer;
}

// The location's next challenge level, entered as its challenges board would enter it.
std::string OpenChallenge(const std::string& location) {
  // Both checks come before anything is written: the name must be a known location and must also
  // have a playlist.
  if (Location::FromName(location) == ELocation::None || !GameData::FindPlaylistDataByName(location))
    return "no challenges in " + location;
  HandOver& handOver = HandOver::Instance();
  SolitaireInitOptions options;
  options.section = ESection::Challenges;
  options.locationName = location;
  // The options must be in place before the scene change is asked for, as the new scene takes its
  // level from the hand-over. If there is no hook or it refuses, they are taken back, so that a
  // later scene change does not find them.
  handOver.solitaire = options;
  if (handOver.hooks.tryChangeScene && handOver.hooks.tryChangeScene({"solitaire_new"})) return "";
  handOver.solitaire.reset();
  return "the screen is changing; try again";
}

// The deck's top card becomes a magnet card, face up, as the magnet booster deals one.
std::string MakeMagnet() {
  auto* level = Engine::Current().scenes().FindComponent<SolitaireController>();
  if (!level) return "no table is loaded";
  // Both refusals come before the first change, so a failed command leaves the deck as it was.
  Card* top = level->table.DeckTopCard();
  if (!top) return "the deck is empty";
  top->SetSuitAndRank(CardBase::ESuit::None, CardBase::ERank::None);
  top->MakeItLookLikeMagnet();
  top->Reveal(true);
  return "";
}

// The booster of that name, lower case as the enum names it; None for another name.
EBooster BoosterNamed(const std::string& name) {
  constexpr std::pair<const char*, EBooster> kNames[] = {{"fan", EBooster::Fan},
                                                         {"magnet", EBooster::Magnet},
                                                         {"joker", EBooster::Joker},
                                                         {"sequence", EBooster::Sequence},
                                                         {"perfectmatch", EBooster::PerfectMatch},
                                                         {"speed", EBooster::Speed}};
  for (auto [text, booster] : kNames)
    if (name == text) return booster;
  return EBooster::None;
}

// The next story level, entered by the house's level-entry window with those boosters chosen: the window
// is opened when it is not, and its play press hands them over; the profile must hold each of them.
std::string EnterLevel(Harness& h, const std::vector<std::string>& names) {
  constexpr double kOpening = 10, kStep = 0.1;
  std::vector<EBooster> chosen;
  // Names are resolved before the window is touched, so a misspelt one leaves the house as it was.
  for (const std::string& name : names) {
    EBooster booster = BoosterNamed(name);
    if (booster == EBooster::None) return "no booster " + name + " (fan, magnet, joker)";
    chosen.push_back(booster);
  }
  for (EBooster booster : chosen) {
    // Counts repeats: for "fan fan" the count is 2, so a profile holding one fan is refused. No
    // names at all passes both loops and enters without boosters.
    auto wanted = std::count(chosen.begin(), chosen.end(), booster);
    if (Player::State().Global().BoosterQuantity(booster) < wanted) return "the profile holds too few of a booster";
  }
  // Searched again at each use instead of keeping a pointer, because the frames run by Wait may
  // unload the scene that owns the house.
  auto find = [] { return Engine::Current().scenes().FindComponent<Dashboard>(); };
  if (!find()) return "the house is not showing";
  if (!find()->entry.IsOpenForPresses()) {
    find()->PlayButton();
    // Up to about 10 s of game time, in steps of 0.1 s or 6 frames. The loop also ends when the
    // house disappears, which the check below then reports.
    for (double waited = 0; waited < kOpening && find() && !find()->entry.IsOpenForPresses(); waited += kStep)
      h.Wait(kStep);
  }
  Dashboard* house = find();
  if (!house || !house->entry.IsOpenForPresses()) return "the level-entry window did not open";
  // Set once the window is open and just before the play press, with no frame between them, so
  // nothing else can change the choice.
  house->entry.chosenBoosters = chosen;
  house->EnterLocationButton();
  // The press returns nothing, so its success is read from the hand-over. On failure the choice is
  // cleared, or a later press would carry these boosters along.
  if (!HandOver::Instance().solitaire) {
    house->entry.chosenBoosters.clear();
    return "the level-entry window did not enter the level";
  }
  return "";
}

// One command; `rest` is the line after the command's name.
Json Run(Harness& h, const std::string& name, const std::vector<std::string>& args, const std::string& rest) {
  // Demands exactly `count` arguments, each a full number. A wrong count returns before `out` is
  // touched; a bad number leaves it resized and partly filled, so `out` is good to read only after
  // true.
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
    // emplace_back adds a zero and hands Number a reference to it, so n[0] holds the parsed value
    // by the time the last test reads it. The count test must stay first, as it guards args[1].
    if (args.size() != 2 || !Number(args[1], n.emplace_back()) || n[0] < 0) return Fail("usage: until PATH SECONDS");
    if (!h.Until(args[0], n[0])) return Fail("no tap reaches " + args[0] + " after " + args[1] + " s");
    return Ok();
  }
  if (name == "tap") {
    bool secondary = args.size() == 3 && args[2] == "right";
    // With "tap 10 20 right" there are three arguments, so numbers(2, n) fails on the count and
    // leaves `n` empty; the two emplace_back calls then fill n[0] and n[1]. A path is tried last,
    // which is why two words that are not numbers get the usage text.
    if (numbers(2, n) || (secondary && Number(args[0], n.emplace_back()) && Number(args[1], n.emplace_back()))) {
      h.TapAt({static_cast<float>(n[0]), static_cast<float>(n[1])},
              secondary ? MouseButton::Secondary : MouseButton::Primary);
      return Ok();
    }
    if (args.size() != 1) return Fail("usage: tap PATH, tap X Y, or tap X Y right");
    return Done(h.Tap(args[0]));
  }
  if (name == "drag") {
    if (!numbers(5, n) || n[4] < 0) return Fail("usage: drag X1 Y1 X2 Y2 SECONDS");
    h.Drag({static_cast<float>(n[0]), static_cast<float>(n[1])}, {static_cast<float>(n[2]), static_cast<float>(n[3])},
           n[4]);
    return Ok();
  }
  if (name == "key") {
    if (args.size() != 1) return Fail("usage: key NAME, key shift+NAME or key ctrl+NAME");
    return Done(h.Key(args[0]));
  }
  if (name == "wheel") {
    if (!numbers(1, n)) return Fail("usage: wheel STEPS");
    h.Wheel(static_cast<float>(n[0]));
    return Ok();
  }
  if (name == "type") {
    // Takes the raw remainder and not the words, so runs of blanks inside the text are typed as
    // written.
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
  if (name == "table") {
    if (!args.empty()) return Fail("usage: table");
    return Table();
  }
  if (name == "screen") {
    if (!args.empty()) return Fail("usage: screen");
    return Screen(h);
  }
  if (name == "debug") {
    // A bare "debug" lists the buttons; anything after it is one label, blanks included.
    if (rest.empty()) return DebugButtons(h);
    return Done(h.PressDebugButton(rest));
  }
  if (name == "challenge") {
    if (args.size() != 1) return Fail("usage: challenge LOCATION");
    return Done(OpenChallenge(args[0]));
  }
  if (name == "enter") return Done(EnterLevel(h, args));
  if (name == "magnet") {
    if (!args.empty()) return Fail("usage: magnet");
    return Done(MakeMagnet());
  }
  if (name == "ad") {
    using O = StandInAdNetwork::EOutcome;
    static constexpr std::pair<const char*, O> kOutcomes[] = {{"watched", O::Watched},
                                                              {"skipped", O::Skipped},
                                                              {"fail", O::Fail},
                                                              {"unavailable", O::Unavailable},
                                                              {"hang", O::Hang}};
    for (auto [word, outcome] : kOutcomes)
      if (args.size() == 1 && args[0] == word) {
        // Sets the outcome and shows no ad itself. After "hang" without a watchdog, the limit set
        // when the harness started ends the ad.
        h.app().adNetwork().nextOutcome = outcome;
        return Ok();
      }
    return Fail("usage: ad watched|skipped|fail|unavailable|hang");
  }
  if (name == "shot") {
    if (args.size() != 1) return Fail("usage: shot FILE");
    return Done(h.Shot(args[0]));
  }
  return Fail("unknown command " + name);
}

}  // namespace

// Runs one line to its end, with whatever frames it needs, before answering. An exception becomes
// an error answer, so the next line can still be served; what the command did before throwing
// stays done.
std::optional<std::string> AnswerCommand(Harness& harness, std::string_view line) {
  std::istringstream words{std::string(line)};
  std::string name;
  words >> name;
  if (name.empty()) return std::nullopt;
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  // Only blanks can stand before the name, so find lands on the command word itself. For "  type
  // a b" it gives 2, the cut is at 6, and stripping leading blanks leaves "a b". Blanks at the end
  // stay in `rest`, though they are dropped from `args`.
  std::string rest(line.substr(std::min(line.size(), line.find(name) + name.size())));
  rest.erase(0, rest.find_first_not_of(" \t"));
  Json answer;
  try {
    answer = Run(harness, name, args, rest);
  } catch (const std::exception& e) {
    answer = Fail(e.what());
  }
  // A text that is not UTF-8 must not end the run.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace ambrel
