// A Canvas that keeps every call, so tests can check what a frame drew and in what order.
#pragma once
#include <string>
#include <vector>

#include "render/canvas.h"

// Each callback installed here turns its arguments into one DrawCall and appends it to a shared
// list, so list order is draw order. Fields that a kind does not set keep their defaults. The list
// grows across frames until a test clears it.
struct DrawCall {
  // The order matters: callKinds indexes "BVLP" with these values, so Label (2) gives L.
  enum Kind { Begin, Vertices, Label, Present };
  Kind kind = Begin;
  uint32_t color = 0;  // the clear colour of Begin, the colour of a Label
  PrimitiveKind primitive = PrimitiveKind::TriangleStrip;
  int primitiveCount = 0;
  std::vector<ScreenVertex> vertices;
  std::wstring text;
  LabelRect rect{};
  bool smallFont = false;
};

struct RecordingCanvas {
  std::vector<DrawCall> calls;

  // The Canvas holds a bare pointer to this recorder, which must outlive it and stay at the same
  // address.
  Canvas canvas() {
    Canvas c;
    c.target = this;
    c.beginFrame = [](void* target, uint32_t clearColor) {
      DrawCall call;
      call.color = clearColor;
      self(target).calls.push_back(call);
    };
    c.drawVertices = [](void* target, PrimitiveKind kind, const ScreenVertex* vertices, int vertexCount,
                        int primitiveCount) {
      DrawCall call;
      call.kind = DrawCall::Vertices;
      call.primitive = kind;
      call.primitiveCount = primitiveCount;
      // Copied, so the record stays valid after the caller reuses or frees its array.
      call.vertices.assign(vertices, vertices + vertexCount);
      self(target).calls.push_back(call);
    };
    c.drawLabel = [](void* target, const std::wstring& text, const LabelRect& rect, bool smallFont, uint32_t color) {
      DrawCall call;
      call.kind = DrawCall::Label;
      call.text = text;
      call.rect = rect;
      call.smallFont = smallFont;
      call.color = color;
      self(target).calls.push_back(call);
    };
    c.present = [](void* target) {
      DrawCall call;
      call.kind = DrawCall::Present;
      self(target).calls.push_back(call);
    };
    return c;
  }

  // Returns copies in draw order, which survive a later clear of calls.
  std::vector<DrawCall> ofKind(DrawCall::Kind kind) const {
    std::vector<DrawCall> found;
    for (const DrawCall& call : calls)
      if (call.kind == kind) found.push_back(call);
    return found;
  }

 private:
  static RecordingCanvas& self(void* target) { return *static_cast<RecordingCanvas*>(target); }
};
