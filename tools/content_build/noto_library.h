// The pictures of the illustration package, looked up by name (aliases too), and turned into SVG that
// can stand alone or sit inside one of our drawings with ids of its own.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ambrel::content {

struct NotoPicture {
  std::string body;  // SVG elements in a box of width × height
  double width = 128;
  double height = 128;

  // A nested <svg> that fits the picture into the box; every id in it starts with `idPrefix`.
  std::string Element(double x, double y, double w, double h, const std::string& idPrefix) const;
  std::string Document() const;
};

class NotoLibrary {
 public:
  // Reads the package's icons.json; BuildError when it is missing or unreadable.
  static std::unique_ptr<NotoLibrary> Load(const std::string& iconsJson);
  // The package's version, from package.json beside icons.json: part of every cached render's key.
  static std::string Version(const std::string& iconsJson);

  const NotoPicture* Find(const std::string& name) const;

 private:
  std::map<std::string, NotoPicture> pictures;
  std::map<std::string, std::string> aliases;
};

}  // namespace ambrel::content
