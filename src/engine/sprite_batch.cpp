#include "engine/sprite_batch.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <array>
#include <cmath>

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
layout(location = 5) in float unit;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
flat out int vUnit;
void main() {
  vUv = uv;
  vUnit = int(unit);
  vColor = color;
  vOutline = outline;
  vParams = params;
  gl_Position = viewProjection * vec4(position, 0.0, 1.0);
}
)";

// Textures and colours are premultiplied. Pictures and distance-field text have programs of their own,
// so that neither pays for the other's work on every pixel (software drivers run every branch). A picture
// program samples as many units as its run uses: GL ES 3.0 indexes samplers by constants only, so every
// unit is sampled, each but the triangle's own at one fixed point, which a software driver reads far
// faster than a second picture; with no branch, the sampling's own gradients hold. The mask shapes have
// a program of their own, in which pixels below the cut-off leave the stencil alone: a discard that
// could happen costs every pixel of the others.
constexpr float kMaskCutoff = 0.2f;
std::string PictureShader(int units, bool cutsShape) {
  std::string pick = "  vec4 texel = texture(pictures[0], vUv);\n";
  if (units > 1) {
    pick = "  vec4 texel = vec4(0.0);\n";
    for (int u = 0; u < units; ++u)
      pick += fmt::format(
          "  vec4 t{0} = texture(pictures[{0}], vUnit == {0} ? vUv : vec2(0.0));\n"
          "  texel = vUnit == {0} ? t{0} : texel;\n",
          u);
  }
  return fmt::format(R"(#version 300 es
precision mediump float;
uniform sampler2D pictures[{}];
in vec2 vUv;
in vec4 vColor;
flat in int vUnit;
out vec4 fragColor;
void main() {{
{}  vec4 c = texel * vColor;
{}  fragColor = c;
}}
)",
                     units, pick, cutsShape ? fmt::format("  if (c.a < {}) discard;\n", kMaskCutoff) : "");
}

// A glyph finds its edge at 0.5 (less its dilation), and the smoothing width follows the screen-space
// rate of change so it stays sharp at any scale.
constexpr const char* kFieldShader = R"(#version 300 es
precision mediump float;
uniform sampler2D pictures[1];
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
out vec4 fragColor;
void main() {
  float d = texture(pictures[0], vUv).r;
  float w = max(fwidth(d) * 0.7, 0.001) + vParams.w * 0.5;
  float edge = 0.5 - vParams.y * 0.5;
  float fill = smoothstep(edge - w, edge + w, d);
  float rim = edge - vParams.z * 0.5;
  float outer = smoothstep(rim - w, rim + w, d);
  fragColor = mix(vOutline, vColor, fill) * outer;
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

// World units squared: a quarter of the visible scene's height squared, far more than a card.
constexpr float kWideArea = 7.3f;

// What the item's quads cover, in world units squared.
float Area(const std::vector<Vertex>& vertices, const DrawList::Item& item) {
  float area = 0;
  for (uint32_t q = 0; q < item.quadCount; ++q) {
    const Vertex* v = &vertices[item.firstVertex + q * 4];
    glm::vec2 a = v[1].position - v[0].position, b = v[3].position - v[0].position;
    area += std::abs(a.x * b.y - a.y * b.x);
  }
  return area;
}

struct Program {
  GLuint id = 0;
  GLint viewProjection = -1;
};

// The program of pictures that use this many units, then the text's and the mask shapes'.
constexpr std::array<int, 3> kProgramUnits{1, 2, 3};
constexpr std::size_t kFieldProgram = kProgramUnits.size();
constexpr std::size_t kShapeProgram = kFieldProgram + 1;
std::size_t PictureProgram(int units) {
  std::size_t p = 0;
  while (kProgramUnits[p] < units) ++p;
  return p;
}

Program Link(GLuint vs, const std::string& fragment, int units, std::string& error) {
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment.c_str(), error);
  if (!fs) return {};
  Program p;
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "the drawing shader does not link";
    glDeleteProgram(p.id);
    return {};
  }
  p.viewProjection = glGetUniformLocation(p.id, "viewProjection");
  glUseProgram(p.id);
  std::array<GLint, SpriteBatch::kTextureUnits> each{};
  for (int i = 0; i < units; ++i) each[static_cast<std::size_t>(i)] = i;
  glUniform1iv(glGetUniformLocation(p.id, "pictures"), units, each.data());
  return p;
}

}  // namespace

struct SpriteBatch::State {
  std::array<Program, kShapeProgram + 1> programs;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint unitVbo = 0;  // each vertex's texture unit
  GLuint ibo = 0;
  GLuint white = 0;  // drawn for items with no picture: solid quads and rectangular masks
  size_t indexQuads = 0;
  std::vector<Vertex> upload;
  std::vector<float> units;

  ~State() {
    // Nothing of ours stays current or in flight, so that the driver frees what it deletes now.
    glFinish();
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (white) glDeleteTextures(1, &white);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (unitVbo) glDeleteBuffers(1, &unitVbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (const Program& p : programs)
      if (p.id) glDeleteProgram(p.id);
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

  void Bind(int unit, Texture* texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->Handle() : white);
  }
  void DrawQuads(uint32_t firstQuad, uint32_t count) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(firstQuad) * 6 * sizeof(uint32_t)));
  }
};

