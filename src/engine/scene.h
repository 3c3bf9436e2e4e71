// Scenes: named trees of objects built from content/scenes/NAME.yaml. One scene is active, and new
// parentless objects join it. Loads and unloads asked for in one frame are done in the next, before
// its start hooks and routines. A wrong file is an error naming the file and the line.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

class Scene {
 public:
  explicit Scene(std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name; }
  int RootCount() const { return static_cast<int>(roots.size()); }
  Object& Root(int index) const { return *roots.at(static_cast<std::size_t>(index)); }
  // An object by its path from the scene's top ("root/play_btn"), inactive ones too; null when absent.
  Object* Find(std::string_view path) const;
  // As Find, but an EngineError naming the scene and path when absent.
  Object& At(std::string_view path) const;
  // True once it is being unloaded.
  bool Unloading() const { return unloading; }

  // The first T in the scene, roots in order and each depth first; inactive ones only when asked.
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (auto& root : roots)
      if (T* found = root->GetInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  // Every T in the scene, inactive ones included.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> all;
    for (auto& root : roots) {
      auto found = root->GetAllInChildren<T>();
      all.insert(all.end(), found.begin(), found.end());
    }
    return all;
  }

 private:
  friend class Scenes;
  friend struct ObjectAccess;
  std::string name;
  std::vector<std::unique_ptr<Object>> roots;
  bool unloading = false;
};

// Single replaces every scene; Additive joins them; Beside joins them and becomes the active scene.
enum class LoadMode : uint8_t { Single, Additive, Beside };

// How a scene load ended: the scene, or null when the file was wrong (the error is logged).
using SceneLoad = Request<Scene*>;
// Whether a scene was there to unload.
using SceneUnload = Request<bool>;

// The templates of content/templates/, read once each and kept as inactive trees outside every
// scene; copies are made from them.
class Templates {
 public:
  Templates();
  ~Templates();
  Templates(const Templates&) = delete;
  Templates& operator=(const Templates&) = delete;

  // The template "ui/window" from templates/ui/window.yaml; an EngineError naming the file and
  // line when it is wrong or absent.
  Object& Get(std::string_view name);
  // Reads and parses the files of these scenes under `contentRoot`, and of every template they name,
  // on a thread of its own, so that those screens are built later without waiting for their files. A
  // file asked for before the thread has come to it is read as before; one it is reading is waited for.
  // Its errors are told when it is built.
  void ParseAhead(const std::string& contentRoot, std::vector<std::string> scenes);
  void Clear();

 private:
  friend class SceneBuilder;
  struct Store;
  std::unique_ptr<Store> store;
};

class Scenes {
 public:
  Scenes();
  ~Scenes();
  Scenes(const Scenes&) = delete;
  Scenes& operator=(const Scenes&) = delete;

  // Done in the next frame. Single unloads every other scene first and makes the new one active;
  // Additive leaves the active scene as it is. co_await the result to wait for it.
  SceneLoad Load(std::string name, LoadMode mode = LoadMode::Single);
  // Done in the next frame; unloading twice, or a scene that is not loaded, is harmless.
  SceneUnload Unload(std::string name);

  Scene* Active() const { return active; }
  void SetActive(Scene& scene) { active = &scene; }
  Scene* Find(std::string_view name) const;
  int Count() const { return static_cast<int>(loaded.size()); }
  Scene& At(int index) const { return *loaded.at(static_cast<std::size_t>(index)); }
  std::vector<std::string> Names() const;
  // How many scenes have come in (loaded or made) so far: a change tells that one came in.
  uint64_t LoadCount() const { return loads; }
  // The first T in the loaded scenes, in load order.
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (auto& scene : loaded)
      if (T* found = scene->FindComponent<T>(includeInactive)) return found;
    return nullptr;
  }
  // Every T in every loaded scene, inactive ones included.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> all;
    for (auto& scene : loaded) {
      auto found = scene->FindAll<T>();
      all.insert(all.end(), found.begin(), found.end());
    }
    return all;
  }
  // An empty scene made now, for tools and tests; it becomes active when none is.
  Scene& Create(std::string name);

  // The engine's step: the loads and unloads asked for before this frame.
  void Apply();
  // Builds the scene file into a scene of its own without running a hook, to check it; an
  // EngineError naming the file and line when it is wrong.
  void Check(std::string_view name);
  Templates& templates() { return templateStore; }
  // Unloads every scene at once, as the engine ends.
  void UnloadAll();

 private:
  struct Pending {
    std::string name;
    bool load = true;
    LoadMode mode = LoadMode::Single;
    SceneLoad loaded;
    SceneUnload unloaded;
  };
  void UnloadNow(Scene& scene);
  void LoadNow(Pending& p);
  std::unique_ptr<Scene> Build(std::string_view name);

  Templates templateStore;
  std::vector<std::unique_ptr<Scene>> loaded;
  std::vector<Pending> pending;
  Scene* active = nullptr;
  uint64_t loads = 0;
};

}  // namespace ambrel
