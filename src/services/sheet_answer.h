// The stand-ins' sheets answer once: the sheet goes first, so that an answer which opens the next
// sheet finds this one gone, and a second press finds no answer left.
#pragma once

#include <utility>

#include "engine/object.h"

namespace ambrel {

template <typename Answer, typename... Args>
void AnswerOnce(Object& sheet, Answer& answer, Args&&... args) {
  if (!answer) return;
  auto given = std::move(answer);
  answer = nullptr;
  Destroy(sheet);
  given(std::forward<Args>(args)...);
}

}  // namespace ambrel