SpriteBatch::CreateResult SpriteBatch::Create() {
  auto s = std::make_unique<State>();
  std::string error;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return {nullptr, error};
  for (std::size_t p = 0; p < kProgramUnits.size(); ++p)
    s->programs[p] = Link(vs, PictureShader(kProgramUnits[p], false), kProgramUnits[p], error);
  s->programs[kFieldProgram] = Link(vs, kFieldShader, 1, error);
  s->programs[kShapeProgram] = Link(vs, PictureShader(1, true), 1, error);
  glDeleteShader(vs);
  for (const Program& p : s->programs)
    if (!p.id) return {nullptr, error};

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
  glGenBuffers(1, &s->unitVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s->unitVbo);
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, sizeof(float), at(0));
  glBindVertexArray(0);
  return {std::unique_ptr<SpriteBatch>(new SpriteBatch(std::move(s))), {}};
}

SpriteBatch::SpriteBatch(std::unique_ptr<State> s) : state(std::move(s)) {}
SpriteBatch::~SpriteBatch() = default;

void SpriteBatch::Draw(const DrawList& list, const glm::mat4& viewProjection, glm::ivec4 viewport, glm::ivec2 target,
                       Color clear, bool leaveOutDecoding) {
  State& s = *state;
  stats = {};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, target.x, target.y);
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClearStencil(0);
  glStencilMask(0xff);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The stencil is cleared by the first mask drawn, if any.
  glClear(GL_COLOR_BUFFER_BIT);
  // The clip only cuts: what shows keeps the place and size it has on the whole target.
  if (viewport != glm::ivec4(0, 0, target.x, target.y)) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
  }

  // Vertices go up in drawing order, the mask shapes after the items.
  std::vector<uint32_t> order = list.SortedItems();
  const auto& items = list.Items();
  const auto& masks = list.Masks();
  const auto& vertices = list.Vertices();
  s.upload.clear();
  s.upload.reserve(vertices.size());
  s.units.clear();
  s.units.reserve(vertices.size());
  // Runs of one mask and one kind (pictures of at most kTextureUnits textures, or text of one page), each
  // item's vertices naming its texture's unit.
  struct Run {
    int mask = -1;
    bool field = false;
    bool wide = false;  // holds a picture too large to pay for choosing between units on every pixel
    uint32_t firstQuad = 0;
    uint32_t quads = 0;
    std::array<Texture*, kTextureUnits> textures{};
    int used = 0;
  };
  std::vector<Run> runs;
  auto add = [&](uint32_t firstVertex, uint32_t quads, float unit) {
    s.upload.insert(s.upload.end(), vertices.begin() + firstVertex, vertices.begin() + firstVertex + quads * 4);
    s.units.insert(s.units.end(), static_cast<std::size_t>(quads) * 4, unit);
  };
  for (uint32_t i : order) {
    const DrawList::Item& item = items[i];
    if (item.quadCount == 0) continue;
    if (leaveOutDecoding && item.texture && !item.texture->Uploaded()) continue;
    bool field = (vertices[item.firstVertex].params & 0xff) != 0;
    bool wide = Area(vertices, item) > kWideArea;
    int unit = -1;
    if (!runs.empty() && runs.back().mask == item.mask && runs.back().field == field) {
      Run& run = runs.back();
      for (int u = 0; u < run.used && unit < 0; ++u)
        if (run.textures[u] == item.texture) unit = u;
      if (wide && run.used > 1) unit = -1;
      if (unit < 0 && run.used < (field || wide || run.wide ? 1 : kTextureUnits)) {
        unit = run.used++;
        run.textures[unit] = item.texture;
      }
    }
    if (unit < 0) {
      Run run;
      run.mask = item.mask;
      run.field = field;
      run.firstQuad = static_cast<uint32_t>(s.upload.size() / 4);
      run.textures[0] = item.texture;
      run.used = 1;
      runs.push_back(run);
      unit = 0;
    }
    runs.back().quads += item.quadCount;
    runs.back().wide = runs.back().wide || wide;
    add(item.firstVertex, item.quadCount, static_cast<float>(unit));
  }
  std::vector<uint32_t> maskQuad(masks.size());
  for (size_t m = 0; m < masks.size(); ++m) {
    maskQuad[m] = static_cast<uint32_t>(s.upload.size() / 4);
    add(masks[m].firstVertex, masks[m].quadCount, 0);
  }
  if (s.upload.empty()) return;

  for (const Program& p : s.programs) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  }
  GLuint inUse = 0;
  auto use = [&](const Program& p) {
    if (p.id == inUse) return;
    glUseProgram(p.id);
    inUse = p.id;
  };
  glBindVertexArray(s.vao);
  // Fresh storage every frame, so that the upload never waits for the frame before to be drawn.
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBufferData(GL_ARRAY_BUFFER, s.upload.size() * sizeof(Vertex), s.upload.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, s.unitVbo);
  glBufferData(GL_ARRAY_BUFFER, s.units.size() * sizeof(float), s.units.data(), GL_STREAM_DRAW);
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
    use(s.programs[kShapeProgram]);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    for (size_t level = 0; level < chain.size(); ++level) {
      const DrawList::Mask& m = masks[chain[level]];
      glStencilFunc(GL_EQUAL, static_cast<GLint>(level), 0xff);
      if (m.quadCount > 0) {
        s.Bind(0, m.texture);
        s.DrawQuads(maskQuad[chain[level]], m.quadCount);
      }
      ++stats.maskDraws;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(chain.size()), 0xff);
  };

  for (const Run& run : runs) {
    useMask(run.mask);  // draws its shapes through unit 0 first
    use(s.programs[run.field ? kFieldProgram : PictureProgram(run.used)]);
    for (int u = 0; u < run.used; ++u) s.Bind(u, run.textures[u]);
    s.DrawQuads(run.firstQuad, run.quads);
    ++stats.drawCalls;
    stats.quads += static_cast<int>(run.quads);
  }
  // Only unit 0 keeps a picture between frames, so that a texture let go meanwhile is bound nowhere else.
  for (int u = kTextureUnits - 1; u > 0; --u) {
    glActiveTexture(GL_TEXTURE0 + u);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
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
