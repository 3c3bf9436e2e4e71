#include "engine/renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/component_types.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/window.h"

namespace ambrel {

namespace {

// A picture is left out of the frames while it is decoded, but no longer than this: then the frame
// waits for it. A scene's change keeps its cover up until nothing is left out.
constexpr std::chrono::milliseconds kLongestLeftOut{2000};
// Uploads of decoded pictures stop for the frame once they have taken this long; the rest go next frame.
constexpr std::chrono::milliseconds kUploadBudget{12};
// A picture not wanted for this many frames is let go, and read again when it is next wanted.
constexpr uint64_t kKeptFrames = 120;

template <class T>
T* EnabledOn(const Object& object) {
  T* c = object.Get<T>();
  return c && c->Enabled() ? c : nullptr;
}

void Visit(Object& object, DrawContext& context) {
  if (!object.ActiveSelf()) return;
  auto* group = EnabledOn<SortingGroup>(object);
  auto* mask = EnabledOn<Mask>(object);
  if (group) context.list.PushGroup({group->layer, group->order, object.transform().WorldPosition().z});
  if (mask) mask->Begin(context);
  for (int i = 0; i < object.ComponentCount(); ++i) {
    auto* renderable = dynamic_cast<Renderable*>(&object.ComponentAt(i));
    if (renderable && renderable->Enabled()) renderable->Draw(context);
  }
  for (int i = 0; i < object.ChildCount(); ++i) Visit(object.Child(i), context);
  if (mask) context.list.PopMask();
  if (group) context.list.PopGroup();
}

CameraView* FindCamera(const Object& object) {
  if (!object.ActiveSelf()) return nullptr;
  if (auto* view = EnabledOn<CameraView>(object)) return view;
  for (int i = 0; i < object.ChildCount(); ++i)
    if (auto* view = FindCamera(object.Child(i))) return view;
  return nullptr;
}

}  // namespace

void CameraView::Fields(FieldVisitor& f) {
  f("background", background);
  f("clip", clip);
  f("clipRect", clipRect);
}

Renderer::CreateResult Renderer::Create(Window& window, SpriteSource* sprites, Font* font) {
  auto created = SpriteBatch::Create();
  if (!created.batch) return {nullptr, created.error};
  return {std::unique_ptr<Renderer>(new Renderer(window, std::move(created.batch), sprites, font)), {}};
}

Renderer::Renderer(Window& window, std::unique_ptr<SpriteBatch> batch, SpriteSource* sprites, Font* font)
    : window(window), batch(std::move(batch)), sprites(sprites), font(font) {
  current = this;
}

Renderer::~Renderer() {
  if (current == this) current = nullptr;
  if (debugReady) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
  }
}

void Renderer::FitCamera(Engine& engine) {
  camera.Fit(fit, window.DrawableSize());
  engine.SetScreenSize(window.DrawableSize());
  camera.position = {0, 0};
  camera.clipRect = {0, 0, 1, 1};
  background = Color{0.1f, 0.08f, 0.16f, 1};
  Scene* active = engine.scenes().Active();
  CameraView* view = nullptr;
  for (int i = 0; active && !view && i < active->RootCount(); ++i) view = FindCamera(active->Root(i));
  if (view) {
    camera.position = glm::vec2(view->transform().WorldPosition());
    background = view->background;
    if (view->clip) camera.clipRect = fit.ScreenRectOf(view->clipRect, camera.Aspect());
  }
  engine.input().SetScreenToWorld([this](glm::vec2 pixel) { return camera.ScreenToWorld(pixel); });
}

void Renderer::Collect(Engine& engine, DrawList& into) {
  into.Clear();
  DrawContext context{into, sprites, font, camera.UnitsPerPixel()};
  Scenes& scenes = engine.scenes();
  for (int s = 0; s < scenes.Count(); ++s) {
    Scene& scene = scenes.At(s);
    if (scene.Unloading()) continue;
    for (int i = 0; i < scene.RootCount(); ++i) Visit(scene.Root(i), context);
  }
}

void Renderer::DrawFrame(Engine& engine, bool whole) {
  FitCamera(engine);
  Collect(engine, list);
  picturesPending = 0;
  if (!whole) PreparePictures(SceneCameIn(engine));
  batch->Draw(list, camera.ViewProjection(), camera.ClipPixels(), camera.Screen(), background, !whole);
}

bool Renderer::SceneCameIn(Engine& engine) {
  uint64_t loads = engine.scenes().LoadCount();
  return std::exchange(scenesLoadedDrawn, loads) != loads;
}

