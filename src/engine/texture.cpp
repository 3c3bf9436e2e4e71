#include "engine/texture.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <utility>

#include "engine/files.h"
#include "engine/log.h"

namespace ambrel {

namespace {
std::atomic<int> decoded{0};
}

int Texture::DecodedCount() { return decoded.load(); }

std::unique_ptr<Texture> Texture::FromPng(std::string name, std::function<std::string()> read, Options options) {
  std::unique_ptr<Texture> t(new Texture(std::move(name), options));
  t->read = std::move(read);
  return t;
}

std::unique_ptr<Texture> Texture::FromFile(const std::string& path, Options options) {
  return FromPng(
      path,
      [path] {
        auto bytes = Files::ReadBytes(path);
        if (!bytes.ok()) return "!" + bytes.error.message;
        return std::string(bytes.value->begin(), bytes.value->end());
      },
      options);
}

std::unique_ptr<Texture> Texture::FromImage(std::string name, Image image, Options options) {
  std::unique_ptr<Texture> t(new Texture(std::move(name), options));
  t->pending = std::make_unique<Image>(std::move(image));
  return t;
}

Texture::~Texture() {
  if (handle) glDeleteTextures(1, &handle);
}

uint32_t Texture::Handle() {
  if (handle) return handle;
  Image image;
  if (pending) {
    image = std::move(*pending);
    pending.reset();
  } else if (read) {
    std::string bytes = std::exchange(read, nullptr)();
    ImageResult result = bytes.starts_with("!") ? ImageResult{std::nullopt, bytes.substr(1)} : DecodePng(bytes);
    if (result.image) {
      image = std::move(*result.image);
      ++decoded;
    } else {
      Log::Error("picture {} cannot be read: {}", name, result.error);
    }
  }
  if (image.Empty()) {
    image = Image(1, 1);  // transparent, so a broken picture shows nothing rather than black
  } else if (!options.premultiplied) {
    Premultiply(image);
  }
  Upload(image);
  return handle;
}

void Texture::Upload(const Image& image) {
  glGenTextures(1, &handle);
  glBindTexture(GL_TEXTURE_2D, handle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (options.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  size = {image.width, image.height};
}

}  // namespace ambrel
