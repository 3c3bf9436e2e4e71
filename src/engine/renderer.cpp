#include "engine/renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>

#include "engine/component_types.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/scene.h"
#include "engine/window.h"

namespace ambrel {

namespace {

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
    : window(window), batch(std::move(batch)), sprites(sprites), font(font) {}

Renderer::~Renderer() {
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

void Renderer::DrawFrame(Engine& engine) {
  FitCamera(engine);
  Collect(engine, list);
  batch->Draw(list, camera.ViewProjection(), camera.ClipPixels(), camera.Screen(), background);
}

void Renderer::Draw(Engine& engine) {
  if (!drawEveryFrame) {
    FitCamera(engine);  // pointers still map to the world
    return;
  }
  DrawFrame(engine);
}

bool DebugPanel::Button(const char* label) {
  bool pressed = ImGui::Button(label);
  if (ImGui::IsItemVisible()) {
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    shown.push_back({label, {(min.x + max.x) / 2, (min.y + max.y) / 2}});
  }
  return pressed;
}

void Renderer::DebugButtons(Engine& engine) {
  if (!debugButtons) return;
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
  if (drawEveryFrame) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

Image Renderer::Shot(Engine& engine) {
  DrawFrame(engine);
  if (ImDrawData* debug = debugReady ? ImGui::GetDrawData() : nullptr) ImGui_ImplOpenGL3_RenderDrawData(debug);
  return batch->ReadFrame(camera.Screen());
}

std::string Renderer::ShotToFile(Engine& engine, const std::string& path) {
  Image frame = Shot(engine);
  if (auto error = Files::WriteAtomic(path, EncodePng(frame))) return "cannot write " + path + ": " + error->message;
  return {};
}

AMBREL_COMPONENT(CameraView);

}  // namespace ambrel
