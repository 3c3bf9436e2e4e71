// One frame's drawing, gathered from the scene and then sorted and batched. Sorting follows the layers
// (background to Top), then the order, then z (farther first) to break ties, then the order of adding.
// A sorting group sorts as one unit among its siblings, from the root group down, and what it holds
// sorts inside it. A mask shows the items added inside it only within its shape; masks nest.
// No GL here: the SpriteBatch draws a finished list.
#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/color.h"

namespace ambrel {

class Texture;

enum class Layer : uint8_t { Background, Default, Cards, AboveCards, UI, Top };
// "background", "Default", "Cards", "AboveCards", "UI", "Top"; none for anything else.
std::optional<Layer> LayerFromName(std::string_view name);
std::string_view LayerName(Layer layer);

struct Vertex {
  glm::vec2 position;
  glm::vec2 uv;
  uint32_t color;    // premultiplied RGBA bytes
  uint32_t outline;  // premultiplied RGBA bytes: the outline's colour, for distance-field text
  uint32_t params;   // bytes: mode (0 picture, 255 distance field), dilation, outline width, extra softness
};

// How a distance-field glyph is drawn, in units of its field (0.5 is the glyph's edge).
struct FieldStyle {
  float dilation = 0;  // grows the letters: bold
  float outline = 0;   // width of the outline outside the letters
  float softness = 0;  // extra blur, for shadows
  Color outlineColor{0, 0, 0, 0};
};

// Premultiplied and packed as RGBA bytes, little end first, as vertices carry colours.
uint32_t PackPremultiplied(Color color);

struct Quad {
  std::array<glm::vec2, 4> corners;  // bottom left, bottom right, top right, top left
  std::array<glm::vec2, 4> uvs;
};

struct SortKey {
  Layer layer = Layer::Default;
  int order = 0;
  float z = 0;
};

class DrawList {
 public:
  static constexpr int kMaxGroupDepth = 8;

  struct Entry {
    Layer layer;
    int order;
    float z;
    uint32_t sequence;
  };
  struct Item {
    std::array<Entry, kMaxGroupDepth + 1> path;  // the enclosing groups from the root down, then the item
    uint8_t depth;                               // entries used in path
    Texture* texture;
    int mask;  // innermost mask, -1 for none
    uint32_t firstVertex;
    uint32_t quadCount;
  };
  struct Mask {
    int parent;  // -1 for none
    Texture* texture;
    uint32_t firstVertex;
    uint32_t quadCount;
  };

  void Clear();

  // Items added until the matching Pop sort as one unit with this key.
  void PushGroup(SortKey key);
  void PopGroup();

  // Starts a mask whose shape is the picture of the quads that follow (until EndMaskShape); the items
  // added until PopMask show only inside it.
  void PushMask(Texture* texture);
  void EndMaskShape();
  void PopMask();

  // Starts an item; the quads that follow belong to it.
  void BeginItem(SortKey key, Texture* texture);
  void AddQuad(const Quad& quad, Color tint);
  void AddFieldQuad(const Quad& quad, Color tint, const FieldStyle& style);
  // A quad placed by a matrix: the unit square's corners (0,0)..(1,1) map through `world`.
  void AddQuad(const glm::mat4& world, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, Color tint);
  void AddFieldQuad(const glm::mat4& world, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, Color tint,
                    const FieldStyle& style);

  const std::vector<Item>& Items() const { return items; }
  const std::vector<Mask>& Masks() const { return masks; }
  const std::vector<Vertex>& Vertices() const { return vertices; }
  // Item indices in drawing order.
  std::vector<uint32_t> SortedItems() const;
  // Masks from the outermost to `mask`.
  std::vector<int> MaskChain(int mask) const;

 private:
  void AddVertices(const Quad& quad, uint32_t color, uint32_t outline, uint32_t params);
  static Quad Place(const glm::mat4& world, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax);

  std::vector<Item> items;
  std::vector<Mask> masks;
  std::vector<Vertex> vertices;
  std::vector<Entry> groups;
  std::vector<int> maskStack;
  uint32_t sequence = 0;
  bool inMaskShape = false;
};

}  // namespace ambrel
