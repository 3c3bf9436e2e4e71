// Turns a sprite's SVG source into the text that is drawn: parameters filled in, parts pasted, pictures
// of the illustration package put in place. Each step names the file at fault when it cannot go on.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ambrel::content {

class NotoLibrary;

using Params = std::map<std::string, std::string>;
// Reads a file of the atlas folder by name; throws BuildError when it cannot.
using PartReader = std::function<std::string(const std::string& file)>;

// Replaces every {{name}} with its value. A value "@file" stands for that file's text, substituted with the
// same parameters; without a reader it is put in as it stands. An unknown name is an error of `where`.
std::string Substitute(std::string_view text, const Params& params, const PartReader& readPart,
                       const std::string& where);

// True when the text has <noto .../> elements to put in.
bool HasNotoElements(std::string_view svg);

// Replaces each <noto name="…" x="…" y="…" width="…" height="…"/> by that picture, scaled into the box;
// each copy gets its own ids. An unknown picture is an error of `where`.
std::string InsertNotoPictures(std::string_view svg, const NotoLibrary& noto, const std::string& where);

// Refuses what the SVG renderer would leave out without a word.
void CheckDrawable(std::string_view svg, const std::string& where);

}  // namespace ambrel::content
