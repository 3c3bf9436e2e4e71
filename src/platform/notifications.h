// The device's local notifications: one channel for the game, notifications scheduled at a time, the
// permission to post them (asked for, and pending until the player answers) and a notice when one
// arrives while the game runs. Answers come on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ambrel {

enum class EPermissionStatus {
  NotRequested = 0,
  Allowed = 1,
  Denied = 2,
  DeniedAndDontAskAgain = 3,
  RequestPending = 4,
  Blocked = 5
};

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  int lockScreenVisibility = 0;
};

struct LocalNotification {
  std::string title;
  std::string text;
  int64_t fireTime = 0;  // UTC Unix seconds
  std::string channel;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual EPermissionStatus PermissionStatus() const = 0;
  // The status reads RequestPending until the player answers.
  virtual void RequestPermission() = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void CancelAllScheduled() = 0;
  virtual void CancelAllDisplayed() = 0;
  // Told when a notification arrives while the game runs; none to stop listening.
  virtual void SetReceivedHandler(std::function<void()> handler) = 0;
};

}  // namespace ambrel
