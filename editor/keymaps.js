// The Windows virtual-key code that a key press gives, by the key's place on the keyboard
// (KeyboardEvent.code) and the Windows keyboard layout the user types with. The codes are
// those the shipped layouts carry for the same keys.
var KEYVISTA_KEYMAPS = (function () {
  "use strict";
  // What every layout reports alike.
  var common = {
    Escape: 27, Tab: 9, CapsLock: 20, ShiftLeft: 160, ShiftRight: 161, ControlLeft: 162, ControlRight: 163,
    AltLeft: 164, AltRight: 165, MetaLeft: 91, MetaRight: 92, OSLeft: 91, OSRight: 92, ContextMenu: 93,
    Space: 32, Enter: 13, NumpadEnter: 1025, Backspace: 8, Insert: 45, Delete: 46, Home: 36, End: 35,
    PageUp: 33, PageDown: 34, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
    PrintScreen: 44, ScrollLock: 145, Pause: 19, NumLock: 144,
    NumpadMultiply: 106, NumpadAdd: 107, NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111
  };
  var i;
  for (i = 0; i < 24; i++) common["F" + (i + 1)] = 112 + i;
  for (i = 0; i < 10; i++) {
    common["Digit" + i] = 48 + i;
    common["Numpad" + i] = 96 + i;
  }
  for (i = 0; i < 26; i++) common["Key" + String.fromCharCode(65 + i)] = 65 + i;

  // The keys whose code depends on the layout: punctuation (VK_OEM_...) and the letters
  // that a layout moves.
  var own = {
    us: { Backquote: 192, Minus: 189, Equal: 187, BracketLeft: 219, BracketRight: 221, Backslash: 220,
          Semicolon: 186, Quote: 222, IntlBackslash: 226, Comma: 188, Period: 190, Slash: 191 },
    uk: { Backquote: 223, Minus: 189, Equal: 187, BracketLeft: 219, BracketRight: 221, Backslash: 222,
          Semicolon: 186, Quote: 192, IntlBackslash: 220, Comma: 188, Period: 190, Slash: 191 },
    de: { Backquote: 220, Minus: 219, Equal: 221, BracketLeft: 186, BracketRight: 187, Backslash: 191,
          Semicolon: 192, Quote: 222, IntlBackslash: 226, Comma: 188, Period: 190, Slash: 189,
          KeyY: 90, KeyZ: 89 },
    fr: { Backquote: 222, Minus: 219, Equal: 187, BracketLeft: 221, BracketRight: 186, Backslash: 220,
          Semicolon: 77, Quote: 192, IntlBackslash: 226, Comma: 190, Period: 191, Slash: 223,
          KeyQ: 65, KeyA: 81, KeyW: 90, KeyZ: 87, KeyM: 188 },
    sefi: { Backquote: 220, Minus: 187, Equal: 219, BracketLeft: 221, BracketRight: 186, Backslash: 191,
            Semicolon: 192, Quote: 222, IntlBackslash: 226, Comma: 188, Period: 190, Slash: 189 }
  };
  own.da = own.sefi;  // Danish keys carry the Swedish codes; only their letters differ

  var names = [["us", "US"], ["de", "German"], ["fr", "French"], ["uk", "UK"],
               ["sefi", "Swedish/Finnish"], ["da", "Danish"]];

  // The code for a KeyboardEvent.code under a layout, or 0 when that key gives none.
  function codeFor(layout, physical) {
    var table = own[layout] || own.us;
    if (Object.prototype.hasOwnProperty.call(table, physical)) return table[physical];
    if (Object.prototype.hasOwnProperty.call(common, physical)) return common[physical];
    return 0;
  }

  return { names: names, codeFor: codeFor };
})();
