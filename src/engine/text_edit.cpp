/*
 * Edits UTF-8 text by whole code points, and only between Open and the Enter, Escape or End that
 * leaves the Visible state.
 */
#include "engine/text_edit.h"

namespace ambrel {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length in bytes of the letter that starts at utf8[i].
std::size_t LetterLength(const std::string& utf8, std::size_t i) {
  std::size_t end = i + 1;
  while (end < utf8.size() && IsContinuation(utf8[end])) ++end;
  return end - i;
}

}  // namespace

int CountLetters(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += !IsContinuation(c);
  return n;
}

void TextEdit::Open(std::string initial, int characterLimit) {
  text = std::move(initial);
  limit = characterLimit;
  status = Status::Visible;
}

void TextEdit::End(Status s) {
  if (status == Status::Visible) status = s;
}

void TextEdit::Update(const Input& input) {
  if (status != Status::Visible) return;
  if (input.KeyDown(Key::Backspace) && !text.empty()) {
    // Steps back over continuation bytes to the lead byte, so one press removes a whole letter,
    // never half of its bytes.
    std::size_t last = text.size() - 1;
    while (last > 0 && IsContinuation(text[last])) --last;
    text.erase(last);
  }
  const std::string& typed = input.Text();
  // With no limit the room is the number of letters typed. Text already over its limit gives a
  // negative room and takes nothing.
  int room = limit > 0 ? limit - CountLetters(text) : CountLetters(typed);
  for (std::size_t i = 0; i < typed.size() && room > 0; --room) {
    std::size_t n = LetterLength(typed, i);
    text.append(typed, i, n);
    i += n;
  }
  if (input.KeyDown(Key::Enter))
    status = Status::Done;
  else if (input.KeyDown(Key::Escape))
    status = Status::Canceled;
}

}  // namespace ambrel
