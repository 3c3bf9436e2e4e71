/*
 * Turns tagged text into placed quads in three passes: Parser makes a flat list of atoms that each
 * carry their own style, BreakLines cuts the list into index ranges, and LayoutText walks those
 * ranges to place glyphs and underlines. Because lines refer to atoms by index, the same atoms can
 * be broken again at each trial size while shrinking. Metrics supplies the widths and heights to
 * all of these steps, which keeps wrapping, fitting and placing in agreement. Here y grows upward.
 */
#include "engine/text_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/common.hpp>
#include <optional>

namespace ambrel {

namespace {

constexpr uint32_t kReplacement = 0xfffd;
constexpr float kBoldWidening = 0.03f;  // ems added to each bold letter's advance
// Ems of room on each side of an inline picture, so that the outlined letters beside it do not run into it.
constexpr float kSpriteSideRoom = 0.15f;
constexpr int kShrinkSteps = 12;

struct Run {
  Color color;
  bool bold = false;
  bool underline = false;
  float scale = 1;
};

enum class AtomKind { Letter, Space, Sprite, Break };

struct Atom {
  AtomKind kind;
  uint32_t code = 0;
  SpriteHandle sprite;
  Run run;
  // Stays -1 for a Break; LayoutText numbers the others.
  int index = -1;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Quotes go after the outer spaces, and only as a matching pair, so spaces inside the quotes are
  // kept.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return s;
}

// U+00E9 takes the second branch: 0xe9 >> 6 is 3, giving 0xc3, and the low six bits 0x29 give
// 0xa9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// Reads the tags and turns the text into atoms. Each closing tag goes back to the style its opening
// tag found; one that closes nothing is ignored.
class Parser {
 public:
  // This bottom level has no name and is never popped, so Current() always has a run to return.
  Parser(const Color& color, const TextSpriteLookup& sprites) : sprites(sprites) {
    stack.push_back({Run{color, false, false, 1}, ""});
  }

  std::vector<Atom> Parse(std::string_view text, std::string& plainText) {
    plain = &plainText;
    std::u32string codes = DecodeUtf8(text);
    for (size_t i = 0; i < codes.size(); ++i) {
      if (codes[i] == '<') {
        size_t close = codes.find('>', i);
        // When Tag refuses, only the '<' becomes a letter and reading goes on right after it. In
        // "a < <b>x" the first '<' is paired with the '>' of <b> and refused, and <b> is then
        // still found.
        if (close != std::u32string::npos && Tag(codes.substr(i + 1, close - i - 1))) {
          i = close;
          continue;
        }
      }
      uint32_t c = codes[i];
      if (c == '\n') {
        atoms.push_back({AtomKind::Break, 0, nullptr, Current()});
        plainText += '\n';
      } else if (c != '\r') {
        // A tab is laid out as a space, while the plain text keeps the tab.
        atoms.push_back(
            {c == ' ' || c == '\t' ? AtomKind::Space : AtomKind::Letter, c == '\t' ? ' ' : c, nullptr, Current()});
        AppendUtf8(plainText, c);
      }
    }
    // The atoms are moved out, so a Parser serves a single Parse.
    return std::move(atoms);
  }

 private:
  const Run& Current() const { return stack.back().run; }

  // Returns true when the tag is consumed and false when it should show as written. Every false
  // return comes before the stack or the atoms change, so a refused tag leaves no trace.
  bool Tag(const std::u32string& wide) {
    std::string tag;
    for (uint32_t c : wide) {
      if (c >= 0x80) return false;  // tags are ASCII
      tag += static_cast<char>(c);
    }
    std::string_view t = Trim(tag);
    if (t == "br" || t == "br/" || t == "br /") {
      atoms.push_back({AtomKind::Break, 0, nullptr, Current()});
      *plain += '\n';
      return true;
    }
    if (t.starts_with('/')) {
      std::string_view name = t.substr(1);
      if (name != "color" && name != "b" && name != "u" && name != "size") return false;
      // Searches from the innermost level outward and cuts the stack there, which also ends
      // whatever was opened inside: after <b><u>, a </b> closes both. The loop stops before level
      // 0.
      for (size_t k = stack.size(); k-- > 1;) {
        if (stack[k].name == name) {
          stack.resize(k);
          break;
        }
      }
      return true;
    }
    size_t eq = t.find('=');
    // The name ends at the first '=' or space. A missing one is npos, the largest value, so
    // std::min picks the other. "sprite name=coin" gives the name "sprite" and the value "coin".
    std::string_view name = Trim(t.substr(0, std::min(eq, t.find(' '))));
    std::string_view value = eq == std::string_view::npos ? std::string_view() : Trim(t.substr(eq + 1));
    Run run = Current();
    if (name == "b" && eq == std::string_view::npos) {
      run.bold = true;
    } else if (name == "u" && eq == std::string_view::npos) {
      run.underline = true;
    } else if (name == "color") {
      std::optional<Color> color = Color::Parse(value);
      if (!color) return false;
      run.color = *color;
    } else if (name == "size") {
      if (!value.ends_with('%')) return false;
      value.remove_suffix(1);
      float percent = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), percent);
      // The number must use up the whole value, so "50x%" is refused. The negated comparison
      // refuses NaN along with zero and negatives.
      if (ec != std::errc() || end != value.data() + value.size() || !(percent > 0)) return false;
      // Nested sizes multiply: 50% inside 50% gives a scale of 0.25.
      run.scale = Current().scale * percent / 100.0f;
    } else if (name == "sprite" && t.substr(0, eq).find("name") != std::string_view::npos) {
      // A sprite returns before the push below: it opens no level and needs no closing tag.
      SpriteHandle sprite = sprites ? sprites(value) : nullptr;
      // An unknown sprite takes no room, so that the text around it still reads.
      if (sprite) atoms.push_back({AtomKind::Sprite, 0, sprite, Current()});
      return true;
    } else {
      return false;
    }
    stack.push_back({run, std::string(name)});
    return true;
  }

