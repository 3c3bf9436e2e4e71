/*
 * Appends quads, four vertices each, to one shared vertex array; items and masks refer to it by
 * first vertex and quad count. PushGroup, PushMask and BeginItem set the state that later quads
 * fall under: a quad counts towards the newest mask while its shape is open, otherwise towards the
 * newest item. Groups and items number themselves from one counter, which serves both as
 * tie-breaker and as identity when SortedItems compares paths. The sort yields indices and leaves
 * the stored items in place.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/log.h"

namespace ambrel {

namespace {

// Indexed by the value of Layer, so both must keep the same order and length.
constexpr std::array<std::string_view, 6> kLayerNames = {"background", "Default", "Cards", "AboveCards", "UI", "Top"};

// The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t UnitByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Earlier sorts first: lower layer, lower order, then the farther (greater z), then the first added.
bool EntryBefore(const DrawList::Entry& a, const DrawList::Entry& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.z != b.z) return a.z > b.z;
  return a.sequence < b.sequence;
}

}  // namespace

std::optional<Layer> LayerFromName(std::string_view name) {
  for (size_t i = 0; i < kLayerNames.size(); ++i)
    if (kLayerNames[i] == name) return static_cast<Layer>(i);
  return std::nullopt;
}

std::string_view LayerName(Layer layer) { return kLayerNames[static_cast<size_t>(layer)]; }

uint32_t PackPremultiplied(Color c) {
  // Alpha is clamped before it multiplies the colour, so an alpha above 1 cannot brighten it. Red
  // (1, 0, 0) at alpha 0.5 packs to 0x80000080.
  float alpha = std::clamp(c.a, 0.0f, 1.0f);
  return uint32_t{UnitByte(c.r * alpha)} | uint32_t{UnitByte(c.g * alpha)} << 8 |
         uint32_t{UnitByte(c.b * alpha)} << 16 | uint32_t{UnitByte(alpha)} << 24;
}

void DrawList::Clear() {
  items.clear();
  masks.clear();
  vertices.clear();
  groups.clear();
  maskStack.clear();
  sequence = 0;
  inMaskShape = false;
}

// The number is taken on opening, so among siblings with equal keys a group ranks by where it was
// pushed.
void DrawList::PushGroup(SortKey key) { groups.push_back({key.layer, key.order, key.z, sequence++}); }

void DrawList::PopGroup() {
  if (!groups.empty()) groups.pop_back();
}

void DrawList::PushMask(Texture* texture) {
  int parent = maskStack.empty() ? -1 : maskStack.back();
  masks.push_back({parent, texture, static_cast<uint32_t>(vertices.size()), 0});
  // The stack holds indices because masks may reallocate as it grows. PopMask leaves the mask
  // itself in place, since items still refer to it.
  maskStack.push_back(static_cast<int>(masks.size()) - 1);
  inMaskShape = true;
}

void DrawList::EndMaskShape() { inMaskShape = false; }

void DrawList::PopMask() {
  if (!maskStack.empty()) maskStack.pop_back();
  inMaskShape = false;
}

void DrawList::BeginItem(SortKey key, Texture* texture) {
  inMaskShape = false;
  Item item{};
  // Deeper groups than the path holds sort with their deepest kept ancestor.
  int depth = std::min<int>(static_cast<int>(groups.size()), kMaxGroupDepth);
  // The groups are copied, so a later PopGroup does not change this item. At the full depth of 8
  // its own entry still fits, at index 8.
  for (int i = 0; i < depth; ++i) item.path[i] = groups[i];
  item.path[depth] = {key.layer, key.order, key.z, sequence++};
  item.depth = static_cast<uint8_t>(depth + 1);
  item.texture = texture;
  item.mask = maskStack.empty() ? -1 : maskStack.back();
  item.firstVertex = static_cast<uint32_t>(vertices.size());
  item.quadCount = 0;
  items.push_back(item);
}

void DrawList::AddVertices(const Quad& quad, uint32_t color, uint32_t outline, uint32_t params) {
  for (int i = 0; i < 4; ++i) vertices.push_back({quad.corners[i], quad.uvs[i], color, outline, params});
  // PushMask alone sets this flag, so masks is not empty here and its last element is the one
  // being shaped.
  if (inMaskShape) {
    ++masks.back().quadCount;
  } else if (!items.empty()) {
    ++items.back().quadCount;
  }
}

void DrawList::AddQuad(const Quad& quad, Color tint) {
  uint32_t color = PackPremultiplied(tint);
  AddVertices(quad, color, color, 0);
}

void DrawList::AddFieldQuad(const Quad& quad, Color tint, const FieldStyle& style) {
  uint32_t color = PackPremultiplied(tint);
  // Without an outline the rim takes the fill colour, so the edge does not blend towards another colour.
  uint32_t outline = style.outline > 0 ? PackPremultiplied(style.outlineColor) : color;
  // Doubling spreads field widths of 0 to 0.5 over the whole byte: an outline of 0.25 is stored as
  // 128, and anything above 0.5 stays at 255.
  uint32_t params = 255u | uint32_t{UnitByte(style.dilation * 2)} << 8 | uint32_t{UnitByte(style.outline * 2)} << 16 |
                    uint32_t{UnitByte(style.softness * 2)} << 24;
  AddVertices(quad, color, outline, params);
}

Quad DrawList::Place(const glm::mat4& world, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax) {
  auto at = [&](float x, float y) {
    // Only x and y are kept, without a perspective divide; depth affects drawing through SortKey.
    glm::vec4 p = world * glm::vec4(x, y, 0, 1);
    return glm::vec2(p.x, p.y);
  };
  Quad q;
  q.corners = {at(min.x, min.y), at(max.x, min.y), at(max.x, max.y), at(min.x, max.y)};
  // uvMin is the picture's top left: the top edge of the quad takes the smaller v.
  q.uvs = {glm::vec2(uvMin.x, uvMax.y), glm::vec2(uvMax.x, uvMax.y), glm::vec2(uvMax.x, uvMin.y), uvMin};
  return q;
}

void DrawList::AddQuad(const glm::mat4& world, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                       Color tint) {
  AddQuad(Place(world, min, max, uvMin, uvMax), tint);
}

void DrawList::AddFieldQuad(const glm::mat4& world, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                            Color tint, const FieldStyle& style) {
  AddFieldQuad(Place(world, min, max, uvMin, uvMax), tint, style);
}

std::vector<uint32_t> DrawList::SortedItems() const {
  std::vector<uint32_t> order(items.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // The first entries that differ decide. An item on Top inside a group keyed Default, order 0
  // still draws before a root item keyed Default, order 1, because the group's entry is compared
  // first.
  std::sort(order.begin(), order.end(), [this](uint32_t ia, uint32_t ib) {
    const Item& a = items[ia];
    const Item& b = items[ib];
    int n = std::min(a.depth, b.depth);
    for (int i = 0; i < n; ++i) {
      if (a.path[i].sequence == b.path[i].sequence) continue;  // the same group
      return EntryBefore(a.path[i], b.path[i]);
    }
    return a.depth < b.depth;  // not reached: an item's own entry is unique
  });
  return order;
}

std::vector<int> DrawList::MaskChain(int mask) const {
  std::vector<int> chain;
  // Links run from the inside out, hence the reversal: if mask 1 lies in mask 0, this gathers 1, 0
  // and returns 0, 1. A mask of -1 gives an empty chain.
  for (int m = mask; m >= 0; m = masks[m].parent) chain.push_back(m);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace ambrel
