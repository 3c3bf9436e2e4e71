/*
 * Prepares SVG source for drawing by plain text work, without an XML parser. Substitute copies the
 * text while it fills in parameters and recurses into parts; InsertNotoPictures finds the picture
 * elements with regular expressions and swaps in nested SVG. CheckDrawable changes nothing and
 * only throws. Errors found here are BuildErrors whose message starts with `where`.
 */
#include "svg_text.h"

#include <fmt/format.h>

#include <cstdlib>
#include <regex>

#include "build_error.h"
#include "noto_library.h"

namespace ambrel::content {
namespace {

// The text itself is depth 0, so parts may nest eight deep; a part that includes itself ends in an
// error at depth 9 and not in endless recursion.
constexpr int kMaxPartDepth = 8;

std::string Trim(std::string_view s) {
  auto begin = s.find_first_not_of(" \t");
  auto end = s.find_last_not_of(" \t");
  return begin == std::string_view::npos ? "" : std::string(s.substr(begin, end - begin + 1));
}

// Scans the source and not the output, so a {{name}} inside a plain value is left as it stands;
// the text of a part is scanned by the recursive call, with the same parameters.
std::string SubstituteAt(std::string_view text, const Params& params, const PartReader& readPart,
                         const std::string& where, int depth) {
  if (depth > kMaxPartDepth) throw BuildError(where + ": parts include each other too deeply");
  std::string out;
  size_t at = 0;
  while (true) {
    size_t open = text.find("{{", at);
    if (open == std::string_view::npos) break;
    size_t close = text.find("}}", open + 2);
    if (close == std::string_view::npos) throw BuildError(where + ": a \"{{\" is never closed");
    out.append(text, at, open - at);
    auto name = Trim(text.substr(open + 2, close - open - 2));
    auto value = params.find(name);
    // In a fmt string a doubled brace prints one, so the message shows the name as {{tone}}.
    if (value == params.end()) throw BuildError(fmt::format("{}: unknown parameter {{{{{}}}}}", where, name));
    if (value->second.starts_with('@') && readPart) {
      auto file = value->second.substr(1);
      // Errors inside a part name the part: content/art/tiny/tile.svg with badge.svg gives
      // content/art/tiny/badge.svg. Without a slash, npos + 1 is 0 and the file name stands alone.
      auto partWhere = where.substr(0, where.rfind('/') + 1) + file;
      out += SubstituteAt(readPart(file), params, readPart, partWhere, depth + 1);
    } else {
      out += value->second;
    }
    at = close + 2;
  }
  out.append(text, at);
  return out;
}

double Number(const std::map<std::string, std::string>& attributes, const char* name, const std::string& where,
              bool required) {
  auto it = attributes.find(name);
  if (it == attributes.end()) {
    if (required) throw BuildError(fmt::format("{}: a <noto> element has no {}", where, name));
    return 0;
  }
  char* end = nullptr;
  double value = std::strtod(it->second.c_str(), &end);
  // The whole value must be a number: an empty one or "10px" is an error.
  if (end == it->second.c_str() || *end) throw BuildError(fmt::format("{}: <noto {}=\"{}\">", where, name, it->second));
  return value;
}

}  // namespace

std::string Substitute(std::string_view text, const Params& params, const PartReader& readPart,
                       const std::string& where) {
  return SubstituteAt(text, params, readPart, where, 0);
}

bool HasNotoElements(std::string_view svg) { return svg.find("<noto") != std::string_view::npos; }

std::string InsertNotoPictures(std::string_view svgView, const NotoLibrary& noto, const std::string& where) {
  static const std::regex element(R"re(<noto\b([^>]*?)/>)re");
  static const std::regex attribute(R"re(([\w-]+)\s*=\s*"([^"]*)")re");
  // The match iterators point into this copy, so it must outlive the loop.
  std::string svg(svgView), out;
  size_t last = 0;
  int copy = 0;
  for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) {
    auto& m = *it;
    out.append(svg, last, size_t(m.position()) - last);
    last = size_t(m.position() + m.length());
    std::map<std::string, std::string> attributes;
    std::string inside = m[1];
    for (std::sregex_iterator a(inside.begin(), inside.end(), attribute), aEnd; a != aEnd; ++a)
      attributes[(*a)[1]] = (*a)[2];
    auto name = attributes.find("name");
    if (name == attributes.end()) throw BuildError(where + ": a <noto> element has no name");
    const NotoPicture* picture = noto.Find(name->second);
    if (!picture) throw BuildError(fmt::format("{}: unknown noto picture \"{}\"", where, name->second));
    // Copies count from 0 within one call, so the first picture's ids begin with noto0- and the
    // next one's with noto1-. Left out, x and y are 0, but a missing width or height is an error.
    out += picture->Element(Number(attributes, "x", where, false), Number(attributes, "y", where, false),
                            Number(attributes, "width", where, true), Number(attributes, "height", where, true),
                            fmt::format("noto{}-", copy++));
  }
  out.append(svg, last);
  // The pattern matches self-closing elements only; one written with a separate closing tag is
  // still in the text and is caught here.
  if (HasNotoElements(out)) throw BuildError(where + ": a <noto> element is not of the form <noto .../>");
  return out;
}

void CheckDrawable(std::string_view svg, const std::string& where) {
  if (svg.find("feDropShadow") != std::string_view::npos)
    throw BuildError(where +
                     ": uses feDropShadow, which the SVG renderer drops without a word; build the shadow from "
                     "feGaussianBlur, feOffset and feMerge instead");
}

}  // namespace ambrel::content