  struct Level {
    Run run;
    std::string name;
  };
  const TextSpriteLookup& sprites;
  std::vector<Level> stack;
  std::vector<Atom> atoms;
  std::string* plain = nullptr;
};

// Converts the font's own units to world units at one text size. With size 0.5 and font.size 50
// the pixel scale is 0.01, so an advance of 25 becomes 0.25.
struct Metrics {
  const FontData& font;
  float size;
  float PixelScale(const Run& run) const { return size * run.scale / font.size; }
  float Advance(const Atom& a) const {
    if (a.kind == AtomKind::Break) return 0;
    if (a.kind == AtomKind::Sprite) {
      glm::vec2 s = a.sprite->pixelSize;
      // The picture is one em high and keeps its proportions: 64 by 32 pixels at an em of 1 takes
      // 2 + 0.3 = 2.3.
      return s.y > 0 ? size * a.run.scale * (s.x / s.y + 2 * kSpriteSideRoom) : 0;
    }
    const FontGlyph* g = font.Find(a.code);
    // LayoutText makes the same substitution when placing, so the measured width belongs to the
    // glyph that is shown.
    if (!g) g = font.Find('?');
    float advance = g ? g->advance * PixelScale(a.run) : 0;
    if (a.run.bold) advance += kBoldWidening * size * a.run.scale;
    return advance;
  }
  float LineHeight(float scale, float spacing) const { return font.lineHeight / font.size * size * scale * spacing; }
};

// A half-open range of atoms. A Break lies between two lines and belongs to neither.
struct Line {
  size_t begin, end;  // atoms
  float width = 0;
  float scale = 1;          // the largest size in the line
  bool splitsWord = false;  // it ends inside a word too wide for the line
};

// Greedy breaking at spaces; a word wider than the line breaks between its letters.
std::vector<Line> BreakLines(const std::vector<Atom>& atoms, const Metrics& m, float maxWidth) {
  std::vector<Line> lines;
  Line line{0, 0};
  float width = 0;
  auto finish = [&](size_t end) {
    line.end = end;
    // Trailing spaces take no room.
    float w = 0, trailing = 0;
    for (size_t k = line.begin; k < end; ++k) {
      float a = m.Advance(atoms[k]);
      // A space's width is held back until something other than a space follows. "a b" counts its
      // space, "ab " does not.
      if (atoms[k].kind == AtomKind::Space) {
        trailing += a;
      } else {
        w += trailing + a;
        trailing = 0;
      }
    }
    line.width = w;
    line.scale = 0;
    for (size_t k = line.begin; k < end; ++k) line.scale = std::max(line.scale, atoms[k].run.scale);
    // A line without atoms, such as one between two breaks, takes scale 1 and so still has height.
    if (line.scale == 0) line.scale = end > line.begin ? atoms[line.begin].run.scale : 1;
    lines.push_back(line);
  };
  size_t k = 0;
  while (k < atoms.size()) {
    const Atom& a = atoms[k];
    if (a.kind == AtomKind::Break) {
      finish(k);
      line = {k + 1, 0};
      width = 0;
      ++k;
      continue;
    }
    if (a.kind == AtomKind::Space) {
      // A space never starts a new line itself. The test is made at the next word, so the spaces
      // before a wrap stay at the end of the old line.
      width += m.Advance(a);
      ++k;
      continue;
    }
    // A word: letters and sprites up to the next space or break.
    size_t end = k;
    float wordWidth = 0;
    while (end < atoms.size() && (atoms[end].kind == AtomKind::Letter || atoms[end].kind == AtomKind::Sprite))
      wordWidth += m.Advance(atoms[end++]);
    // With a limit of 10, a width of 6 and a word of 5, the word moves to a new line. Testing k
    // against line.begin prevents an empty line when the word already stands first.
    if (maxWidth > 0 && width + wordWidth > maxWidth && k > line.begin) {
      finish(k);
      line = {k, 0};
      width = 0;
    }
    if (maxWidth > 0 && wordWidth > maxWidth) {
      for (; k < end; ++k) {
        float a = m.Advance(atoms[k]);
        // Each line takes at least one atom even if that atom is wider than the limit, so the loop
        // always advances. Seven letters of width 1 in a limit of 3 give lines of 3, 3 and 1, the
        // first two marked splitsWord.
        if (width + a > maxWidth && k > line.begin) {
          line.splitsWord = true;
          finish(k);
          // A fresh Line also clears splitsWord, which must not carry over to the next piece.
          line = {k, 0};
          width = 0;
        }
        width += a;
      }
      // The width already holds the last piece, so the next word can follow it on the same line;
      // going on to the code below would count the word twice.
      continue;
    }
    width += wordWidth;
    k = end;
  }
  // Runs even with no atoms, so there is always at least one line.
  finish(atoms.size());
  return lines;
}

