// A GPU texture whose picture is read and decoded only when it is first drawn, so that loading a scene
// or an atlas costs no decoding. Pictures are kept premultiplied: one marked as premultiplied already
// (the content build's atlases) is used as it is, any other is premultiplied once on decoding.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/image.h"

namespace ambrel {

class Texture {
 public:
  struct Options {
    bool premultiplied = true;  // the picture's colours are premultiplied already
    bool mipmaps = true;
    bool repeat = false;  // wrap coordinates beyond 0..1 (scrolling textures); clamped otherwise
  };

  // `read` gives the PNG's bytes (or an error text starting with "!"); it is called at the first draw.
  static std::unique_ptr<Texture> FromPng(std::string name, std::function<std::string()> read, Options options);
  static std::unique_ptr<Texture> FromFile(const std::string& path, Options options);
  static std::unique_ptr<Texture> FromImage(std::string name, Image image, Options options);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The GL name, decoding and uploading on first use. A picture that cannot be read logs one error and
  // draws as transparent.
  uint32_t Handle();
  bool Uploaded() const { return handle != 0; }
  // Known only once uploaded; zero before.
  glm::ivec2 Size() const { return size; }
  const std::string& Name() const { return name; }

  // How many pictures have been decoded in this process, for the rule that nothing decodes before drawing.
  static int DecodedCount();

 private:
  Texture(std::string name, Options options) : name(std::move(name)), options(options) {}
  void Upload(const Image& image);

  std::string name;
  Options options;
  std::function<std::string()> read;
  std::unique_ptr<Image> pending;
  uint32_t handle = 0;
  glm::ivec2 size{0, 0};
};

}  // namespace ambrel
