// Keyvista's browser source: connects to the stream under this page's own secret address,
// composes each frame with the program's own engine and paints it scaled to fit, centred,
// crisp at any size and transparent outside the keys. While disconnected it shows nothing
// and tries again.
(function () {
  "use strict";

  var PROTOCOL_VERSION = 3;  // the server's streamProtocolVersion
  var RETRY_MS = 500;

  var canvas = document.getElementById("picture");
  var context = canvas.getContext("2d");
  var withBackground = new URLSearchParams(location.search).get("background") === "1";
  var engine = null, fonts = null, fontsSeen = "", layoutSize = null, lastFrame = null, socket = null;

  // What the page drew and when (epoch ms), the layout's size once the hello was read, and
  // whether it is connected: for the tests and the latency benchmark.
  window.keyvistaDraws = [];
  window.keyvistaConnected = false;
  window.keyvistaLayout = null;

  function call(name, returns, types, args) { return engine.ccall(name, returns, types, args); }

  function settingsFileText(settings) {
    // The settings file's own escapes: a space as %20%, what one byte cannot hold as %uXXXX%.
    var lines = [];
    Object.keys(settings).forEach(function (key) {
      var value = settings[key], out = "";
      if (value === "") out = "%u%";
      for (var i = 0; i < value.length; i++) {
        var c = value.charCodeAt(i);
        if (c === 32) out += "%20%";
        else if (c === 37 || c > 255 || c < 32) out += "%u" + ("000" + c.toString(16).toUpperCase()).slice(-4) + "%";
        else out += value[i];
      }
      lines.push(key + " " + out);
    });
    return lines.join("\n") + "\n";
  }

  function takeHello(hello) {
    if (hello.version !== PROTOCOL_VERSION) {
      // A Keyvista of another version serves this address now: its own page is the one to run.
      location.reload();
      return;
    }
    var settingsText = settingsFileText(hello.settings);
    fontsSeen = "";
    fonts = KeyvistaPainter.makeFonts(JSON.parse(call("kv_settings", "string", ["string", "number"],
        [settingsText, engine.lengthBytesUTF8(settingsText)])));
    // The layout file's bytes exactly as the window read them.
    var text = atob(hello.layout), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    var at = engine._malloc(Math.max(bytes.length, 1));
    engine.HEAPU8.set(bytes, at);
    var opened = JSON.parse(call("kv_open", "string", ["number", "number", "string"], [at, bytes.length, "stream.kb"]));
    engine._free(at);
    var doc = opened.passed ? JSON.parse(call("kv_document", "string", [], [])) : null;
    layoutSize = doc ? { width: doc.width, height: doc.height } : null;
    window.keyvistaLayout = layoutSize;
    if (lastFrame) draw(lastFrame);
  }

  function frameNumbers(f) {
    var c = f.colors, ind = f.indicator;
    return [f.paused, f.shift, f.caps].concat(f.wheel, f.speed, f.trigger, f.stick[0], f.stick[1], f.counters,
        [c.background, c.looseFace, c.heldFace, c.looseLabel, c.heldLabel, c.looseOutline, c.heldOutline,
         c.outlineLoose, c.outlineHeld, c.scrollCounter, c.keyCounts, c.smallFontSize],
        ind.rest, ind.full, [ind.sensitivity], [f.held.length], f.held, [f.keyCounts.length], f.keyCounts,
        [f.noController, f.kept.length], f.kept, [f.fading.length], [].concat.apply([], f.fading));
  }

  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.round(canvas.clientWidth * ratio), height = Math.round(canvas.clientHeight * ratio);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }

  function clear() {
    fitCanvas();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, canvas.width, canvas.height);
  }

  function draw(frame) {
    lastFrame = frame;
    // The frame names its fonts; made again only when they change.
    var named = frame.fonts ? JSON.stringify(frame.fonts) : "";
    if (named && named !== fontsSeen) {
      fonts = KeyvistaPainter.makeFonts(frame.fonts);
      fontsSeen = named;
    }
    clear();
    if (!layoutSize || layoutSize.width <= 0 || layoutSize.height <= 0) return;
    var numbers = frameNumbers(frame);
    var bytes = numbers.length * 8, at = engine._malloc(bytes);
    new Float64Array(engine.HEAPU8.buffer, at, numbers.length).set(numbers);  // malloc aligns to 8
    var ops = JSON.parse(call("kv_live_frame", "string", ["number", "number"], [at, numbers.length]));
    engine._free(at);
    // The picture scaled uniformly to fit and centred, in device pixels.
    var scale = Math.min(canvas.width / layoutSize.width, canvas.height / layoutSize.height);
    context.setTransform(scale, 0, 0, scale, (canvas.width - layoutSize.width * scale) / 2,
                         (canvas.height - layoutSize.height * scale) / 2);
    if (!withBackground) ops = ops.filter(function (op) { return op[0] !== 0; });
    KeyvistaPainter.paint(context, ops, fonts);
    window.keyvistaDraws.push({ time: performance.timeOrigin + performance.now(), held: frame.held,
                                paused: frame.paused });
    if (window.keyvistaDraws.length > 1000) window.keyvistaDraws.splice(0, 500);
  }

  function connect() {
    socket = new WebSocket("ws://" + location.host + location.pathname.replace(/[^/]*$/, "") + "stream");
    socket.onopen = function () { window.keyvistaConnected = true; };
    socket.onmessage = function (event) {
      var message = JSON.parse(event.data);
      if (message.type === "hello") takeHello(message);
      else if (message.type === "frame") draw(message);  // now, not at the next animation frame
    };
    socket.onclose = function () {
      // A stream must not show a broken page: nothing until Keyvista is back.
      window.keyvistaConnected = false;
      lastFrame = null;
      layoutSize = null;
      window.keyvistaLayout = null;
      clear();
      setTimeout(connect, RETRY_MS);
    };
  }

  window.addEventListener("resize", function () { if (lastFrame) draw(lastFrame); else clear(); });
  createKeyvistaEngine().then(function (module) {
    engine = module;
    call("kv_init", null, [], []);
    connect();
  });
})();