float TotalHeight(const std::vector<Line>& lines, const Metrics& m, float spacing) {
  float h = 0;
  for (const Line& l : lines) h += m.LineHeight(l.scale, spacing);
  return h;
}

// A word cut between its letters does not fit: a smaller size that keeps it whole is better.
bool Fits(const std::vector<Line>& lines, const Metrics& m, const TextStyle& style) {
  // The width is tested with wrapping off too, which lets unwrapped text shrink to its box. A side
  // of zero is not tested, and the small factor leaves room for rounding in the sums.
  if (style.box.x > 0)
    for (const Line& l : lines)
      if (l.width > style.box.x * 1.0001f || l.splitsWord) return false;
  return style.box.y <= 0 || TotalHeight(lines, m, style.lineSpacing) <= style.box.y * 1.0001f;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t b = byte(i);
    int extra = b < 0x80 ? 0 : (b & 0xe0) == 0xc0 ? 1 : (b & 0xf0) == 0xe0 ? 2 : (b & 0xf8) == 0xf0 ? 3 : -1;
    // A sequence cut off by the end of the text is refused before its missing bytes are read. For
    // a single byte, extra is 0 and the second test cannot be true.
    if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
      out += kReplacement;
      ++i;
      continue;
    }
    // Keeps the lead byte's payload: five, four or three bits for one, two or three further bytes.
    uint32_t c = extra == 0 ? b : b & (0x3f >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if ((byte(i + k) & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      c = c << 6 | (byte(i + k) & 0x3f);
    }
    out += ok ? c : kReplacement;
    // After a broken sequence only the lead byte is skipped, so 0xc3 followed by 'a' reads as
    // U+FFFD and then 'a'.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

std::string PlainText(std::string_view richText) {
  std::string plain;
  TextSpriteLookup none;
  Parser(Color{}, none).Parse(richText, plain);
  return plain;
}

TextLayout LayoutText(std::string_view richText, const FontData& font, const TextStyle& style,
                      const TextSpriteLookup& sprites) {
  TextLayout layout;
  std::vector<Atom> atoms = Parser(style.color, sprites).Parse(richText, layout.plain);
  // Numbers are given before any line is broken, so they do not depend on the wrapping or the
  // size.
  for (Atom& a : atoms)
    if (a.kind != AtomKind::Break) a.index = layout.characterCount++;

  // A width of 0 turns wrapping off in BreakLines; explicit breaks still apply.
  float wrapWidth = style.wrap ? style.box.x : 0;
  Metrics m{font, style.size};
  std::vector<Line> lines = BreakLines(atoms, m, wrapWidth);
  if (style.shrinkToFit && !Fits(lines, m, style)) {
    // The largest size that fits, by halving the range between the smallest and the asked-for size.
    float lo = style.minSize, hi = style.size;
    // The smallest size is the fallback: if no trial fits, its lines are used and `fits` ends up
    // false.
    Metrics small{font, lo};
    std::vector<Line> best = BreakLines(atoms, small, wrapWidth);
    for (int step = 0; step < kShrinkSteps; ++step) {
      float mid = (lo + hi) / 2;
      Metrics trial{font, mid};
      std::vector<Line> tried = BreakLines(atoms, trial, wrapWidth);
      if (Fits(tried, trial, style)) {
        // The size and its lines must change together, since lines broken at one size do not suit
        // another.
        lo = mid;
        best = std::move(tried);
      } else {
        hi = mid;
      }
    }
    m.size = lo;
    lines = std::move(best);
  }
  layout.size = m.size;
  layout.fits = Fits(lines, m, style);

  float height = TotalHeight(lines, m, style.lineSpacing);
  float top = 0;
  // For a box 4 high and text 1 high, top becomes 2, 0.5 or -1.
  switch (style.verticalAlign) {
    case TextVerticalAlign::Top: top = style.box.y / 2; break;
    case TextVerticalAlign::Middle: top = height / 2; break;
    case TextVerticalAlign::Bottom: top = -style.box.y / 2 + height; break;
  }
  const FontGlyph* underscore = font.Find('_');
  glm::vec2 page(font.width, font.height);
  float y = top;
  for (const Line& line : lines) {
    float lineHeight = m.LineHeight(line.scale, style.lineSpacing);
    // Each line's top is where the one above ends; its letters stand on the ascent below it.
    float baseline = y - font.ascent / font.size * m.size * line.scale;
    float x = 0;
    // With a box of zero width, Left starts at the origin and Right ends there.
    switch (style.align) {
      case TextAlign::Left: x = -style.box.x / 2; break;
      case TextAlign::Center: x = -line.width / 2; break;
      case TextAlign::Right: x = style.box.x / 2 - line.width; break;
    }
    // Reset for each line, so an underline never runs on from one line to the next.
    PlacedUnderline* open = nullptr;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Atom& a = atoms[k];
      float advance = m.Advance(a);
      float scale = m.PixelScale(a.run);
      if (a.kind == AtomKind::Sprite) {
        float h = m.size * a.run.scale;
        // Sits on the baseline and reaches the letters' height.
        float room = kSpriteSideRoom * h;
        glm::vec2 min(x + room, baseline - std::abs(font.descent) / font.size * h * 0.5f);
        layout.glyphs.push_back({min, min + glm::vec2(advance - 2 * room, h), a.sprite->uvMin, a.sprite->uvMax, Color{},
                                 false, a.sprite, a.index});
      } else if (a.kind == AtomKind::Letter) {
        const FontGlyph* g = font.Find(a.code);
        if (!g) g = font.Find('?');
        // A glyph with no width adds no quad but still advances x below.
        if (g && g->w > 0) {
          // A glyph's top is measured up from the baseline, so top 30 with height 40 puts its
          // lower edge 10 font pixels below it.
          glm::vec2 min(x + g->left * scale, baseline + (g->top - static_cast<float>(g->h)) * scale);
          glm::vec2 max = min + glm::vec2(g->w, g->h) * scale;
          layout.glyphs.push_back({min, max, glm::vec2(g->x, g->y) / page, glm::vec2(g->x + g->w, g->y + g->h) / page,
                                   a.run.color, a.run.bold, nullptr, a.index});
        }
      }
      if (a.run.underline && underscore && underscore->w > 0 && a.kind != AtomKind::Break) {
        float uScale = scale;
        // Neighbouring underlined atoms of one colour, spaces included, share a single quad; a new
        // colour starts another.
        if (!open || open->color != a.run.color) {
          float bottom = baseline + (underscore->top - static_cast<float>(underscore->h)) * uScale;
          // Uses the middle tenth of the underscore, so that stretching does not draw out its
          // ends.
          float u0 = (underscore->x + underscore->w * 0.45f) / page.x,
                u1 = (underscore->x + underscore->w * 0.55f) / page.x;
          layout.underlines.push_back({{x, bottom},
                                       {x, bottom + underscore->h * uScale},
                                       {u0, underscore->y / page.y},
                                       {u1, (underscore->y + underscore->h) / page.y},
                                       a.run.color,
                                       a.index});
          // Another push_back may move the vector's elements, so this pointer is replaced right
          // after each one.
          open = &layout.underlines.back();
        }
        open->max.x = x + advance;
      } else {
        open = nullptr;
      }
      x += advance;
    }
    y -= lineHeight;
  }
  if (!layout.glyphs.empty()) {
    // Starts from the first glyph, since starting from zero would stretch the bounds to the
    // origin.
    layout.min = layout.glyphs.front().min;
    layout.max = layout.glyphs.front().max;
    for (const PlacedGlyph& g : layout.glyphs) {
      layout.min = glm::min(layout.min, g.min);
      layout.max = glm::max(layout.max, g.max);
    }
  }
  return layout;
}

}  // namespace ambrel
