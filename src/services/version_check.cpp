#include "services/version_check.h"

namespace ambrel {

namespace {

// The check sets no limit of its own; the transport's apply.
constexpr int kNoTimeout = 0;

}  // namespace

void VersionCheck::Send(std::function<void(bool ok, const std::string& text)> done) {
  api.Put("version_check", StandardApiRequestData::ToJson(), kNoTimeout, std::move(done));
}

}  // namespace ambrel
