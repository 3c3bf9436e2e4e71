// Names for the values of an enum, so that files and tools write "OutBack" rather than a number. An
// enum takes part by a function found next to it:
//   std::span<const EnumName> EnumNames(Mode);
#pragma once

#include <concepts>
#include <span>
#include <string_view>
#include <type_traits>

namespace ambrel {

struct EnumName {
  int value;
  std::string_view name;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumNames(e) } -> std::convertible_to<std::span<const EnumName>>;
};

}  // namespace ambrel
