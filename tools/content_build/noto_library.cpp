/*
 * Loads a set of icons from JSON and hands each out as SVG. Load fills two tables, the pictures
 * and the aliases, and Find follows a name through both to a picture. That picture can then be
 * written as an element inside another drawing or as a document of its own. Either way its ids get
 * a prefix, because ids are shared by a whole SVG document and two pictures may use the same one.
 */
#include "noto_library.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "build_error.h"
#include "engine/files.h"

namespace ambrel::content {
namespace {

// Gives every id of the body the prefix, and every reference to one of those ids with it. The package
// writes xlink:href; plain href means the same and needs no namespace declared in the host drawing.
std::string RenameIds(const std::string& body, const std::string& prefix) {
  // Works in two passes, because a reference may stand before the id it points to. With prefix
  // "p-", id="a" becomes id="p-a" and url(#a) becomes url(#p-a), while href="#z" stays as it is if
  // the body has no id z.
  static const std::regex idPattern(R"re(\bid="([^"]+)")re");
  std::set<std::string> ids;
  for (std::sregex_iterator it(body.begin(), body.end(), idPattern), end; it != end; ++it) ids.insert((*it)[1]);
  static const std::regex uses(R"re(\bid="([^"]+)"|url\(#([^)]+)\)|(?:xlink:)?href="#([^"]+)")re");
  std::string out;
  size_t last = 0;
  for (std::sregex_iterator it(body.begin(), body.end(), uses), end; it != end; ++it) {
    auto& m = *it;
    // Copies the text between the previous match and this one unchanged; the append after the loop
    // adds the rest, or the whole body when nothing matched.
    out.append(body, last, size_t(m.position()) - last);
    last = size_t(m.position() + m.length());
    auto rename = [&](int group) { return ids.count(m[group]) ? prefix + m[group].str() : m[group].str(); };
    if (m[1].matched)
      out += "id=\"" + rename(1) + "\"";
    else if (m[2].matched)
      out += "url(#" + rename(2) + ")";
    else
      out += "href=\"#" + rename(3) + "\"";
  }
  out.append(body, last);
  return out;
}

}  // namespace

// The nested svg has the picture's own size as its viewBox, so it is scaled to the box: 128 by 128
// units drawn into 64 by 64 come out at half size. Pictures placed in the same drawing need
// different prefixes.
std::string NotoPicture::Element(double x, double y, double w, double h, const std::string& idPrefix) const {
  return fmt::format(R"(<svg x="{}" y="{}" width="{}" height="{}" viewBox="0 0 {} {}">{}</svg>)", x, y, w, h, width,
                     height, RenameIds(body, idPrefix));
}

// The picture is alone here, so one fixed prefix will do, but as a root element it must declare
// the SVG namespace.
std::string NotoPicture::Document() const {
  return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" viewBox="0 0 {} {}">{}</svg>)",
                     width, height, width, height, RenameIds(body, "n-"));
}

std::unique_ptr<NotoLibrary> NotoLibrary::Load(const std::string& iconsJson) {
  auto text = Files::ReadText(iconsJson);
  if (!text.ok())
    throw BuildError(
        fmt::format("{}: the picture set is missing ({}); run: source tools/deps.sh; "
                    "ambrel_install_packages",
                    iconsJson, text.error.message));
  // Parsing without exceptions gives a discarded value for broken JSON, so that case ends in the
  // same message as a wrong structure.
  auto j = nlohmann::json::parse(*text.value, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("icons") || !j["icons"].is_object())
    throw BuildError(iconsJson + ": not a picture set");
  auto library = std::make_unique<NotoLibrary>();
  // The size comes from the icon, else from the top of the file, else it is 128.
  double width = j.value("width", 128.0), height = j.value("height", 128.0);
  for (auto& [name, icon] : j["icons"].items()) {
    // An entry without a text body is passed over, so looking it up later finds nothing.
    if (!icon.is_object() || !icon.contains("body") || !icon["body"].is_string()) continue;
    library->pictures[name] = {icon["body"], icon.value("width", width), icon.value("height", height)};
  }
  if (j.contains("aliases") && j["aliases"].is_object())
    for (auto& [name, alias] : j["aliases"].items())
      if (alias.is_object() && alias.contains("parent") && alias["parent"].is_string())
        library->aliases[name] = alias["parent"];
  return library;
}

// Reads the version from the package.json beside the icons file. For a path without a slash,
// find_last_of gives npos, and adding 1 wraps to 0, so the folder is empty and the current one is
// used.
std::string NotoLibrary::Version(const std::string& iconsJson) {
  auto folder = iconsJson.substr(0, iconsJson.find_last_of('/') + 1);
  auto text = Files::ReadText(folder + "package.json");
  if (!text.ok()) return "unknown";
  auto j = nlohmann::json::parse(*text.value, nullptr, false);
  return j.is_object() && j.contains("version") && j["version"].is_string() ? j["version"].get<std::string>()
                                                                            : "unknown";
}

// A picture wins over an alias of the same name. Up to seven aliases are followed, so a chain that
// leads back to itself ends in null and not in an endless loop. The pointer refers into the
// library and is valid only while that lives.
const NotoPicture* NotoLibrary::Find(const std::string& name) const {
  std::string at = name;
  for (int hops = 0; hops < 8; ++hops) {
    if (auto it = pictures.find(at); it != pictures.end()) return &it->second;
    auto alias = aliases.find(at);
    if (alias == aliases.end()) return nullptr;
    at = alias->second;
  }
  return nullptr;
}

}  // namespace ambrel::content
