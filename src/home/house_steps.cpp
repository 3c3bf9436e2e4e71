/*
 * Keeps one list for each start-up step and each main-loop check, and hands them out flattened
 * into pointers, by step number first and by order of registering within a step.
 */
#include "home/house_steps.h"

namespace ambrel {

HouseSteps::HouseSteps() : previous(instance) { instance = this; }

HouseSteps::~HouseSteps() { instance = previous; }

void HouseSteps::Register(EStartupStep step, Flow flow) { startup[Index(step)].push_back({std::move(flow), {}}); }

void HouseSteps::Register(EStartupStep step, Action action) { startup[Index(step)].push_back({{}, std::move(action)}); }

void HouseSteps::Register(EMainLoopCheck check, Flow flow) { checks[Index(check)].push_back(std::move(flow)); }

// The pointers lead into the lists themselves, so finish registering first: a later push_back may
// move the entries.
std::vector<const HouseSteps::Entry*> HouseSteps::Startup() const {
  std::vector<const Entry*> all;
  for (const std::vector<Entry>& step : startup)
    for (const Entry& entry : step) all.push_back(&entry);
  return all;
}

std::vector<const HouseSteps::Flow*> HouseSteps::Checks() const {
  std::vector<const Flow*> all;
  for (const std::vector<Flow>& check : checks)
    for (const Flow& flow : check) all.push_back(&flow);
  return all;
}

}  // namespace ambrel
