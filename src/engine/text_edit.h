// The engine side of a text field: typed text and backspace go into a string of limited length, Enter
// confirms and Escape cancels. What the field shows and when it opens is the caller's.
#pragma once

#include <string>

#include "engine/input.h"

namespace ambrel {

class TextEdit {
 public:
  enum class Status { Closed, Visible, Done, Canceled, LostFocus };

  // characterLimit counts letters, not bytes; 0 is no limit.
  void Open(std::string initial, int characterLimit);
  // Takes this frame's typing while Visible.
  void Update(const Input& input);
  // Ends editing from outside, e.g. LostFocus when the player presses elsewhere.
  void End(Status status);

  const std::string& Text() const { return text; }
  Status GetStatus() const { return status; }
  bool Editing() const { return status == Status::Visible; }

 private:
  std::string text;
  int limit = 0;
  Status status = Status::Closed;
};

// Letters (code points) in UTF-8 text.
int CountLetters(const std::string& utf8);

}  // namespace ambrel
