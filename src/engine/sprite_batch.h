// Draws a DrawList: consecutive pictures of one mask become one draw call while they use no more than
// kTextureUnits textures between them (each vertex names its unit), so cards that alternate between the
// face, the back and the obstacle atlas still draw together; text draws with a program of its own. A picture as large
// as a background keeps to one texture, so its many pixels pay for no choice. An item with no texture
// draws solid. Masks are drawn into the stencil buffer (each nested mask one level deeper) whenever the
// run of items changes mask.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/draw_list.h"
#include "engine/image.h"

namespace ambrel {

struct BatchStats {
  int drawCalls = 0;  // calls that draw visible pictures
  int maskDraws = 0;  // calls that draw mask shapes into the stencil buffer
  int quads = 0;
};

class SpriteBatch {
 public:
  // Three hold the table's faces, backs and obstacles in one run; each more costs every pixel of its run
  // a sample on a software driver, so a run takes a program of only as many as it uses.
  static constexpr int kTextureUnits = 3;
  struct CreateResult;
  // Needs a current GL ES 3.0 context (a Window).
  static CreateResult Create();
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  // Clears the whole target to `clear`, then draws, cut to `viewport` (pixels from the bottom left: x, y,
  // width, height); what shows keeps its place on the whole target.
  // With `leaveOutDecoding`, items whose picture is not uploaded (still being decoded, or far off the
  // view) are not drawn.
  void Draw(const DrawList& list, const glm::mat4& viewProjection, glm::ivec4 viewport, glm::ivec2 target, Color clear,
            bool leaveOutDecoding = false);
  const BatchStats& LastStats() const { return stats; }
  // The pixels of the frame just drawn, top row first, as the window shows them.
  Image ReadFrame(glm::ivec2 size) const;

 private:
  struct State;
  explicit SpriteBatch(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
  BatchStats stats;
};

struct SpriteBatch::CreateResult {
  std::unique_ptr<SpriteBatch> batch;
  std::string error;
};

}  // namespace ambrel
