/*
 * Puts a sprite or a sound that is known by name onto the renderer, mask or audio player of the
 * same object, and gives the bundle back when it is no longer wanted. Load asks the loader, at
 * once or in a later frame depending on the name, and Release undoes one load. The field uses
 * counts what this reference holds, so that it returns no more than it took. Names change only
 * after Release, which needs the old name to give the use back.
 */
#include "app/asset_references.h"

#include "app/asset_bundle_loader.h"
#include "app/audio_player.h"
#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"

namespace ambrel {
namespace {

// The text in a name that asks for a load in a later frame.
constexpr const char* kAsync = "async";

// The text may stand anywhere in the name and its case matters: "ui_async_icons" loads later,
// "ui_Async" at once.
bool Async(const std::string& name) { return name.find(kAsync) != std::string::npos; }

void GiveBack(const std::string& name) {
  // Without a loader there is no count left to lower, so the call does nothing.
  if (AssetBundleLoader* loader = AssetBundleLoader::Instance()) loader->UnloadAsset(name, true);
}

}  // namespace

void ABSpriteReference::Fields(FieldVisitor& f) {
  f("atlas", atlas);
  f("sprite", sprite);
}

void ABSpriteReference::Awake() { FindRenderer(); }

// Runs from Awake and from Set, whichever comes first, and searches once. A SpriteRenderer wins
// over a Mask, and a component added afterwards is not noticed.
void ABSpriteReference::FindRenderer() {
  if (isSet) return;
  isSet = true;
  if (auto* r = object().Get<SpriteRenderer>())
    renderer = Ref<Component>(r);
  else if (auto* m = object().Get<Mask>())
    renderer = Ref<Component>(m);
}

void ABSpriteReference::Show(bool found) {
  // Empty names clear the target, so a sprite that was not found does not leave the previous
  // picture standing.
  std::string a = found ? atlas : "";
  std::string s = found ? sprite : "";
  Component* target = renderer.Get();
  if (auto* r = dynamic_cast<SpriteRenderer*>(target)) {
    r->SetSprite(a, s);
  } else if (auto* m = dynamic_cast<Mask*>(target)) {
    m->picture.atlas = a;
    m->picture.sprite = s;
    // Told after both names are written, so that the mask never acts on a new atlas with an old
    // sprite.
    m->picture.Changed();
  }
}

void ABSpriteReference::Load() {
  if (atlas.empty() || sprite.empty()) return;
  AssetBundleLoader* loader = AssetBundleLoader::Instance();
  if (!loader) return;
  if (!Async(atlas)) {
    BundleAsset asset = loader->LoadAsset(atlas, AssetKind::SpriteAtlas);
    // Counted by the loader's flag and not by the atlas, since a bundle without this atlas was
    // still counted as used.
    if (asset.counted) ++uses;
    Show(asset.atlas && asset.atlas->Find(sprite));
    return;
  }
  // A result for names this reference no longer has, or for a reference that is gone, is given back.
  Ref<ABSpriteReference> self(this);
  loader->LoadAssetAsync(atlas, [self, a = atlas, s = sprite](BundleAsset asset) {
    ABSpriteReference* me = self.Get();
    if (!me || me->atlas != a || me->sprite != s) {
      // Returned under the captured name, because the reference may be gone or carry another name
      // by now.
      if (asset.counted) GiveBack(a);
      return;
    }
    if (asset.counted) ++me->uses;
    me->Show(asset.atlas && asset.atlas->Find(s));
  });
}

void ABSpriteReference::Release() {
  if (atlas.empty() || sprite.empty()) return;
  Show(false);
  // Zero while an asynchronous load is still under way or after one that found no bundle: nothing
  // was taken, so nothing goes back.
  if (uses == 0) return;
  --uses;
  GiveBack(atlas);
}

void ABSpriteReference::Set(std::string atlasName, std::string spriteName) {
  FindRenderer();
  if (IsActiveAndEnabled()) Release();
  atlas = std::move(atlasName);
  sprite = std::move(spriteName);
  Load();
}

void ABSpriteReference::Unset() {
  Release();
  // With the names empty, an answer still on its way no longer matches and is given back on
  // arrival.
  atlas.clear();
  sprite.clear();
}

void ABAudioClipReference::Fields(FieldVisitor& f) { f("audioName", audioName); }

void ABAudioClipReference::Awake() { FindSource(); }

void ABAudioClipReference::FindSource() {
  if (isSet) return;
  isSet = true;
  audioSource = Ref<AudioPlayer>(object().Get<AudioPlayer>());
}

void ABAudioClipReference::Put(ClipRef clip) {
  // Remembered even without a player, so that Release can tell this reference's clip from one that
  // something else has set.
  shown = clip;
  AudioPlayer* player = audioSource.Get();
  if (player && player->Source()) player->Source()->SetClip(std::move(clip));
}

void ABAudioClipReference::Load() {
  if (audioName.empty()) return;
  AssetBundleLoader* loader = AssetBundleLoader::Instance();
  if (!loader) return;
  if (!Async(audioName)) {
    BundleAsset asset = loader->LoadAsset(audioName, AssetKind::AudioClip);
    if (asset.counted) ++uses;
    Put(asset.clip);
    return;
  }
  Ref<ABAudioClipReference> self(this);
  loader->LoadAssetAsync(audioName, [self, name = audioName](BundleAsset asset) {
    ABAudioClipReference* me = self.Get();
    // The same check as for sprites: a sound that arrives after the name has changed is returned
    // and never reaches the player.
    if (!me || me->audioName != name) {
      if (asset.counted) GiveBack(name);
      return;
    }
    if (asset.counted) ++me->uses;
    me->Put(asset.clip);
  });
}

void ABAudioClipReference::Release() {
  if (audioName.empty()) return;
  AudioPlayer* player = audioSource.Get();
  // Clears the player only while it still holds this reference's clip; a clip that was set by
  // other code stays.
  if (player && player->Source() && shown && player->Source()->Clip() == shown) player->Source()->SetClip(nullptr);
  shown.reset();
  if (uses == 0) return;
  --uses;
  GiveBack(audioName);
}

void ABAudioClipReference::Set(std::string name) {
  FindSource();
  // Must precede the new name, since Release gives back whatever audioName says at that moment.
  if (IsActiveAndEnabled()) Release();
  audioName = std::move(name);
  Load();
}

void ABAudioClipReference::Unset() {
  Release();
  audioName.clear();
}

AMBREL_COMPONENT(ABSpriteReference);
AMBREL_COMPONENT(ABAudioClipReference);

}  // namespace ambrel
