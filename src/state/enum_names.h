// One table of value and name serves both directions of each closed set's name conversion.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ambrel {

template <class E>
using NameTable = std::span<const std::pair<E, const char*>>;

template <class E>
std::optional<std::string> FindName(NameTable<E> table, E value) {
  for (auto& [v, n] : table)
    if (v == value) return std::string(n);
  return std::nullopt;
}

template <class E>
std::optional<E> FindValue(NameTable<E> table, std::string_view name) {
  for (auto& [v, n] : table)
    if (name == n) return v;
  return std::nullopt;
}

template <class E>
std::vector<E> Values(NameTable<E> table) {
  std::vector<E> out;
  for (auto& e : table) out.push_back(e.first);
  return out;
}

}  // namespace ambrel
