// Recording a frame's canvas calls as draw operations (draw_ops.h).
#include "web/draw_ops.h"

#include "platform/text_encoding.h"
#include "web/json_text.h"

namespace {

DrawRecording& recording(void* target) { return *static_cast<DrawRecording*>(target); }

void add(void* target, const std::string& op) {
  std::string& items = recording(target).items;
  if (!items.empty()) items += ',';
  items += op;
}

void recordBegin(void* target, uint32_t color) {
  add(target, "[" + std::to_string(DrawOpBegin) + "," + std::to_string(color) + "]");
}

void recordVertices(void* target, PrimitiveKind kind, const ScreenVertex* v, int vertexCount, int primitiveCount) {
  std::string op = "[" + std::to_string(DrawOpVertices) + "," + std::to_string(static_cast<int>(kind)) + "," +
                   std::to_string(primitiveCount) + ",[";
  for (int i = 0; i < vertexCount; ++i) {
    if (i) op += ',';
    op += jsonNumber(v[i].x) + "," + jsonNumber(v[i].y) + "," + std::to_string(v[i].color);
  }
  add(target, op + "]]");
}

void recordLabel(void* target, const std::wstring& text, const LabelRect& r, bool smallFont, uint32_t color) {
  add(target, "[" + std::to_string(DrawOpLabel) + "," + jsonString(wideToUtf8(text)) + "," + std::to_string(r.left) +
                  "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + "," +
                  (smallFont ? "1" : "0") + "," + std::to_string(color) + "]");
}

void recordPresent(void* target) { add(target, "[" + std::to_string(DrawOpPresent) + "]"); }

}  // namespace

Canvas recordingCanvas(DrawRecording& recording) {
  Canvas canvas;
  canvas.target = &recording;
  canvas.beginFrame = recordBegin;
  canvas.drawVertices = recordVertices;
  canvas.drawLabel = recordLabel;
  canvas.present = recordPresent;
  return canvas;
}

std::string drawOpsJson(const DrawRecording& recording) { return "[" + recording.items + "]"; }
