// Runs one piece of work per index on a few threads. A piece that fails adds its message to the list
// and the others carry on, so one build reports every broken source at once.
#pragma once

#include <cstddef>
#include <functional>

#include "build_error.h"

namespace ambrel::content {

// AMBREL_JOBS when set, else the machine's cores.
int DefaultJobs();

void ParallelFor(size_t count, int jobs, ErrorList& errors, const std::function<void(size_t)>& work);

}  // namespace ambrel::content
