// The recorded draw operations that pages paint with src/web/painter.js: each canvas call
// becomes one operation of the documented form, in call order.
#include <gtest/gtest.h>

#include "render/canvas.h"
#include "web/draw_ops.h"

TEST(DrawOps, EachCanvasCallIsOneOperationInOrder) {
  DrawRecording recording;
  const Canvas canvas = recordingCanvas(recording);
  canvas.beginFrame(canvas.target, 0xFF000066u);
  const ScreenVertex v[3] = {screenVertex(1.5f, 2, 0xFFFF0000u), screenVertex(3, 4, 0xFFFF0000u),
                             screenVertex(5.25f, -6, 0xFF00FF00u)};
  // A shape is written as [1, kind, primitive count, [x, y, colour, ...]]; z and rhw are left out,
  // and colours are unsigned decimals, so 0xFFFF0000 reads 4294901760.
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleList, v, 3, 1);
  canvas.drawVertices(canvas.target, PrimitiveKind::LineStrip, v, 2, 1);
  // The quote and the backslash need a JSON escape, while U+00E9 and U+2191 go out as their UTF-8
  // bytes, C3 A9 and E2 86 91.
  canvas.drawLabel(canvas.target, L"a\"b\\\u00e9\u2191", LabelRect{1, 2, 30, 40}, true, 0xFFFFFFFFu);
  canvas.drawLabel(canvas.target, L"B", LabelRect{-5, 0, 7, 8}, false, 0x80102030u);
  canvas.present(canvas.target);
  // The text is compared exactly, so number format counts too: a y of 2.0 is written as 2.
  EXPECT_EQ(drawOpsJson(recording),
            "[[0,4278190182],"
            "[1,1,1,[1.5,2,4294901760,3,4,4294901760,5.25,-6,4278255360]],"
            "[1,2,1,[1.5,2,4294901760,3,4,4294901760]],"
            "[2,\"a\\\"b\\\\\xC3\xA9\xE2\x86\x91\",1,2,30,40,1,4294967295],"
            "[2,\"B\",-5,0,7,8,0,2148540464],"
            "[3]]");
  EXPECT_EQ(drawOpsJson(DrawRecording{}), "[]");
}
