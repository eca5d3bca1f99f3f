// Drawing a layout into a PNG: the program's parser and frame on a Cairo image surface, at
// the requested scale, with the requested keys held.
#include "png_render.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cairo_canvas.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/frame.h"
#include "render/frame_capture.h"

bool renderLayout(const RenderRequest& request, const ConfigStore& store, std::string& error) {
  std::unique_ptr<KeyboardLayout> layout = parseLayoutFile(request.layoutPath, true);
  if (!layout) {
    error = "the layout does not parse; kblint check tells where and why";
    return false;
  }
  const double w = std::ceil(std::max(1, layout->width) * request.scale);
  const double h = std::ceil(std::max(1, layout->height) * request.scale);
  if (w > maxPictureSide || h > maxPictureSide) {
    error = "the picture would be larger than " + std::to_string(static_cast<int>(maxPictureSide)) +
            " pixels on a side";
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
  CairoTarget target;
  target.cr = cairo_create(surface);
  // Direct3D draws the shapes without smoothing.
  cairo_set_antialias(target.cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(target.cr, CAIRO_LINE_CAP_BUTT);
  cairo_scale(target.cr, request.scale, request.scale);
  target.fonts = loadLabelFonts(store);

  auto input = std::make_unique<InputState>();
  for (int32_t code : request.held) addPressedCode(*input, code);
  const LayoutDrawing drawing = prepareLayoutDrawing(*layout);
  CaptureWindow window;
  window.capsLockOn = request.capsLock;
  FrameState frame =
      captureFrameState(drawing, heldNow(*input), *input, readLiveSettings(store), readFrameFonts(store), window);
  frame.shiftDown = request.shift;  // shifted labels as asked, whether or not a Shift key is held

  composeFrame(cairoCanvas(target), drawing, frame);

  cairo_surface_flush(surface);
  cairo_status_t status = cairo_surface_write_to_png(surface, request.outputPath.c_str());
  target.fonts = LabelFonts{};
  cairo_destroy(target.cr);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot write ") + request.outputPath + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}
