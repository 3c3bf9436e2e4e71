/*
 * Parses the SVG with librsvg, draws it through Cairo onto an image surface of the asked size, and
 * copies the pixels into an Image channel by channel. The library objects are held by unique_ptr
 * with deleters of their own, so a throw on the way still releases them.
 */
#include "svg_render.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

#include "build_error.h"

namespace ambrel::content {
namespace {

struct HandleFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes over the error and frees it, so call it once per error; null gives the general text.
std::string Message(GError* error) {
  std::string text = error && error->message ? error->message : "cannot be drawn";
  if (error) g_error_free(error);
  return text;
}

}  // namespace

Image RenderSvg(std::string_view svg, int width, int height, const std::string& where) {
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, HandleFree> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) throw BuildError(where + ": not a drawable SVG: " + Message(error));
  rsvg_handle_set_dpi(handle.get(), 96);
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw BuildError(where + ": no memory for a picture of that size");
  {
    // The context is released at the end of this block, before the pixels are read.
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
      throw BuildError(where + ": not a drawable SVG: " + Message(error));
  }
  // Cairo requires a flush before the surface's memory is read directly.
  cairo_surface_flush(surface.get());
  // Cairo keeps premultiplied pixels as native 32-bit ARGB words; the pages want bytes R, G, B, A.
  Image image(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Rows are `stride` bytes apart, which can be more than width * 4.
    auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Half-opaque red is the word 0x80800000 and comes out as the bytes 128, 0, 0, 128.
      uint32_t argb = row[x];
      uint8_t* out = image.At(x, y);
      out[0] = uint8_t(argb >> 16);
      out[1] = uint8_t(argb >> 8);
      out[2] = uint8_t(argb);
      out[3] = uint8_t(argb >> 24);
    }
  }
  return image;
}

}  // namespace ambrel::content