void Renderer::PreparePictures(bool newScene) {
  if (!decoder) decoder = std::make_unique<PictureDecoder>();
  ++frame;
  // What lies within a screen of the view is wanted: a picture further off is neither decoded nor
  // kept, and one that comes near is decoded before it shows.
  glm::vec2 low = camera.ScreenToWorld({0, static_cast<float>(camera.Screen().y)});
  glm::vec2 high = camera.ScreenToWorld({static_cast<float>(camera.Screen().x), 0});
  glm::vec2 margin = high - low;
  low -= margin;
  high += margin;
  const auto& vertices = list.Vertices();
  auto near = [&](uint32_t first, uint32_t quads) {
    glm::vec2 a(std::numeric_limits<float>::max()), b(std::numeric_limits<float>::lowest());
    for (uint32_t v = first; v < first + quads * 4; ++v) {
      a = glm::min(a, vertices[v].position);
      b = glm::max(b, vertices[v].position);
    }
    return a.x <= high.x && a.y <= high.y && b.x >= low.x && b.y >= low.y;
  };
  std::vector<Texture*>& wanted = wantedPictures;
  wanted.clear();
  for (const DrawList::Item& item : list.Items())
    if (item.texture && item.quadCount > 0 && near(item.firstVertex, item.quadCount)) wanted.push_back(item.texture);
  for (const DrawList::Mask& mask : list.Masks())
    if (mask.texture) wanted.push_back(mask.texture);
  for (Texture* texture : wanted) texture->wantedIn = frame;
  // A picture no longer wanted is kept a while, in case it comes back, but not beside a new one: a new
  // screen's first frame, or any frame that begins decoding a picture, first lets go of what this frame
  // does not want (the screen before, the room pages swiped past), so that the two are never held
  // together.
  bool forgotten = newScene;
  if (newScene)
    decoder->ForgetWantedBefore(frame);
  else if (frame > kKeptFrames)
    decoder->ForgetWantedBefore(frame - kKeptFrames);
  auto began = std::chrono::steady_clock::now();
  for (Texture* texture : wanted) {
    if (texture->Uploaded()) continue;
    if (!texture->Prepared()) {
      // Its file is read once the decoder has room, in a later frame if need be.
      if (decoder->Full()) {
        ++picturesPending;
        continue;
      }
      if (!std::exchange(forgotten, true)) decoder->ForgetWantedBefore(frame);
      texture->Prepare(*decoder);
    }
    auto now = std::chrono::steady_clock::now();
    if (now - texture->PreparedAt() > kLongestLeftOut) {
      texture->Handle();  // waits for it
    } else if (now - began < kUploadBudget) {
      texture->UploadIfDecoded(began + kUploadBudget);
    }
    if (!texture->Uploaded()) ++picturesPending;
  }
}

void Renderer::Draw(Engine& engine) {
  if (!drawEveryFrame) {
    FitCamera(engine);  // pointers still map to the world
    return;
  }
  DrawFrame(engine, false);
}

bool DebugPanel::Button(const char* label, glm::vec2 size) {
  bool pressed = ImGui::Button(label, ImVec2(size.x, size.y));
  if (ImGui::IsItemVisible()) {
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    shown.push_back({label, {(min.x + max.x) / 2, (min.y + max.y) / 2}, {max.x - min.x, max.y - min.y}});
  }
  return pressed;
}

void Renderer::SetDebugButtons(std::function<void(DebugPanel&)> draw, std::function<bool()> shown) {
  debugButtons = std::move(draw);
  debugShown = std::move(shown);
  debugPanel.shown.clear();
  debugMade = false;
}

void Renderer::DebugButtons(Engine& engine) {
  debugMade = false;
  if (!debugButtons) return;
  if (debugShown && !debugShown()) {
    debugPanel.shown.clear();
    return;
  }
  if (!debugReady) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    io.LogFilename = nullptr;
    ImGui_ImplOpenGL3_Init("#version 300 es");
    debugReady = true;
  }
  ImGuiIO& io = ImGui::GetIO();
  const Input& input = engine.input();
  glm::ivec2 pixels = window.DrawableSize();
  io.DisplaySize = ImVec2(static_cast<float>(pixels.x), static_cast<float>(pixels.y));
  io.DeltaTime = std::max(engine.UnscaledDeltaTime(), 1e-4f);
  io.MousePos = ImVec2(input.PointerScreen().x, input.PointerScreen().y);
  // A press and its release within one frame still count as a press, whose release the next frame sees.
  for (MouseButton b : {MouseButton::Primary, MouseButton::Secondary})
    io.MouseDown[static_cast<int>(b)] = input.Button(b).held || input.Button(b).down;
  io.MouseWheel = input.WheelSteps();
  KeyModifiers held = input.Modifiers();
  io.KeyShift = held.shift;
  io.KeyCtrl = held.ctrl;
  io.KeyAlt = held.alt;

  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  debugPanel.shown.clear();
  debugButtons(debugPanel);
  ImGui::Render();
  debugMade = true;
  if (drawEveryFrame) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImDrawData* Renderer::DebugDrawData() const { return debugMade ? ImGui::GetDrawData() : nullptr; }

bool Renderer::DebugButtonAt(glm::vec2 screen) {
  if (!current || !current->debugButtons) return false;
  for (const DebugPanel::Shown& b : current->debugPanel.ShownButtons())
    if (std::abs(screen.x - b.screen.x) <= b.size.x / 2 && std::abs(screen.y - b.screen.y) <= b.size.y / 2) return true;
  return false;
}

Image Renderer::Shot(Engine& engine) {
  DrawFrame(engine, true);
  if (ImDrawData* debug = DebugDrawData()) ImGui_ImplOpenGL3_RenderDrawData(debug);
  return batch->ReadFrame(camera.Screen());
}

std::string Renderer::ShotToFile(Engine& engine, const std::string& path) {
  Image frame = Shot(engine);
  if (auto error = Files::WriteAtomic(path, EncodePng(frame))) return "cannot write " + path + ": " + error->message;
  return {};
}

AMBREL_COMPONENT(CameraView);

}  // namespace ambrel
