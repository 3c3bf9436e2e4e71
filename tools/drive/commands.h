// The driver's language: one command a line, answered by one line of JSON, {"ok":true,...} or
// {"ok":false,"error":"..."}. Kept apart from the program so that tests can speak it to a harness.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ambrel {

class Harness;

// The answer to one line, without its newline; none for a blank line.
std::optional<std::string> AnswerCommand(Harness& harness, std::string_view line);

}  // namespace ambrel
