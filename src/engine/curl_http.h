// The real HTTP client: every call runs inside one multi handle that Poll drives without blocking, so a
// slow or silent server never holds up a frame.
#pragma once

#include <memory>

#include "engine/http.h"

namespace ambrel {

std::unique_ptr<Http> MakeCurlHttp();

}  // namespace ambrel
