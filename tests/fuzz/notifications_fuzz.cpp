// The notification service's file in the data folder, as a start reads it: whatever it holds, the service
// starts, takes what has come due, schedules and polls, and what it then writes reads back as the same
// permission, scheduled and shown notifications.
#include <filesystem>
#include <fstream>

#include "engine/clock.h"
#include "engine/log.h"
#include "fuzz_world.h"
#include "platform/stand_in/notifications.h"

using namespace ambrel;

namespace {

constexpr double kNow = 1773144000;

bool Same(const std::vector<LocalNotification>& a, const std::vector<LocalNotification>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].title != b[i].title || a[i].text != b[i].text || a[i].fireTime != b[i].fireTime ||
        a[i].channel != b[i].channel)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::StartWorld();
  Log::Clear();
  static const std::string folder = fuzz::DataFolder() + "/notifications";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/stand_in_notifications.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ManualClock clock(kNow);
  StandInNotifications service(folder, clock);
  service.Schedule({"Coins", "Your coins are ready", static_cast<int64_t>(kNow) + 3600, "game"});
  clock.Advance(7200);
  service.Poll();
  StandInNotifications again(folder, clock);
  if (again.PermissionStatus() != service.PermissionStatus()) fuzz::Fail("the permission does not read back");
  if (!Same(again.Scheduled(), service.Scheduled())) fuzz::Fail("the scheduled notifications do not read back");
  if (!Same(again.Displayed(), service.Displayed())) fuzz::Fail("the shown notifications do not read back");
  return 0;
}
