// Draws a frame recorded as the draw operations of src/web/draw_ops.h on a canvas's 2D
// context, as the program's window draws it: the one painter of every page that shows
// Keyvista's frames (the layout editor among them). Fonts are made from the settings' font
// entries as the window makes them.
//   var fonts = KeyvistaPainter.makeFonts({large: {name, height, width}, small: {...}});
//   KeyvistaPainter.paint(context, ops, fonts);
var KeyvistaPainter = (function () {
  "use strict";

  // The operations, by their first number (DrawOp of draw_ops.h).
  var BEGIN = 0, VERTICES = 1, LABEL = 2;
  // The primitive kinds of a VERTICES operation (PrimitiveKind of render/canvas.h).
  var TRIANGLE_STRIP = 0, TRIANGLE_LIST = 1, LINE_STRIP = 2;

  var measureContext = document.createElement("canvas").getContext("2d");

  // ---- fonts, as the window makes them ------------------------------------------------------

  // As GDI makes the window's fonts: a positive size is the height of the character cell and
  // the em is that height over the font's cell per em, rounded to whole pixels; a negative
  // size is the em itself; a width other than 0 is the average character width.
  function makeFont(setting) {
    var family = '"' + setting.name.replace(/"/g, "") + '", Arial, sans-serif';
    // Browsers give the font's extents in whole pixels: taken at 1000 px they are exact enough.
    measureContext.font = "1000px " + family;
    var m = measureContext.measureText("Hg");
    var ascentPerEm = (m.fontBoundingBoxAscent || 905) / 1000, descentPerEm = (m.fontBoundingBoxDescent || 212) / 1000;
    var em = setting.height > 0 ? Math.round(setting.height / (ascentPerEm + descentPerEm))
      : setting.height < 0 ? -setting.height : 16;
    em = Math.max(1, em);
    var css = em + "px " + family;
    measureContext.font = css;
    var xScale = 1;
    if (setting.width !== 0) {
      var letters = 0;
      Array.from("abcdefghijklmnopqrstuvwxyz").forEach(function (c) {
        letters += Math.round(measureContext.measureText(c).width);
      });
      if (letters > 0) xScale = Math.abs(setting.width) / (letters / 26);
    }
    return { css: css, xScale: xScale, ascent: Math.round(em * ascentPerEm), descent: Math.round(em * descentPerEm) };
  }

  function makeFonts(settingFonts) {
    return { large: makeFont(settingFonts.large), small: makeFont(settingFonts.small) };
  }

  // A label line as GDI lays it out: each character's advance rounded to whole pixels, no
  // kerning. Each glyph's pen position, the advance, and the box the ink covers (from the
  // line's start and the baseline, downwards).
  function layOutLabel(fonts, text, small) {
    var font = small ? fonts.small : fonts.large;
    measureContext.font = font.css;
    var line = { pens: [], chars: Array.from(text), advance: 0, ink: false, left: 0, right: 0, top: 0, bottom: 0 };
    line.chars.forEach(function (c) {
      var m = measureContext.measureText(c);
      line.pens.push(line.advance);
      var left = line.advance - m.actualBoundingBoxLeft * font.xScale;
      var right = line.advance + m.actualBoundingBoxRight * font.xScale;
      var top = -m.actualBoundingBoxAscent, bottom = m.actualBoundingBoxDescent;
      if (right > left && bottom > top) {
        if (!line.ink) {
          line.left = left; line.right = right; line.top = top; line.bottom = bottom; line.ink = true;
        } else {
          line.left = Math.min(line.left, left); line.right = Math.max(line.right, right);
          line.top = Math.min(line.top, top); line.bottom = Math.max(line.bottom, bottom);
        }
      }
      line.advance += Math.round(m.width * font.xScale);
    });
    return line;
  }

  // What the layout checker measures a label by (LabelInk of layout/layout_check.h, in its
  // order): [advance, cell height, ascent, has ink, ink left, right, top, bottom].
  function measureLabel(fonts, text, small) {
    var font = small ? fonts.small : fonts.large;
    var line = layOutLabel(fonts, text, small);
    return [line.advance, font.ascent + font.descent, font.ascent, line.ink ? 1 : 0,
            line.left, line.right, line.top, line.bottom];
  }

  // ---- the operations -------------------------------------------------------------------

  function colour(argb) {
    return "rgb(" + ((argb >>> 16) & 255) + "," + ((argb >>> 8) & 255) + "," + (argb & 255) + ")";
  }

  // One colour per triangle: the mean of its corners (the speed wedge is the only blend).
  function triangle(context, v, a, b, c) {
    var r = 0, g = 0, bl = 0;
    [a, b, c].forEach(function (i) {
      var col = v[3 * i + 2];
      r += (col >>> 16) & 255; g += (col >>> 8) & 255; bl += col & 255;
    });
    context.fillStyle = "rgb(" + Math.round(r / 3) + "," + Math.round(g / 3) + "," + Math.round(bl / 3) + ")";
    context.beginPath();
    context.moveTo(v[3 * a], v[3 * a + 1]);
    context.lineTo(v[3 * b], v[3 * b + 1]);
    context.lineTo(v[3 * c], v[3 * c + 1]);
    context.closePath();
    context.fill();
  }

  // Two triangles of one colour that make an upright rectangle (a key's face) are filled as
  // one, on the pixels whose centres lie inside it, as Direct3D fills them: no seam, no blur.
  function rectangle(context, v, first) {
    var p = function (k) { return v[3 * (first + k)]; }, q = function (k) { return v[3 * (first + k) + 1]; };
    var c = v[3 * first + 2];
    for (var k = 1; k < 6; k++) if (v[3 * (first + k) + 2] !== c) return false;
    var l = p(0), t = q(0), r = p(1), b = q(2);
    if (!(q(1) === t && p(2) === r && p(3) === r && q(3) === b && p(4) === l && q(4) === b && p(5) === l && q(5) === t))
      return false;
    var x0 = Math.ceil(Math.min(l, r) - 0.5), x1 = Math.ceil(Math.max(l, r) - 0.5);
    var y0 = Math.ceil(Math.min(t, b) - 0.5), y1 = Math.ceil(Math.max(t, b) - 0.5);
    context.fillStyle = colour(c);
    context.fillRect(x0, y0, x1 - x0, y1 - y0);
    return true;
  }

  function paint(context, ops, fonts) {
    var canvas = context.canvas;
    ops.forEach(function (op) {
      if (op[0] === BEGIN) {
        context.fillStyle = colour(op[1]);
        context.fillRect(0, 0, canvas.width, canvas.height);
      } else if (op[0] === VERTICES) {
        var kind = op[1], count = op[2], v = op[3], n = v.length / 3, i;
        if (kind === TRIANGLE_STRIP) for (i = 0; i < count && i + 2 < n; i++) triangle(context, v, i, i + 1, i + 2);
        if (kind === TRIANGLE_LIST) {
          for (i = 0; i < count && 3 * i + 2 < n; i++) {
            if (i + 1 < count && 3 * i + 5 < n && rectangle(context, v, 3 * i)) { i++; continue; }
            triangle(context, v, 3 * i, 3 * i + 1, 3 * i + 2);
          }
        }
        if (kind === LINE_STRIP) {
          context.lineWidth = 1;
          for (i = 0; i < count && i + 1 < n; i++) {
            context.strokeStyle = colour(v[3 * i + 2]);
            context.beginPath();
            context.moveTo(v[3 * i] + 0.5, v[3 * i + 1] + 0.5);
            context.lineTo(v[3 * i + 3] + 0.5, v[3 * i + 4] + 0.5);
            context.stroke();
          }
        }
      } else if (op[0] === LABEL) {
        var text = op[1], l = op[2], t = op[3], r = op[4], b = op[5], font = op[6] ? fonts.small : fonts.large;
        var line = layOutLabel(fonts, text, op[6]);
        // Centred both ways in whole pixels, as the window's text layout places it.
        var x = l + Math.trunc(((r - l) - line.advance) / 2);
        var baseline = t + Math.trunc(((b - t) - (font.ascent + font.descent)) / 2) + font.ascent;
        context.save();
        context.beginPath();
        context.rect(l, t, r - l, b - t);
        context.clip();
        context.font = font.css;
        context.fillStyle = colour(op[7]);
        context.textBaseline = "alphabetic";
        context.textAlign = "left";
        line.chars.forEach(function (c, i) {
          context.save();
          context.translate(x + line.pens[i], baseline);
          context.scale(font.xScale, 1);
          context.fillText(c, 0, 0);
          context.restore();
        });
        context.restore();
      }
    });
  }

  return { makeFonts: makeFonts, measureLabel: measureLabel, paint: paint };
})();
