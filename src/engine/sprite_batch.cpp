#include "engine/sprite_batch.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/texture.h"

namespace ambrel {

namespace {

constexpr const char* kVertexShader = R"(#version 300 es
uniform mat4 viewProjection;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 outline;
layout(location = 4) in vec4 params;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
void main() {
  vUv = uv;
  vColor = color;
  vOutline = outline;
  vParams = params;
  gl_Position = viewProjection * vec4(position, 0.0, 1.0);
}
)";

// Textures and colours are premultiplied. A distance-field glyph finds its edge at 0.5 (less its
// dilation), and the smoothing width follows the screen-space rate of change so it stays sharp at any
// scale. In a mask pass, pixels below the cut-off leave the stencil alone.
constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
uniform float alphaCutoff;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
out vec4 fragColor;
void main() {
  vec4 texel = texture(picture, vUv);
  vec4 c;
  if (vParams.x < 0.5) {
    c = texel * vColor;
  } else {
    float d = texel.r;
    float w = max(fwidth(d) * 0.7, 0.001) + vParams.w * 0.5;
    float edge = 0.5 - vParams.y * 0.5;
    float fill = smoothstep(edge - w, edge + w, d);
    float rim = edge - vParams.z * 0.5;
    float outer = smoothstep(rim - w, rim + w, d);
    c = mix(vOutline, vColor, fill) * outer;
  }
  if (alphaCutoff > 0.0 && c.a < alphaCutoff) discard;
  fragColor = c;
}
)";

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = fmt::format("the drawing shader does not compile: {}", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

constexpr float kMaskCutoff = 0.2f;

}  // namespace

struct SpriteBatch::State {
  GLuint program = 0;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLint viewProjection = -1;
  GLint alphaCutoff = -1;
  GLuint white = 0;  // drawn for items with no picture: solid quads and rectangular masks
  size_t indexQuads = 0;
  size_t vertexCapacity = 0;
  std::vector<Vertex> upload;

  ~State() {
    if (white) glDeleteTextures(1, &white);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }

  void EnsureIndices(size_t quads) {
    if (quads <= indexQuads) return;
    size_t n = std::max(quads, indexQuads * 2);
    std::vector<uint32_t> indices(n * 6);
    for (size_t q = 0; q < n; ++q) {
      uint32_t v = static_cast<uint32_t>(q * 4);
      uint32_t* i = &indices[q * 6];
      i[0] = v;
      i[1] = v + 1;
      i[2] = v + 2;
      i[3] = v;
      i[4] = v + 2;
      i[5] = v + 3;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
    indexQuads = n;
  }

  void DrawQuads(Texture* texture, uint32_t firstQuad, uint32_t count) {
    glBindTexture(GL_TEXTURE_2D, texture ? texture->Handle() : white);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(firstQuad) * 6 * sizeof(uint32_t)));
  }
};

SpriteBatch::CreateResult SpriteBatch::Create() {
  auto s = std::make_unique<State>();
  std::string error;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
  if (!vs || !fs) return {nullptr, error};
  s->program = glCreateProgram();
  glAttachShader(s->program, vs);
  glAttachShader(s->program, fs);
  glLinkProgram(s->program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(s->program, GL_LINK_STATUS, &ok);
  if (!ok) return {nullptr, "the drawing shader does not link"};
  s->viewProjection = glGetUniformLocation(s->program, "viewProjection");
  s->alphaCutoff = glGetUniformLocation(s->program, "alphaCutoff");
  glUseProgram(s->program);
  glUniform1i(glGetUniformLocation(s->program, "picture"), 0);

  const uint8_t opaque[4] = {255, 255, 255, 255};
  glGenTextures(1, &s->white);
  glBindTexture(GL_TEXTURE_2D, s->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, opaque);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &s->vao);
  glGenBuffers(1, &s->vbo);
  glGenBuffers(1, &s->ibo);
  glBindVertexArray(s->vao);
  glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ibo);
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, params)));
  glBindVertexArray(0);
  return {std::unique_ptr<SpriteBatch>(new SpriteBatch(std::move(s))), {}};
}

