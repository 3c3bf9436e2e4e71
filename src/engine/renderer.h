// Draws the loaded scenes into the window: fits the camera to the window, gathers what every active
// renderable adds (wrapped by the sorting groups and masks above it), and hands the list to the batch.
// Without a window's display (the driver, tests) it draws only when a frame is asked for, so that no
// picture is decoded before one is shown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/sprite_batch.h"

struct ImDrawData;

namespace ambrel {

class Font;
class PictureDecoder;
class SpriteSource;
class Texture;
class Window;

// The scene's camera: where it looks from (its object's position) and what it shows.
class CameraView : public Component {
 public:
  Color background{0.1f, 0.08f, 0.16f, 1};
  // Draws only inside this rectangle of the authored scene (x, y from its left and top edges).
  bool clip = false;
  glm::vec4 clipRect{0, 0, 19.2f, 14.4f};
  void Fields(FieldVisitor& f) override;
};

// The debug buttons of one frame, made inside the tool's `draw` with Dear ImGui's windows around them.
// Each button made here is remembered with where it lies, so that a script can list and press it.
class DebugPanel {
 public:
  struct Shown {
    std::string label;
    glm::vec2 screen{0};  // its centre, in window pixels
    glm::vec2 size{0};    // in window pixels
  };
  // True in the frame in which it is pressed. A zero size fits the label.
  bool Button(const char* label, glm::vec2 size = {0, 0});
  // The buttons of the last frame, in the order they were made.
  const std::vector<Shown>& ShownButtons() const { return shown; }

 private:
  friend class Renderer;
  std::vector<Shown> shown;
};

class Renderer : public Drawer {
 public:
  struct CreateResult;
  // Needs the window's GL context. `sprites` and `font` may be null and must outlive the renderer.
  static CreateResult Create(Window& window, SpriteSource* sprites, Font* font);
  ~Renderer() override;

  // Every frame with a window; off for the driver and tests, which ask for frames with Shot.
  void SetDrawEveryFrame(bool on) { drawEveryFrame = on; }
  void Draw(Engine& engine) override;
  // The debug buttons read the frame's Input, as the game does: a mouse, or the driver's taps, press them
  // in the window and without one. They are drawn over every frame drawn, shots too.
  void DebugButtons(Engine& engine) override;
  // Whether a debug button of the last frame lies at this window pixel: a press there is the debug
  // GUI's, and the game's pointer dispatcher leaves it alone.
  static bool DebugButtonAt(glm::vec2 screen);
  int PicturesPending() const override { return picturesPending; }
  bool DrawsEveryFrame() const override { return drawEveryFrame; }
  // Debug buttons that a tool adds: `draw` makes them each frame through the panel. `shown`, when given,
  // tells whether `draw` makes anything this frame; a frame in which it does not makes no debug GUI.
  void SetDebugButtons(std::function<void(DebugPanel&)> draw, std::function<bool()> shown = {});
  const DebugPanel& DebugButtonsShown() const { return debugPanel; }
  // What the debug GUI drew in the last frame; null when that frame made none.
  ImDrawData* DebugDrawData() const;

  // Draws the frame as it stands and reads it back.
  Image Shot(Engine& engine);
  // Shot written as a PNG; an error text when it cannot be written.
  std::string ShotToFile(Engine& engine, const std::string& path);

  const Camera& CurrentCamera() const { return camera; }
  Window& Surface() { return window; }
  const BatchStats& Stats() const { return batch->LastStats(); }
  // Gathers the frame without drawing it.
  void Collect(Engine& engine, DrawList& list);

 private:
  Renderer(Window& window, std::unique_ptr<SpriteBatch> batch, SpriteSource* sprites, Font* font);
  void FitCamera(Engine& engine);
  // `whole`: every picture drawn, decoded here when it must be; otherwise a picture still being decoded
  // is left out, for a while.
  void DrawFrame(Engine& engine, bool whole);
  // Hands the frame's new pictures to the decoder and uploads those it has done, within a budget.
  // `newScene`: a scene came in since the last frame drawn, and what the old screen alone drew goes now.
  void PreparePictures(bool newScene);
  // Whether a scene came in since the last call.
  bool SceneCameIn(Engine& engine);

  Window& window;
  std::unique_ptr<SpriteBatch> batch;
  SpriteSource* sprites;
  Font* font;
  Camera camera;
  CameraFit fit;
  Color background{0.1f, 0.08f, 0.16f, 1};
  DrawList list;
  std::unique_ptr<PictureDecoder> decoder;  // made by the first frame drawn for the window
  int picturesPending = 0;
  uint64_t frame = 0;                    // frames drawn for the window
  std::vector<Texture*> wantedPictures;  // near the view in the frame being drawn, kept for its room
  uint64_t scenesLoadedDrawn = 0;        // the scenes' load count in the last frame drawn
  bool drawEveryFrame = true;
  std::function<void(DebugPanel&)> debugButtons;
  std::function<bool()> debugShown;
  DebugPanel debugPanel;
  bool debugReady = false;
  bool debugMade = false;                     // the last frame made the debug GUI
  static inline Renderer* current = nullptr;  // the one drawing now
};

struct Renderer::CreateResult {
  std::unique_ptr<Renderer> renderer;
  std::string error;
};

}  // namespace ambrel
