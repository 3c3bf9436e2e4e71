// Screen objects name what they show and let the bundle loader hold it: a sprite by its atlas and its
// name in the atlas, a sound by its asset name. Each loads when its object becomes active and releases
// when it becomes inactive; Set and Unset change what it shows. A reference gives back exactly the uses
// it holds, so one that found nothing never releases what others show.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class AudioPlayer;

class ABSpriteReference : public Component {
 public:
  std::string atlas;
  std::string sprite;

  void Fields(FieldVisitor& f) override;
  void Set(std::string atlasName, std::string spriteName);
  void Set(const ABSpriteReference& other) { Set(other.atlas, other.sprite); }
  void Unset();
  // Uses of the bundle that this reference holds now.
  int UsesHeld() const { return uses; }

 protected:
  void Awake() override;
  void OnEnable() override { Load(); }
  void OnDisable() override { Release(); }

 private:
  void FindRenderer();
  void Load();
  void Release();
  void Show(bool found);

  Ref<Component> renderer;  // a sprite renderer or a mask
  bool isSet = false;
  int uses = 0;
};

// Plays a bundle's sound on the object's audio player.
class ABAudioClipReference : public Component {
 public:
  std::string audioName;

  void Fields(FieldVisitor& f) override;
  void Set(std::string name);
  void Unset();
  int UsesHeld() const { return uses; }

 protected:
  void Awake() override;
  void OnEnable() override { Load(); }
  void OnDisable() override { Release(); }

 private:
  void FindSource();
  void Load();
  void Release();
  void Put(ClipRef clip);

  Ref<AudioPlayer> audioSource;
  ClipRef shown;  // the clip this reference put on the source
  bool isSet = false;
  int uses = 0;
};

}  // namespace ambrel