SpriteBatch::SpriteBatch(std::unique_ptr<State> s) : state(std::move(s)) {}
SpriteBatch::~SpriteBatch() = default;

void SpriteBatch::Draw(const DrawList& list, const glm::mat4& viewProjection, glm::ivec4 viewport, glm::ivec2 target,
                       Color clear) {
  State& s = *state;
  stats = {};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, target.x, target.y);
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClearStencil(0);
  glStencilMask(0xff);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The clip only cuts: what shows keeps the place and size it has on the whole target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.z, viewport.w);

  // Vertices go up in drawing order, the mask shapes after the items.
  std::vector<uint32_t> order = list.SortedItems();
  const auto& items = list.Items();
  const auto& masks = list.Masks();
  const auto& vertices = list.Vertices();
  s.upload.clear();
  s.upload.reserve(vertices.size());
  std::vector<uint32_t> itemQuad(items.size());
  for (uint32_t i : order) {
    itemQuad[i] = static_cast<uint32_t>(s.upload.size() / 4);
    s.upload.insert(s.upload.end(), vertices.begin() + items[i].firstVertex,
                    vertices.begin() + items[i].firstVertex + items[i].quadCount * 4);
  }
  std::vector<uint32_t> maskQuad(masks.size());
  for (size_t m = 0; m < masks.size(); ++m) {
    maskQuad[m] = static_cast<uint32_t>(s.upload.size() / 4);
    s.upload.insert(s.upload.end(), vertices.begin() + masks[m].firstVertex,
                    vertices.begin() + masks[m].firstVertex + masks[m].quadCount * 4);
  }
  if (s.upload.empty()) return;

  glUseProgram(s.program);
  glUniformMatrix4fv(s.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1f(s.alphaCutoff, 0);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  if (s.upload.size() > s.vertexCapacity) {
    s.vertexCapacity = std::max(s.upload.size(), s.vertexCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, s.vertexCapacity * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, s.upload.size() * sizeof(Vertex), s.upload.data());
  s.EnsureIndices(s.upload.size() / 4);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);

  int currentMask = -1;
  auto useMask = [&](int mask) {
    if (mask == currentMask) return;
    currentMask = mask;
    if (mask < 0) {
      glDisable(GL_STENCIL_TEST);
      return;
    }
    // Each mask of the chain marks, inside the one before it, one level more.
    std::vector<int> chain = list.MaskChain(mask);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUniform1f(s.alphaCutoff, kMaskCutoff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    for (size_t level = 0; level < chain.size(); ++level) {
      const DrawList::Mask& m = masks[chain[level]];
      glStencilFunc(GL_EQUAL, static_cast<GLint>(level), 0xff);
      if (m.quadCount > 0) s.DrawQuads(m.texture, maskQuad[chain[level]], m.quadCount);
      ++stats.maskDraws;
    }
    glUniform1f(s.alphaCutoff, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(chain.size()), 0xff);
  };

  size_t k = 0;
  while (k < order.size()) {
    if (items[order[k]].quadCount == 0) {
      ++k;
      continue;
    }
    const DrawList::Item& first = items[order[k]];
    uint32_t start = itemQuad[order[k]];
    uint32_t count = first.quadCount;
    size_t next = k + 1;
    while (next < order.size()) {
      const DrawList::Item& it = items[order[next]];
      if (it.quadCount > 0 && (it.texture != first.texture || it.mask != first.mask)) break;
      count += it.quadCount;
      ++next;
    }
    useMask(first.mask);
    s.DrawQuads(first.texture, start, count);
    ++stats.drawCalls;
    stats.quads += static_cast<int>(count);
    k = next;
  }
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);
}

Image SpriteBatch::ReadFrame(glm::ivec2 size) const {
  Image image(size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  FlipRows(image);
  // The frame is opaque on screen, whatever alpha the drawing left.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

}  // namespace ambrel
