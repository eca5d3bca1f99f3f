// The layout editor page: a view of the engine's document (the program's own records,
// parser, checker and frame, compiled to WebAssembly) with the means to change it.
(function () {
  "use strict";

  var engine = null;
  var doc = null;          // the engine's document as the page last read it
  var check = { passed: true, findings: [] };
  var openedFindings = null;  // findings of a file that could not be opened, shown until the next change
  var selected = -1;
  var waitingForKey = false;
  var fonts = null;
  var picture = document.getElementById("picture");
  var context = picture.getContext("2d");
  var firstPictureShown = false;

  function $(id) { return document.getElementById(id); }

  function notice(text, bad) {
    var n = $("notice");
    n.textContent = text;
    n.className = bad ? "bad" : "";
  }

  // ---- calling the engine ----------------------------------------------------------------

  function call(name, types, args) {
    return engine.ccall(name, types.ret, types.args, args);
  }

  function withBytes(bytes, use) {
    var pointer = engine._malloc(Math.max(1, bytes.length));
    engine.HEAPU8.set(bytes, pointer);
    try { return use(pointer, bytes.length); } finally { engine._free(pointer); }
  }

  function withText(text, use) {
    var size = engine.lengthBytesUTF8(text) + 1;
    var pointer = engine._malloc(size);
    engine.stringToUTF8(text, pointer, size);
    try { return use(pointer); } finally { engine._free(pointer); }
  }

  function json(pointer) { return JSON.parse(engine.UTF8ToString(pointer)); }

  function fileBytes() {
    var pointer = engine._kv_text();
    var size = engine._kv_text_size();
    return engine.HEAPU8.slice(pointer, pointer + size);
  }

  function latin1Bytes(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xFF;
    return bytes;
  }

  // ---- fonts and the picture: the shared painter (src/web/painter.js) ---------------------

  function useFonts(settingFonts) { fonts = KeyvistaPainter.makeFonts(settingFonts); }

  // What the checker measures: [advance, cell height, ascent, has ink, left, right, top, bottom].
  function measureLabel(text, small) { return KeyvistaPainter.measureLabel(fonts, text, small); }

  // The key's area as the checker judges it (the engine's keyArea).
  function keyBox(k) {
    return { l: k.box[0], t: k.box[1], r: k.box[2], b: k.box[3] };
  }

  function hatch(box, style) {
    context.save();
    context.beginPath();
    context.rect(box.l, box.t, box.r - box.l, box.b - box.t);
    context.clip();
    context.strokeStyle = style;
    context.lineWidth = 2;
    context.beginPath();
    for (var d = -(box.b - box.t); d < box.r - box.l; d += 8) {
      context.moveTo(box.l + d, box.b);
      context.lineTo(box.l + d + (box.b - box.t), box.t);
    }
    context.stroke();
    context.restore();
  }

  function frameBox(box, style, dash) {
    context.save();
    context.strokeStyle = style;
    context.lineWidth = 2;
    context.setLineDash(dash || []);
    context.strokeRect(box.l - 1, box.t - 1, box.r - box.l + 2, box.b - box.t + 2);
    context.restore();
  }

  // The warnings the picture can show: overlaps hatched red, keys under the window frame
  // or off the canvas outlined orange, labels wider than their key underlined violet.
  function drawFindings() {
    var frameBand = false;
    check.findings.forEach(function (f) {
      if (f.key < 0 || !doc.keys[f.key]) return;
      var box = keyBox(doc.keys[f.key]);
      if (f.kind === "overlap" && f.other >= 0 && doc.keys[f.other]) {
        var o = keyBox(doc.keys[f.other]);
        hatch({ l: Math.max(box.l, o.l), t: Math.max(box.t, o.t), r: Math.min(box.r, o.r), b: Math.min(box.b, o.b) },
              "rgba(220,0,0,0.8)");
      } else if (f.kind === "edge") {
        frameBox(box, "rgba(255,140,0,0.95)");
        frameBand = true;
      } else if (f.kind === "fit") {
        frameBox(box, "rgba(150,0,200,0.9)", [4, 3]);
      }
    });
    if (frameBand) {
      var room = doc.frameRoom;
      context.fillStyle = "rgba(255,140,0,0.18)";
      context.fillRect(doc.width - room.right, 0, room.right, doc.height);
      context.fillRect(0, doc.height - room.bottom, doc.width - room.right, room.bottom);
    }
  }

  var handleSize = 7;

  function handlesOf(k) {
    var b = keyBox(k);
    return [{ x: b.l, y: b.t, sx: -1, sy: -1 }, { x: b.r, y: b.t, sx: 1, sy: -1 },
            { x: b.l, y: b.b, sx: -1, sy: 1 }, { x: b.r, y: b.b, sx: 1, sy: 1 }];
  }

  function drawSelection() {
    if (selected < 0 || !doc.keys[selected]) return;
    var k = doc.keys[selected];
    frameBox(keyBox(k), "#06c", [5, 3]);
    context.fillStyle = "#06c";
    handlesOf(k).forEach(function (h) {
      context.fillRect(h.x - handleSize / 2, h.y - handleSize / 2, handleSize, handleSize);
    });
  }

  function paint() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, doc.width), h = Math.max(1, doc.height);
    if (picture.width !== Math.round(w * ratio) || picture.height !== Math.round(h * ratio)) {
      picture.width = Math.round(w * ratio);
      picture.height = Math.round(h * ratio);
      picture.style.width = w + "px";
      picture.style.height = h + "px";
    }
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    var heldCode = $("show-held").checked && selected >= 0 && doc.keys[selected] ? doc.keys[selected].code : -1;
    var ops = json(call("kv_frame", { ret: "number", args: ["number", "number", "number"] },
                        [$("shift").checked ? 1 : 0, $("caps").checked ? 1 : 0, heldCode]));
    KeyvistaPainter.paint(context, ops, fonts);
    drawFindings();
    drawSelection();
    if (!firstPictureShown) {
      firstPictureShown = true;
      document.body.setAttribute("data-first-picture-ms", performance.now().toFixed(1));
    }
  }

  // ---- the panels -----------------------------------------------------------------------

  function describeField(f) {
    return ["", "tag", "code", "left", "top", "width", "height", "label", "shifted label", "Caps Lock flag",
            "small-font flag"][f.field] || "";
  }

  function listFindings(list, findings, withOk) {
    list.textContent = "";
    findings.forEach(function (f) {
      var li = document.createElement("li");
      li.className = f.error ? "error" : "warning";
      var field = describeField(f);
      li.textContent = f.text + (field ? " [" + field + "]" : "");
      li.addEventListener("click", function () {
        if (typeof f.key === "number" && f.key >= 0) select(f.key);
      });
      list.appendChild(li);
    });
    if (withOk && findings.length === 0) {
      var ok = document.createElement("li");
      ok.className = "ok";
      ok.textContent = doc.fileName + ": ok";
      list.appendChild(ok);
    }
  }

  function codeName(code) {
    var name = codeNames[code];
    return name ? name : "nothing reports this code";
  }

  function showKey() {
    var k = selected >= 0 ? doc.keys[selected] : null;
    $("key-panel").disabled = !k;
    $("key-number").textContent = k ? (selected + 1) + " of " + doc.keys.length + " (line " + k.line + ")" : "";
    if (!k) return;
    var active = document.activeElement;
    function set(id, value) { if ($(id) !== active) $(id).value = value; }
    set("key-code", k.code);
    $("key-code-name").textContent = codeName(k.code);
    set("key-x", k.x); set("key-y", k.y); set("key-w", k.w); set("key-h", k.h);
    set("key-label", k.label); set("key-shifted", k.shifted);
    $("key-label-token").textContent = k.labelToken;
    $("key-shifted-token").textContent = k.shiftedToken;
    $("key-caps").checked = k.caps;
    $("key-small").checked = k.small;
    $("code-list").value = String(k.code);
    if ($("code-list").value !== String(k.code)) $("code-list").value = "";
  }

  function showLayout() {
    var active = document.activeElement;
    if ($("canvas-width") !== active) $("canvas-width").value = doc.width;
    if ($("canvas-height") !== active) $("canvas-height").value = doc.height;
    if ($("category") !== active) $("category").value = doc.category;
    if ($("file-name") !== active) $("file-name").value = doc.fileName;
    $("key-count").textContent = doc.keys.length + " keys";
  }

  // After every change: read the document back, check it, draw it.
  function refresh() {
    doc = json(engine._kv_document());
    if (selected >= doc.keys.length) selected = doc.keys.length - 1;
    check = json(engine._kv_check());
    listFindings($("findings"), openedFindings || check.findings, !openedFindings);
    showLayout();
    showKey();
    paint();
  }

  function changed() {
    openedFindings = null;
    refresh();
  }

  function select(index) {
    selected = index;
    refresh();
  }

  // ---- opening --------------------------------------------------------------------------

  function openLayoutBytes(bytes, name) {
    var report = withBytes(bytes, function (pointer, length) {
      return withText(name, function (namePointer) {
        return json(call("kv_open", { ret: "number", args: ["number", "number", "number"] },
                         [pointer, length, namePointer]));
      });
    });
    if (!report.passed) {
      openedFindings = report.findings;
      notice(name + " cannot be opened: Keyvista does not read it (see Check).", true);
      refresh();
      return;
    }
    openedFindings = null;
    selected = -1;
    if (report.canonical) {
      notice("Opened " + name + ".");
    } else {
      var count = json(engine._kv_document()).keys.length;
      notice("Opened " + name + ". It is not written in the canonical form (from line " + report.firstDifferentLine +
             " on): Save writes it in canonical form, with the same " + count + " keys Keyvista reads.");
    }
    refresh();
  }

  function readFile(file, use) {
    var reader = new FileReader();
    reader.onload = function () { use(new Uint8Array(reader.result)); };
    reader.onerror = function () { notice("Cannot read " + file.name + ".", true); };
    reader.readAsArrayBuffer(file);
  }

  function openFile(file) {
    if (!file) return;
    readFile(file, function (bytes) { openLayoutBytes(bytes, file.name); });
  }

  function applySettings(bytes) {
    var result = bytes
      ? withBytes(bytes, function (p, n) {
          return json(call("kv_settings", { ret: "number", args: ["number", "number"] }, [p, n]));
        })
      : json(call("kv_settings", { ret: "number", args: ["number", "number"] }, [0, 0]));
    useFonts(result);
    refresh();
  }

  // ---- editing --------------------------------------------------------------------------

  function keyAt(x, y) {
    for (var i = doc.keys.length - 1; i >= 0; i--) {
      var b = keyBox(doc.keys[i]);
      if (x >= b.l && x < b.r && y >= b.t && y < b.b) return i;
    }
    return -1;
  }

  function handleAt(x, y) {
    if (selected < 0) return null;
    var found = null;
    handlesOf(doc.keys[selected]).forEach(function (h) {
      if (Math.abs(h.x - x) <= handleSize && Math.abs(h.y - y) <= handleSize) found = h;
    });
    return found;
  }

  var drag = null;

  function pointerPosition(event) {
    var r = picture.getBoundingClientRect();
    return { x: event.clientX - r.left, y: event.clientY - r.top };
  }

  picture.addEventListener("mousedown", function (event) {
    var p = pointerPosition(event);
    picture.focus();
    var handle = handleAt(p.x, p.y);
    if (handle) {
      var k = doc.keys[selected];
      drag = { handle: handle, startX: p.x, startY: p.y, key: { x: k.x, y: k.y, w: k.w, h: k.h } };
    } else {
      selected = keyAt(p.x, p.y);
      drag = selected >= 0 ? { startX: p.x, startY: p.y, movedX: 0, movedY: 0 } : null;
      refresh();
    }
    event.preventDefault();
  });

  window.addEventListener("mousemove", function (event) {
    if (!drag || selected < 0) return;
    var p = pointerPosition(event);
    var dx = Math.round(p.x - drag.startX), dy = Math.round(p.y - drag.startY);
    if (drag.handle) {
      var k = drag.key, h = drag.handle;
      var x = k.x, y = k.y, w = k.w, ht = k.h;
      if (h.sx < 0) { x = k.x + dx; w = k.w - dx; } else { w = k.w + dx; }
      if (h.sy < 0) { y = k.y + dy; ht = k.h - dy; } else { ht = k.h + dy; }
      if (w < 1 || ht < 1) return;
      call("kv_set_rect", { ret: null, args: ["number", "number", "number", "number", "number"] }, [selected, x, y, w, ht]);
    } else {
      if (dx === drag.movedX && dy === drag.movedY) return;
      engine._kv_move(selected, dx - drag.movedX, dy - drag.movedY);
      drag.movedX = dx;
      drag.movedY = dy;
    }
    changed();
  });

  window.addEventListener("mouseup", function () { drag = null; });

  picture.addEventListener("keydown", function (event) {
    if (waitingForKey || selected < 0) return;
    var step = event.shiftKey ? 10 : 1;
    var moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
    if (moves[event.key]) {
      engine._kv_move(selected, moves[event.key][0], moves[event.key][1]);
      changed();
      event.preventDefault();
    } else if (event.key === "Delete") {
      engine._kv_delete(selected);
      selected = -1;
      changed();
      event.preventDefault();
    }
  });

  // "Press a key…": the next key pressed gives the selected key its code.
  function stopWaiting() {
    waitingForKey = false;
    $("press-key").classList.remove("waiting");
    $("press-key").textContent = "Press a key…";
  }

  $("press-key").addEventListener("click", function () {
    if (waitingForKey) { stopWaiting(); return; }
    waitingForKey = true;
    $("press-key").classList.add("waiting");
    $("press-key").textContent = "Waiting for a key (click to stop)";
    $("press-key").blur();
  });

  window.addEventListener("keydown", function (event) {
    if (!waitingForKey) return;
    event.preventDefault();
    event.stopPropagation();
    var code = KEYVISTA_KEYMAPS.codeFor($("keymap").value, event.code);
    stopWaiting();
    if (selected < 0) return;
    if (!code) {
      notice("The key \"" + event.code + "\" gives no code in this Windows layout; pick the code from the list.", true);
      return;
    }
    engine._kv_set_code(selected, code);
    var labels = shippedLabels($("keymap").value, code);
    if (labels) {
      setLabel(false, labels.label);
      setLabel(true, labels.shifted);
    } else {
      keepCaptionUnderShift();
    }
    notice("Key " + (selected + 1) + " now has code " + code + " (" + codeName(code) + ")" +
           (labels ? ", labelled as on the " + keymapName($("keymap").value) + " keyboard." : "."));
    changed();
  }, true);

  // The shipped layout of each keyboard the keymaps know: "Press a key…" labels a key as it.
  var keymapLayouts = { us: "us_intl.kb", uk: "uk_iso.kb", de: "de_iso.kb", fr: "fr_iso.kb", sefi: "nordic_iso.kb",
                        da: "danish_iso.kb" };

  function keymapName(keymap) {
    var found = KEYVISTA_KEYMAPS.names.filter(function (n) { return n[0] === keymap; })[0];
    return found ? found[1] : keymap;
  }

  // The label and shifted label of the code's key in the keyboard's shipped layout, or null.
  function shippedLabels(keymap, code) {
    var name = keymapLayouts[keymap];
    if (!name || !KEYVISTA_LAYOUTS[name]) return null;
    var found = withBytes(latin1Bytes(KEYVISTA_LAYOUTS[name]), function (pointer, length) {
      return json(call("kv_labels_of", { ret: "number", args: ["number", "number", "number"] }, [pointer, length, code]));
    });
    return found.found ? found : null;
  }

  function setLabel(shifted, text) {
    return withText(text, function (p) {
      return json(call("kv_set_label", { ret: "number", args: ["number", "number", "number"] },
                       [selected, shifted ? 1 : 0, p]));
    });
  }

  // A key whose shifted label is empty goes blank while Shift is held (sprinting, in most
  // games): it shows its label then too. So do counter keys, whose caption would go.
  function keepCaptionUnderShift() {
    var k = doc.keys[selected];
    if (k && k.label !== "" && k.shifted === "") setLabel(true, k.label);
  }

  function numberField(id, apply) {
    $(id).addEventListener("change", function () {
      var v = Number($(id).value);
      if ($(id).value === "" || !isFinite(v)) { refresh(); return; }
      apply(v);
      changed();
    });
  }

  function setRect(part, v) {
    var k = doc.keys[selected];
    var r = { x: k.x, y: k.y, w: k.w, h: k.h };
    r[part] = v;
    call("kv_set_rect", { ret: null, args: ["number", "number", "number", "number", "number"] }, [selected, r.x, r.y, r.w, r.h]);
  }

  numberField("key-code", function (v) { engine._kv_set_code(selected, Math.max(0, Math.min(65535, Math.round(v)))); });
  numberField("key-x", function (v) { setRect("x", v); });
  numberField("key-y", function (v) { setRect("y", v); });
  numberField("key-w", function (v) { setRect("w", v); });
  numberField("key-h", function (v) { setRect("h", v); });
  numberField("canvas-width", function (v) { engine._kv_set_canvas(Math.round(v), doc.height); });
  numberField("canvas-height", function (v) { engine._kv_set_canvas(doc.width, Math.round(v)); });

  // The shifted label follows the label while the two are the same, so a new key's shifted
  // label starts as its label and a key never goes blank under Shift by being typed into.
  function labelField(id, shifted) {
    $(id).addEventListener("input", function () {
      var text = $(id).value;
      var k = doc.keys[selected];
      var follows = !shifted && k && k.shifted === k.label;
      var result = setLabel(shifted, text);
      if (!result.ok) {
        notice("This label cannot be written: " + result.why + ".", true);
        return;
      }
      if (follows) setLabel(true, text);
      notice("");
      changed();
    });
  }
  labelField("key-label", false);
  labelField("key-shifted", true);

  function flags() {
    engine._kv_set_flags(selected, $("key-caps").checked ? 1 : 0, $("key-small").checked ? 1 : 0);
    changed();
  }
  $("key-caps").addEventListener("change", flags);
  $("key-small").addEventListener("change", flags);

  $("code-list").addEventListener("change", function () {
    if ($("code-list").value === "") return;
    engine._kv_set_code(selected, Number($("code-list").value));
    keepCaptionUnderShift();
    changed();
  });

  $("category").addEventListener("change", function () {
    var ok = withText($("category").value, function (p) {
      return call("kv_set_category", { ret: "number", args: ["number"] }, [p]);
    });
    if (!ok) notice("A category is one word of characters the file can hold (no spaces).", true);
    changed();
  });

  $("file-name").addEventListener("change", function () {
    withText($("file-name").value, function (p) { call("kv_set_file_name", { ret: null, args: ["number"] }, [p]); });
    changed();
  });

  // A free place for a new key: the first spot of a 48 px grid that no key covers, clear of
  // the window frame.
  $("add-key").addEventListener("click", function () {
    var size = 46, place = { x: 11, y: 11 }, room = doc.frameRoom;
    search:
    for (var y = 11; y + size <= Math.max(doc.height - room.bottom, 57); y += 48) {
      for (var x = 11; x + size <= Math.max(doc.width - room.right, 57); x += 48) {
        var free = doc.keys.every(function (k) {
          var b = keyBox(k);
          return x + size <= b.l || b.r <= x || y + size <= b.t || b.b <= y;
        });
        if (free) { place = { x: x, y: y }; break search; }
      }
    }
    selected = call("kv_add_key", { ret: "number", args: ["number", "number", "number", "number"] },
                    [place.x, place.y, size, size]);
    changed();
  });

  $("duplicate-key").addEventListener("click", function () {
    selected = engine._kv_duplicate(selected);
    changed();
  });

  $("delete-key").addEventListener("click", function () {
    engine._kv_delete(selected);
    selected = -1;
    changed();
  });

  ["shift", "caps", "show-held"].forEach(function (id) { $(id).addEventListener("change", paint); });

  // ---- saving ---------------------------------------------------------------------------

  function download() {
    var bytes = fileBytes();
    var name = doc.fileName || "layout.kb";
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
    notice("Saved " + name + " (" + bytes.length + " bytes, " + doc.keys.length + " keys).");
  }

  $("save").addEventListener("click", function () {
    if (check.findings.length === 0) { download(); return; }
    listFindings($("save-findings"), check.findings, false);
    $("save-warnings").hidden = false;
  });
  $("save-anyway").addEventListener("click", function () { $("save-warnings").hidden = true; download(); });
  $("save-cancel").addEventListener("click", function () { $("save-warnings").hidden = true; });

  // ---- starting -------------------------------------------------------------------------

  $("open-file").addEventListener("change", function () {
    openFile($("open-file").files[0]);
    $("open-file").value = "";
  });

  picture.addEventListener("dragover", function (event) { event.preventDefault(); picture.classList.add("dropping"); });
  picture.addEventListener("dragleave", function () { picture.classList.remove("dropping"); });
  document.addEventListener("dragover", function (event) { event.preventDefault(); });
  document.addEventListener("drop", function (event) {
    event.preventDefault();
    picture.classList.remove("dropping");
    if (event.dataTransfer && event.dataTransfer.files.length) openFile(event.dataTransfer.files[0]);
  });

  $("open-settings").addEventListener("change", function () {
    var file = $("open-settings").files[0];
    if (file) readFile(file, function (bytes) { applySettings(bytes); notice("Colours and fonts of " + file.name + "."); });
    $("open-settings").value = "";
  });
  $("default-settings").addEventListener("click", function () { applySettings(null); notice("Default colours."); });

  $("start-shipped").addEventListener("click", function () {
    var name = $("shipped").value;
    openLayoutBytes(latin1Bytes(KEYVISTA_LAYOUTS[name]), name);
  });

  $("start-empty").addEventListener("click", function () {
    var w = Math.round(Number($("new-width").value)), h = Math.round(Number($("new-height").value));
    if (!(w > 0 && h > 0)) { notice("The canvas needs a width and a height above 0.", true); return; }
    engine._kv_new(w, h);
    selected = -1;
    notice("An empty canvas of " + w + " × " + h + ".");
    changed();
  });

  var codeNames = {};

  function fillLists() {
    Object.keys(KEYVISTA_LAYOUTS).forEach(function (name) {
      var o = document.createElement("option");
      o.value = o.textContent = name;
      $("shipped").appendChild(o);
    });
    $("shipped").value = "us_intl.kb";
    KEYVISTA_KEYMAPS.names.forEach(function (n) {
      var o = document.createElement("option");
      o.value = n[0];
      o.textContent = n[1];
      $("keymap").appendChild(o);
    });
    var list = $("code-list");
    var none = document.createElement("option");
    none.value = "";
    none.textContent = "Codes no key press gives…";
    list.appendChild(none);
    var own = document.createElement("optgroup"), keys = document.createElement("optgroup");
    own.label = "Keyvista's codes";
    keys.label = "Windows virtual keys";
    json(engine._kv_codes()).forEach(function (c) {
      codeNames[c[0]] = c[1];
      var o = document.createElement("option");
      o.value = String(c[0]);
      o.textContent = c[0] + " " + c[1];
      // Windows' gamepad keys: the keyboard hook never reports them.
      if (c[3]) o.textContent += " (the keyboard hook never reports it: use pad code " + c[3] + ")";
      (c[2] ? keys : own).appendChild(o);
    });
    list.appendChild(own);
    list.appendChild(keys);
  }

  createKeyvistaEngine().then(function (module) {
    engine = module;
    engine.measureLabel = measureLabel;
    // The same measure for the page's tests, which hold it against kblint's.
    window.KEYVISTA_MEASURE_LABEL = measureLabel;
    engine._kv_init();
    fillLists();
    useFonts(json(call("kv_settings", { ret: "number", args: ["number", "number"] }, [0, 0])));
    openLayoutBytes(latin1Bytes(KEYVISTA_LAYOUTS["us_intl.kb"]), "us_intl.kb");
    notice("Opened us_intl.kb, the layout Keyvista starts with. Open your own, or start from another.");
  });
})();
