// Our own notification service. Nothing is ever shown on this computer: the permission and the
// notifications that would be posted are kept in a file of the data folder ("stand_in_notifications.json"),
// and every schedule, cancel and arrival is logged, so that a developer sees what would have appeared and
// when. A permission request asks the player on a test sheet and stays pending until answered. A fire time
// that passes while the game runs counts as arrived; one that passed while it was closed counts as shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "platform/notifications.h"
#include "platform/stand_in/sign_in.h"

namespace ambrel {

class StandInNotifications final : public NotificationService {
 public:
  StandInNotifications(std::string folder, const Clock& deviceClock);

  // Asks the player and hands on, once, whether posting is allowed. Without one, a request is allowed.
  // Either way the status changes a frame later, never inside the request.
  using AskPlayer = std::function<void(std::function<void(bool allowed)> answer)>;
  AskPlayer askPlayer;

  EPermissionStatus PermissionStatus() const override { return status; }
  void RequestPermission() override;
  void RegisterChannel(const NotificationChannel& channel) override;
  void Schedule(const LocalNotification& notification) override;
  void CancelAllScheduled() override;
  void CancelAllDisplayed() override;
  void SetReceivedHandler(std::function<void()> handler) override { received = std::move(handler); }

  // The notification settings of the system: the player allows posting there.
  void AllowInSettings();
  // Once a frame: the player's answer lands, and what has come due arrives.
  void Poll();

  const std::vector<LocalNotification>& Scheduled() const { return scheduled; }
  const std::vector<LocalNotification>& Displayed() const { return displayed; }
  const std::vector<NotificationChannel>& Channels() const { return channels; }
  int requests = 0;

 private:
  void SetStatus(EPermissionStatus to);
  // Moves the due notifications to the shown ones; true when any was due.
  bool TakeDue();
  void Load();
  void Save() const;

  std::string path;
  const Clock& clock;
  EPermissionStatus status = EPermissionStatus::NotRequested;
  std::vector<LocalNotification> scheduled, displayed;
  std::vector<NotificationChannel> channels;
  std::function<void()> received;
  LaterAnswers answers;
};

}  // namespace ambrel
