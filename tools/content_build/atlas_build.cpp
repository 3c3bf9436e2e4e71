/*
 * Runs a build in stages that each finish before the next begins: sprites become Drawings with a
 * hash key, atlases whose stored key no longer matches are marked stale, renders they lack are
 * drawn to PNG files, and the stale atlases are packed from those files. The stage folder is the
 * only hand-over between drawing and packing, so a render made now and one kept from an earlier
 * build take the same path. Jobs within a stage run in parallel and collect their errors in one
 * list, which is thrown before the next stage could use a failed result.
 */
#include "atlas_build.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "content_hash.h"
#include "engine/atlas_data.h"
#include "engine/bundle.h"
#include "engine/files.h"
#include "image.h"
#include "packer.h"
#include "parallel.h"
#include "svg_render.h"
#include "svg_text.h"

namespace ambrel::content {
namespace {

namespace fs = std::filesystem;

// Raised whenever a change here would draw or pack differently, so that old caches are not reused.
constexpr int kDrawingVersion = 1;
constexpr int kPackingVersion = 1;
// Edge pixels repeated around each sprite, and empty pixels between neighbours: enough that filtering
// and the first mipmaps never mix two sprites.
constexpr int kExtrude = 2;
constexpr int kGap = 2;
// An atlas moves to the larger page only when one of its cells needs it. With the margins, a
// sprite 2042 pixels wide fills 2048 and still fits, while one of 2043 needs 2049 and puts the
// whole atlas on the larger limit.
constexpr int kPageSize = 2048;
constexpr int kLargestPage = 4096;

// Points into the caller's atlas sources, which must stay unchanged in memory until the build
// ends.
struct Drawing {
  const AtlasSource* atlas = nullptr;
  const SpriteSource* sprite = nullptr;
  std::string where;  // the file that messages about this drawing name
  std::string svg;    // parameters filled in; pictures of the set still to put in
  // Name, pivot and border are not part of the key, so sprites that look the same share one render
  // file.
  std::string key;
};

std::string RenderPath(const std::string& stage, const std::string& key) { return stage + "/renders/" + key + ".png"; }

// Draws nothing; it gathers what shapes the picture and hashes it. A sprite taken straight from
// Noto has no SVG text of its own, so its picture name, size and the Noto version make up the key.
Drawing Prepare(const AtlasSource& atlas, const SpriteSource& sprite, const std::string& notoVersion) {
  Drawing d{&atlas, &sprite, "", "", ""};
  ContentHash hash;
  hash.Add(kDrawingVersion).Add(sprite.width).Add(sprite.height);
  if (!sprite.noto.empty()) {
    d.where = atlas.Shown("atlas.yaml");
    hash.Add(std::string_view("noto")).Add(std::string_view(sprite.noto)).Add(std::string_view(notoVersion));
    d.key = hash.Hex();
    return d;
  }
  // Files are named from the atlas folder, and may be shared with a neighbouring atlas of the art folder.
  auto shown = [&](const std::string& file) { return (fs::path(atlas.shown) / file).lexically_normal().string(); };
  // Works on the normalised path relative to the atlas folder's parent. From art/cards,
  // "../shared/a.svg" becomes "shared/a.svg" and is accepted, while "../../a.svg" becomes
  // "../a.svg" and is refused. Absolute names are refused first, because joining one to a folder
  // would drop the folder.
  auto inArt = [&](const std::string& file) {
    auto art = fs::path(atlas.folder).parent_path().lexically_normal();
    auto path = (fs::path(atlas.folder) / file).lexically_normal();
    auto inside = path.lexically_relative(art);
    return !fs::path(file).is_absolute() && !inside.empty() && *inside.begin() != "..";
  };
  auto outside = [&](const std::string& by, const std::string& file) {
    return BuildError(fmt::format("{}: \"{}\" is not a file of the art folder", by, file));
  };
  // Checked here as well as in readPart, because this name was written in atlas.yaml and the
  // message should point there; names of parts are blamed on the SVG.
  if (!inArt(sprite.svg)) throw outside(atlas.Shown("atlas.yaml"), sprite.svg);
  d.where = shown(sprite.svg);
  auto readPart = [&](const std::string& file) {
    if (!inArt(file)) throw outside(d.where, file);
    auto text = Files::ReadText((fs::path(atlas.folder) / file).lexically_normal().string());
    if (!text.ok()) throw BuildError(fmt::format("{}: {}", shown(file), text.error.message));
    return *text.value;
  };
  d.svg = Substitute(readPart(sprite.svg), sprite.params, readPart, d.where);
  CheckDrawable(d.svg, d.where);
  // Hashing the text after substitution lets an edit to a shared part or a parameter reach the key
  // without tracking which files were read.
  hash.Add(std::string_view(d.svg));
  // Only drawings with Noto elements depend on the version, so a new Noto set leaves the other
  // renders valid.
  if (HasNotoElements(d.svg)) hash.Add(std::string_view(notoVersion));
  d.key = hash.Hex();
  return d;
}

// Noto pictures are put in here and not in Prepare, so the set is fetched only when a drawing that
// needs it is missing from the cache.
Image Draw(const Drawing& d, NotoSource& noto) {
  auto& sprite = *d.sprite;
  if (!sprite.noto.empty()) {
    const NotoPicture* picture = noto.Get().Find(sprite.noto);
    if (!picture) throw BuildError(fmt::format("{}: unknown noto picture \"{}\"", d.where, sprite.noto));
    return RenderSvg(picture->Document(), sprite.width, sprite.height, d.where);
  }
  auto svg = HasNotoElements(d.svg) ? InsertNotoPictures(d.svg, noto.Get(), d.where) : d.svg;
  return RenderSvg(svg, sprite.width, sprite.height, d.where);
}

// Adds to the drawings' keys what changes the description but not the pixels: ppu, names, pivots
// and borders. Sprites are hashed in order, so reordering them also causes a new packing.
std::string AtlasKey(const AtlasSource& atlas, const std::vector<const Drawing*>& drawings) {
  ContentHash hash;
  hash.Add(kPackingVersion).Add(double(atlas.ppu));
  for (auto* d : drawings) {
    auto& s = *d->sprite;
    hash.Add(std::string_view(s.name)).Add(std::string_view(d->key)).Add(double(s.pivotX)).Add(double(s.pivotY));
    for (int b : s.border) hash.Add(b);
  }
  return hash.Hex();
}

std::string PageFile(const std::string& atlas, size_t page) { return fmt::format("{}_{}.png", atlas, page); }

void Pack(const AtlasSource& atlas, const std::vector<const Drawing*>& drawings, const std::string& stage,
          const std::string& key) {
  std::vector<PackSize> cells;
  int largest = 0;
  for (auto* d : drawings) {
    // A 100x60 sprite takes a cell of 106x66: two repeated pixels on each side and the gap once
    // per axis.
    cells.push_back({d->sprite->width + 2 * kExtrude + kGap, d->sprite->height + 2 * kExtrude + kGap});
    largest = std::max({largest, cells.back().w, cells.back().h});
  }
  if (largest > kLargestPage)
    throw BuildError(fmt::format("{}: a sprite is larger than a page of {} pixels", atlas.Shown("atlas.yaml"),
                                 kLargestPage - 2 * kExtrude - kGap));
  auto packed = content::Pack(cells, largest > kPageSize ? kLargestPage : kPageSize);

  AtlasData data;
  data.name = atlas.name;
  data.ppu = atlas.ppu;
  std::vector<Image> pages;
  for (size_t p = 0; p < packed.pages.size(); ++p) {
    data.pages.push_back({PageFile(atlas.name, p), packed.pages[p].w, packed.pages[p].h});
    pages.emplace_back(packed.pages[p].w, packed.pages[p].h);
  }
  // The i-th place belongs to the i-th cell and so to the i-th drawing; the three lists must keep
  // one order.
  for (size_t i = 0; i < drawings.size(); ++i) {
    auto& s = *drawings[i]->sprite;
    auto bytes = Files::ReadBytes(RenderPath(stage, drawings[i]->key));
    std::optional<Image> image;
    if (bytes.ok()) image = DecodePng({reinterpret_cast<const char*>(bytes.value->data()), bytes.value->size()});
    // The size check also stops a readable PNG of other dimensions, which would not fit the cell
    // reserved for it.
    if (!image || image->width != s.width || image->height != s.height)
      throw BuildError(fmt::format("{}: the drawing of \"{}\" went missing from the cache; build again",
                                   drawings[i]->where, s.name));
    auto& place = packed.places[i];
    pages[place.page].Place(*image, place.x + kExtrude, place.y + kExtrude, kExtrude);
    AtlasSprite sprite;
    sprite.page = place.page;
    sprite.x = place.x + kExtrude;
    sprite.y = place.y + kExtrude;
    sprite.w = s.width;
    sprite.h = s.height;
    sprite.pivotX = s.pivotX;
    sprite.pivotY = s.pivotY;
    sprite.border = {s.border[0], s.border[1], s.border[2], s.border[3]};
    data.sprites.emplace(s.name, sprite);
  }
  auto folder = stage + "/atlases/";
  auto write = [&](const std::string& file, std::string_view bytes) {
    if (auto error = Files::WriteAtomic(folder + file, bytes))
      throw BuildError(fmt::format("{}{}: {}", folder, file, error->message));
  };
  for (size_t p = 0; p < pages.size(); ++p) write(PageFile(atlas.name, p), EncodePng(pages[p]));
  // Clears pages left by an earlier, larger packing: going from three pages to one removes _1 and
  // _2. The loop stops at the first number that does not exist.
  for (size_t p = pages.size(); Files::Exists(folder + PageFile(atlas.name, p)); ++p)
    Files::Remove(folder + PageFile(atlas.name, p));
  write(AtlasEntry(atlas.name), data.ToJson());
  // Written last: an atlas cut short by a failure is packed again next time.
  write(atlas.name + ".key", key);
}

// An atlas whose description or a page went missing is packed again.
bool Complete(const std::string& stage, const std::string& atlas) {
  // AtlasFiles throws when the description is absent or cannot be parsed; here that only means the
  // atlas must be packed again, not that the build fails.
  try {
    for (auto& file : AtlasFiles(stage, atlas))
      if (!Files::Exists(stage + "/atlases/" + file)) return false;
    return true;
  } catch (const BuildError&) {
    return false;
  }
}

}  // namespace

AtlasBuildCount BuildAtlases(const std::vector<AtlasSource>& atlases, NotoSource& noto, const std::string& stage,
                             int jobs) {
  for (auto folder : {stage + "/renders", stage + "/atlases"})
    if (auto error = Files::MakeFolders(folder)) throw BuildError(folder + ": " + error->message);

  std::vector<std::pair<const AtlasSource*, const SpriteSource*>> all;
  for (auto& atlas : atlases)
    for (auto& sprite : atlas.sprites) all.emplace_back(&atlas, &sprite);
  // Sized before the jobs start, so each writes only its own slot. It must not grow later, since
  // byAtlas and toDraw keep pointers into it.
  std::vector<Drawing> drawings(all.size());
  ErrorList errors;
  ParallelFor(all.size(), jobs, errors,
              [&](size_t i) { drawings[i] = Prepare(*all[i].first, *all[i].second, noto.Version()); });
  errors.ThrowIfAny();

  // Which atlases changed, and which of their drawings the cache lacks.
  std::vector<std::vector<const Drawing*>> byAtlas(atlases.size());
  // The index runs on across atlases in the order used to fill the flat list: with atlases of 3
  // and 2 sprites, the second gets drawings 3 and 4.
  for (size_t a = 0, at = 0; a < atlases.size(); ++a)
    for (size_t s = 0; s < atlases[a].sprites.size(); ++s) byAtlas[a].push_back(&drawings[at++]);
  std::vector<size_t> stale;
  std::vector<std::string> keys;
  // Keyed by the drawing's hash, so equal drawings are rendered once and no two jobs write the
  // same file.
  std::map<std::string, const Drawing*> toDraw;
  for (size_t a = 0; a < atlases.size(); ++a) {
    keys.push_back(AtlasKey(atlases[a], byAtlas[a]));
    auto folder = stage + "/atlases/" + atlases[a].name;
    auto old = Files::ReadText(folder + ".key");
    if (old.ok() && *old.value == keys[a] && Complete(stage, atlases[a].name)) continue;
    stale.push_back(a);
    // Renders are looked up for stale atlases only; one missing from an unchanged atlas is not
    // needed until that atlas is packed again.
    for (auto* d : byAtlas[a])
      if (!Files::Exists(RenderPath(stage, d->key))) toDraw.emplace(d->key, d);
  }

  std::vector<const Drawing*> drawList;
  for (auto& [key, d] : toDraw) drawList.push_back(d);
  ParallelFor(drawList.size(), jobs, errors, [&](size_t i) {
    auto image = Draw(*drawList[i], noto);
    auto path = RenderPath(stage, drawList[i]->key);
    if (auto error = Files::WriteAtomic(path, EncodePng(image))) throw BuildError(path + ": " + error->message);
  });
  // Pack reads the renders back from disk, so all of them must be written by this point.
  errors.ThrowIfAny();

  ParallelFor(stale.size(), jobs, errors,
              [&](size_t i) { Pack(atlases[stale[i]], byAtlas[stale[i]], stage, keys[stale[i]]); });
  errors.ThrowIfAny();

  // Drawings that no sprite uses any more would only pile up.
  std::set<std::string> used;
  // Includes the drawings of unchanged atlases, so that changing one sprite later does not force
  // its neighbours to be drawn again.
  for (auto& d : drawings) used.insert(d.key + ".png");
  for (auto& file : Files::List(stage + "/renders"))
    if (!used.count(file)) Files::Remove(stage + "/renders/" + file);
  // The first figure counts distinct renders: two sprites sharing a key add one.
  return {int(drawList.size()), int(stale.size())};
}

// Takes the page names from the description instead of searching the folder, and throws BuildError
// if that cannot be read or parsed. The names returned are relative to the atlases folder.
std::vector<std::string> AtlasFiles(const std::string& stage, const std::string& atlas) {
  auto path = stage + "/atlases/" + AtlasEntry(atlas);
  auto text = Files::ReadText(path);
  if (!text.ok()) throw BuildError(path + ": " + text.error.message);
  std::string error;
  auto parsed = AtlasData::Parse(*text.value, &error);
  if (!parsed) throw BuildError(path + ": " + error);
  std::vector<std::string> files = {AtlasEntry(atlas)};
  for (auto& page : parsed->pages) files.push_back(page.file);
  return files;
}

}  // namespace ambrel::content
