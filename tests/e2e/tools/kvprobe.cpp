// kvprobe: a console helper for the end-to-end tests. Run under Wine in the same
// prefix and display as the program under test, it looks at and pokes other
// programs' windows and prints one JSON object per line on stdout.
// Exit code: 0 done, 1 nothing found / timed out, 2 bad arguments.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// ---- JSON output ----------------------------------------------------------

std::string utf8(const std::wstring& w) {
  // WideCharToMultiByte fails for a source length of 0, so empty text returns early. The first
  // call below measures, the second fills; with the length given, no terminator is counted or
  // written.
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, nullptr, nullptr);
  return s;
}

// Makes a JSON string, quotes included. The loop takes UTF-8 bytes as unsigned char, so bytes from
// 0x80 up pass through unchanged; as signed values they would be negative and fall under the c <
// 0x20 branch.
std::string quote(const std::wstring& w) {
  std::string out = "\"";
  for (unsigned char c : utf8(w)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += (char)c;
        }
    }
  }
  return out + "\"";
}

// Builds one JSON object field by field; values are already-encoded JSON.
struct Obj {
  std::string body;
  // The other field methods all end here. A comma goes in only when a field is already present,
  // and the key is written without escaping, so it has to be plain text.
  Obj& raw(const char* key, const std::string& json) {
    if (!body.empty()) body += ",";
    body += "\"";
    body += key;
    body += "\":";
    body += json;
    return *this;
  }
  Obj& str(const char* key, const std::wstring& v) { return raw(key, quote(v)); }
  Obj& num(const char* key, long long v) { return raw(key, std::to_string(v)); }
  Obj& flag(const char* key, bool v) { return raw(key, v ? "true" : "false"); }
  Obj& rect(const char* key, const RECT& r) {
    return raw(key, "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                        std::to_string(r.right) + "," + std::to_string(r.bottom) + "]");
  }
  // The braces go on a copy, so body stays open for more fields.
  std::string json() const { return "{" + body + "}"; }
};

void emit(const Obj& o) {
  // Stdout to a pipe is buffered in blocks; the flush lets the reader have each line while the
  // probe is still running.
  std::printf("%s\n", o.json().c_str());
  std::fflush(stdout);
}

// ---- window reading -------------------------------------------------------

std::wstring className(HWND h) {
  // Zeroed first, so a window that has gone reads as an empty class name.
  wchar_t buf[256] = {};
  GetClassNameW(h, buf, 256);
  return buf;
}

// WM_GETTEXT rather than GetWindowTextW: the latter does not ask another
// process's edit and combo boxes for their text.
std::wstring controlText(HWND h) {
  // Both sends give up after 2000 ms, or sooner if the window counts as hung, and the result is
  // then empty. The length comes first to size the buffer; should the text grow in between,
  // WM_GETTEXT cuts it to the size passed.
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &len)) return {};
  std::vector<wchar_t> buf(len + 2, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, buf.size(), (LPARAM)buf.data(), SMTO_ABORTIFHUNG, 2000, &got);
  return std::wstring(buf.data(), got < buf.size() ? got : 0);
}

// For another process's window this reads the caption the system keeps, without sending a message,
// so a hung program does not block the search. Captions are cut at 1023 characters.
std::wstring windowTitle(HWND h) {
  wchar_t buf[1024] = {};
  GetWindowTextW(h, buf, 1024);
  return buf;
}

// The common record for any window, top-level or child. rect is left, top, right, bottom on the
// screen. A client rectangle starts at 0,0, so its right and bottom are the width and height, and
// client_origin says where that corner lies on the screen. Styles go through unsigned so that a
// set top bit (WS_POPUP, 0x80000000) prints as 2147483648 and not as a negative number.
Obj describeWindow(HWND h) {
  RECT outer{}, client{};
  GetWindowRect(h, &outer);
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  Obj o;
  o.num("hwnd", (long long)(UINT_PTR)h)
      .str("class", className(h))
      .str("title", windowTitle(h))
      .flag("visible", IsWindowVisible(h) != 0)
      .flag("iconic", IsIconic(h) != 0)
      .flag("enabled", IsWindowEnabled(h) != 0)
      .flag("foreground", GetForegroundWindow() == h)
      .rect("rect", outer)
      .raw("client_size", "[" + std::to_string(client.right) + "," + std::to_string(client.bottom) + "]")
      .raw("client_origin", "[" + std::to_string(origin.x) + "," + std::to_string(origin.y) + "]")
      .num("style", (unsigned)GetWindowLongW(h, GWL_STYLE))
      .num("exstyle", (unsigned)GetWindowLongW(h, GWL_EXSTYLE))
      .num("pid", pid)
      .num("owner", (long long)(UINT_PTR)GetWindow(h, GW_OWNER));
  return o;
}

// The star counts only as the whole pattern; anything else must equal the value exactly, case
// included.
bool matches(const std::wstring& pattern, const std::wstring& value) {
  return pattern == L"*" || pattern == value;
}

// Carries the two patterns into the EnumWindows callback and the matching handles out of it.
struct Filter {
  std::wstring cls, title;
  std::vector<HWND> found;
};

// Returns TRUE on a match too, because FALSE would end the enumeration at the first window found.
BOOL CALLBACK collect(HWND h, LPARAM p) {
  auto* f = reinterpret_cast<Filter*>(p);
  if (matches(f->cls, className(h)) && matches(f->title, windowTitle(h))) f->found.push_back(h);
  return TRUE;
}

std::vector<HWND> topWindows(const std::wstring& cls, const std::wstring& title) {
  // A local can be handed over by address because EnumWindows returns only after the last
  // callback.
  Filter f{cls, title, {}};
  EnumWindows(collect, (LPARAM)&f);
  return f.found;
}

// Accepts decimal or 0x-prefixed hexadecimal.
bool parseNumber(const wchar_t* s, long long& out) {
  // Base 0 lets the prefix choose: 0x10 gives 16, 10 gives 10, and a leading 0 means octal, so 010
  // gives 8. Empty text fails on end == s, and 12x fails on the character left over.
  wchar_t* end = nullptr;
  out = std::wcstoll(s, &end, 0);
  return end != s && *end == 0;
}

// Checks the number's form only, and leaves h alone when it is malformed. Whether such a window
// exists is for the caller to ask.
bool parseHwnd(const wchar_t* s, HWND& h) {
  long long v = 0;
  if (!parseNumber(s, v)) return false;
  h = (HWND)(UINT_PTR)v;
  return true;
}

// Gives -1 for malformed or negative text, which the callers answer with the usage message. 0 is
// valid and means one look without waiting.
int waitMs(const wchar_t* s) {
  long long v = 0;
  return parseNumber(s, v) && v >= 0 ? (int)v : -1;
}

// ---- message boxes ----------------------------------------------------------

HWND findMessageBox() {
  // #32770 is the window class of dialogs in general, so the class alone does not single out a
  // message box. The visible one that also has a control with id 0xFFFF is taken, and that
  // control's text is reported as the message.
  for (HWND h : topWindows(L"#32770", L"*"))
    if (IsWindowVisible(h) && GetDlgItem(h, 0xFFFF)) return h;
  return nullptr;
}

void describeMessageBox(HWND box) {
  Obj o = describeWindow(box);
  o.str("text", controlText(GetDlgItem(box, 0xFFFF)));
  std::string buttons = "[";
  // Visits direct children only. Buttons are gathered into one array, while the icon's place
  // becomes a field of the box itself.
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LONG style = GetWindowLongW(c, GWL_STYLE);
    std::wstring cls = className(c);
    // Static control types are numbers, not flags: SS_ICON is 3 and shares a bit with SS_RIGHT, 2.
    // Hence mask first, then compare for equality.
    if (cls == L"Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(c)) {
      // Another process's icon handle cannot be read here; its place lets a
      // screenshot tell the kind by colour.
      RECT r{};
      GetWindowRect(c, &r);
      o.rect("icon_rect", r);
    }
    if (cls == L"Button" && IsWindowVisible(c)) {
      RECT r{};
      GetWindowRect(c, &r);
      // The string starts as a lone bracket, so a size above 1 means a button is already in it.
      if (buttons.size() > 1) buttons += ",";
      buttons += Obj().num("id", GetDlgCtrlID(c)).str("text", controlText(c)).rect("rect", r).json();
    }
  }
  o.raw("buttons", buttons + "]");
  emit(o);
}

// ---- dialogs ----------------------------------------------------------------

HWND findDialog(const wchar_t* arg) {
  HWND h = nullptr;
  // A number that is no live window falls through and is searched for as a caption.
  if (parseHwnd(arg, h) && IsWindow(h)) return h;
  std::wstring want = arg;
  // The caption may have grown a suffix (such as a note in parentheses): an exact
  // match wins, otherwise the first dialog whose caption starts with the text.
  HWND prefixed = nullptr;
  // With Options wanted and the captions "Options (new)" and "Options" met in that order, the
  // first is only remembered and the second returned. Without the exact one, the remembered dialog
  // is the answer.
  for (HWND d : topWindows(L"#32770", L"*")) {
    std::wstring t = windowTitle(d);
    if (t == want) return d;
    if (!prefixed && t.compare(0, want.size(), want) == 0) prefixed = d;
  }
  return prefixed;
}

void describeControl(HWND c) {
  RECT r{};
  GetWindowRect(c, &r);
  std::wstring cls = className(c);
  LONG style = GetWindowLongW(c, GWL_STYLE);
  Obj o;
  o.num("hwnd", (long long)(UINT_PTR)c)
      .num("id", (int)GetWindowLongW(c, GWL_ID))
      .str("class", cls)
      .str("text", controlText(c))
      .num("style", (unsigned)style)
      .num("exstyle", (unsigned)GetWindowLongW(c, GWL_EXSTYLE))
      .flag("visible", IsWindowVisible(c) != 0)
      .flag("enabled", IsWindowEnabled(c) != 0)
      .rect("rect", r);
  // 0 is unchecked, 1 checked, 2 the third state.
  if (cls == L"Button") o.num("check", (long long)SendMessageW(c, BM_GETCHECK, 0, 0));
  if (cls == L"ComboBox") {
    // A failed count is CB_ERR, -1, so the loop does not run and the list stays empty.
    LRESULT count = SendMessageW(c, CB_GETCOUNT, 0, 0);
    std::string items = "[";
    for (LRESULT i = 0; i < count; ++i) {
      LRESULT len = SendMessageW(c, CB_GETLBTEXTLEN, i, 0);
      // The length leaves out the terminator, hence the extra place; an error (-1) still gets a
      // buffer of one. The system carries the text of these combo box messages between processes,
      // so a local buffer works.
      std::vector<wchar_t> buf(len > 0 ? len + 1 : 1, L'\0');
      LRESULT got = SendMessageW(c, CB_GETLBTEXT, i, (LPARAM)buf.data());
      if (i) items += ",";
      items += quote(std::wstring(buf.data(), got > 0 ? got : 0));
    }
    // cursel is -1 when nothing is selected.
    o.raw("items", items + "]").num("cursel", (long long)SendMessageW(c, CB_GETCURSEL, 0, 0));
  }
  emit(o);
}

// ---- processes --------------------------------------------------------------

std::wstring processImage(DWORD pid) {
  // The limited right is enough for the image path and is granted for more processes than full
  // query access. Where even that is refused the path is empty, and the process is still listed.
  HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!p) return {};
  wchar_t buf[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  // size goes in as the buffer's capacity and comes back as the path's length without terminator;
  // 0 on failure makes the result empty.
  if (!QueryFullProcessImageNameW(p, 0, buf, &size)) size = 0;
  CloseHandle(p);
  return std::wstring(buf, size);
}

// ---- commands ---------------------------------------------------------------

int usage() {
  // Goes to stderr, so stdout carries nothing but JSON lines. Returning 2 lets a command end with
  // return usage().
  std::fprintf(stderr,
               "usage: kvprobe windows <class|*> [<title|*>]\n"
               "       kvprobe window <hwnd>\n"
               "       kvprobe wait-window <class|*> <title|*> <timeout-ms>\n"
               "       kvprobe wait-gone <hwnd> <timeout-ms>\n"
               "       kvprobe msgbox <timeout-ms> | msgbox-ok <hwnd>\n"
               "       kvprobe dialog <caption|hwnd>\n"
               "       kvprobe close <hwnd> | command <hwnd> <id> | click <hwnd> <id>\n"
               "       kvprobe set-text <hwnd> <id> <text> | combo-select <hwnd> <id> <index>\n"
               "       kvprobe send-keys <vk>[:e][:down|:up] ...\n"
               "       kvprobe set-foreground <hwnd> | cursor | processes | terminate <pid>\n"
               "       kvprobe post <hwnd> <message> <wparam> <lparam>\n"
               "       kvprobe children <hwnd> | window-at <x> <y> | layered <hwnd> | version\n"
               "       kvprobe message-id <name> | tray-delete <hwnd> <uid> | raise <hwnd> <other-hwnd>\n"
               "       kvprobe answers <hwnd> <timeout-ms>\n");
  return 2;
}

// Sends WM_COMMAND to a dialog as a control would, so the dialog's own handler runs.
void notifyParent(HWND dlg, int id, int code) {
  // Posted, not sent: a handler that opens a modal box would otherwise hold the probe until that
  // box closed. The id is in the low word, the notification code in the high word.
  PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dlg, id));
}

// Collects all events before sending any, so a bad token late in the line leaves no key pressed.
// For example 16:down 65 16:up becomes four events: Shift down, A down, A up, Shift up.
int cmdSendKeys(int argc, wchar_t** argv) {
  std::vector<INPUT> events;
  for (int i = 2; i < argc; ++i) {
    std::wstring tok = argv[i];
    bool ext = false, down = true, up = true;
    size_t colon;
    // Suffixes are peeled off from the right: 13:e:down loses down, then e, and leaves 13 to be
    // parsed. With no suffix a token is a full press and release.
    while ((colon = tok.rfind(L':')) != std::wstring::npos) {
      std::wstring opt = tok.substr(colon + 1);
      tok.resize(colon);
      if (opt == L"e") ext = true;
      else if (opt == L"down") up = false;
      else if (opt == L"up") down = false;
      else return usage();
    }
    long long vk = 0;
    if (!parseNumber(tok.c_str(), vk) || vk < 1 || vk > 254) return usage();
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = (WORD)vk;
    in.ki.dwFlags = ext ? KEYEVENTF_EXTENDEDKEY : 0;
    if (down) events.push_back(in);
    // Added to the flags, not assigned, so the release of an extended key stays marked as
    // extended.
    in.ki.dwFlags |= KEYEVENTF_KEYUP;
    if (up) events.push_back(in);
  }
  // One call for the whole batch keeps other input from slipping in between its events. The system
  // may accept fewer than asked, which gives exit code 1.
  UINT sent = events.empty() ? 0 : SendInput((UINT)events.size(), events.data(), sizeof(INPUT));
  emit(Obj().num("sent", sent).num("wanted", (long long)events.size()));
  return sent == events.size() ? 0 : 1;
}

// Each command tests its exact argument count along with its name, so a known command with a wrong
// count matches nothing and reaches the usage message at the end.
int run(int argc, wchar_t** argv) {
  if (argc < 2) return usage();
  std::wstring cmd = argv[1];
  HWND h = nullptr;

  if (cmd == L"windows" && (argc == 3 || argc == 4)) {
    auto found = topWindows(argv[2], argc == 4 ? argv[3] : L"*");
    for (HWND w : found) emit(describeWindow(w));
    return found.empty() ? 1 : 0;
  }
  if (cmd == L"window" && argc == 3) {
    if (!parseHwnd(argv[2], h)) return usage();
    if (!IsWindow(h)) return 1;
    emit(describeWindow(h));
    return 0;
  }
  if (cmd == L"wait-window" && argc == 5) {
    int timeout = waitMs(argv[4]);
    if (timeout < 0) return usage();
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 0x20, 32 ms. The look comes before the time check, so a timeout of 0 still looks once.
    DWORD start = GetTickCount();
    for (;;) {
      auto found = topWindows(argv[2], argv[3]);
      if (!found.empty()) {
        for (HWND w : found) emit(describeWindow(w));
        return 0;
      }
      if ((int)(GetTickCount() - start) >= timeout) return 1;
      Sleep(20);
    }
  }
  if (cmd == L"wait-gone" && argc == 4) {
    int timeout = waitMs(argv[3]);
    if (!parseHwnd(argv[2], h) || timeout < 0) return usage();
    DWORD start = GetTickCount();
    // A handle that is already dead ends the wait at once with success.
    while (IsWindow(h)) {
      if ((int)(GetTickCount() - start) >= timeout) return 1;
      Sleep(20);
    }
    return 0;
  }
  if (cmd == L"msgbox" && argc == 3) {
    int timeout = waitMs(argv[2]);
    if (timeout < 0) return usage();
    DWORD start = GetTickCount();
    for (;;) {
      if (HWND box = findMessageBox()) {
        describeMessageBox(box);
        return 0;
      }
      if ((int)(GetTickCount() - start) >= timeout) return 1;
      Sleep(20);
    }
  }
  if (cmd == L"msgbox-ok" && argc == 3) {
    if (!parseHwnd(argv[2], h)) return usage();
    if (!IsWindow(h)) return 1;
    // Returns once the message is queued; the box may still be on screen when the probe exits.
    notifyParent(h, IDOK, BN_CLICKED);
    return 0;
  }
  if (cmd == L"dialog" && argc == 3) {
    HWND dlg = findDialog(argv[2]);
    if (!dlg) return 1;
    // The dialog's own line comes first, then one line for each direct child.
    emit(describeWindow(dlg));
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) describeControl(c);
    return 0;
  }
  if (cmd == L"close" && argc == 3) {
    if (!parseHwnd(argv[2], h)) return usage();
    // Success says only that the message was queued: the program may still ask something or stay
    // open.
    return PostMessageW(h, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  if ((cmd == L"command" || cmd == L"click") && argc == 4) {
    long long id = 0;
    if (!parseHwnd(argv[2], h) || !parseNumber(argv[3], id)) return usage();
    if (!IsWindow(h)) return 1;
    // A zero high word and a zero lParam are what a menu choice sends. click instead goes to the
    // button, which then notifies its parent itself. Both are posted, so a modal dialog they open
    // does not hold the probe.
    if (cmd == L"command") return PostMessageW(h, WM_COMMAND, MAKEWPARAM((int)id, 0), 0) ? 0 : 1;
    HWND button = GetDlgItem(h, (int)id);
    return button && PostMessageW(button, BM_CLICK, 0, 0) ? 0 : 1;
  }
  if (cmd == L"set-text" && argc == 5) {
    long long id = 0;
    if (!parseHwnd(argv[2], h) || !parseNumber(argv[3], id)) return usage();
    HWND c = GetDlgItem(h, (int)id);
    if (!c) return 1;
    // An edit control tells its dialog EN_CHANGE on WM_SETTEXT, as after typing.
    SendMessageW(c, WM_SETTEXT, 0, (LPARAM)argv[4]);
    return 0;
  }
  // An index of -1 clears the selection. CB_SETCURSEL answers that with CB_ERR although it worked,
  // so -1 is exempt from the failure check.
  if (cmd == L"combo-select" && argc == 5) {
    long long id = 0, index = 0;
    if (!parseHwnd(argv[2], h) || !parseNumber(argv[3], id) || !parseNumber(argv[4], index)) return usage();
    HWND c = GetDlgItem(h, (int)id);
    if (!c) return 1;
    // CB_SETCURSEL does not notify the dialog; a user's choice would, so tell it.
    if (SendMessageW(c, CB_SETCURSEL, (WPARAM)index, 0) == CB_ERR && index != -1) return 1;
    notifyParent(h, (int)id, CBN_SELCHANGE);
    return 0;
  }
  if (cmd == L"send-keys" && argc >= 3) return cmdSendKeys(argc, argv);
  if (cmd == L"set-foreground" && argc == 3) {
    if (!parseHwnd(argv[2], h)) return usage();
    // Windows may refuse the change, so the window really in front afterwards is printed as well.
    BOOL ok = SetForegroundWindow(h);
    emit(Obj().flag("ok", ok != 0).num("foreground", (long long)(UINT_PTR)GetForegroundWindow()));
    return ok ? 0 : 1;
  }
  if (cmd == L"cursor" && argc == 2) {
    POINT p{};
    GetCursorPos(&p);
    emit(Obj().num("x", p.x).num("y", p.y));
    return 0;
  }
  if (cmd == L"processes" && argc == 2) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return 1;
    PROCESSENTRY32W pe{};
    // Process32FirstW fails unless the size is set beforehand.
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
      emit(Obj().num("pid", pe.th32ProcessID).str("exe", pe.szExeFile).str("path", processImage(pe.th32ProcessID)));
    CloseHandle(snap);
    return 0;
  }
  if (cmd == L"post" && argc == 6) {
    long long message = 0, wparam = 0, lparam = 0;
    if (!parseHwnd(argv[2], h) || !parseNumber(argv[3], message) || !parseNumber(argv[4], wparam) ||
        !parseNumber(argv[5], lparam))
      return usage();
    return PostMessageW(h, (UINT)message, (WPARAM)wparam, (LPARAM)lparam) ? 0 : 1;
  }
  if (cmd == L"children" && argc == 3) {
    if (!parseHwnd(argv[2], h)) return usage();
    if (!IsWindow(h)) return 1;
    // Like dialog, but for a window of any class and with the general window record for each
    // child.
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) emit(describeWindow(c));
    return 0;
  }
  if (cmd == L"window-at" && argc == 4) {
    long long x = 0, y = 0;
    if (!parseNumber(argv[2], x) || !parseNumber(argv[3], y)) return usage();
    // Takes screen coordinates. The hit can be a child control, so its top-level window is given
    // as root.
    HWND at = WindowFromPoint(POINT{(LONG)x, (LONG)y});
    emit(Obj().num("hwnd", (long long)(UINT_PTR)at).num("root", (long long)(UINT_PTR)GetAncestor(at, GA_ROOT)));
    return 0;
  }
  if (cmd == L"layered" && argc == 3) {
    if (!parseHwnd(argv[2], h)) return usage();
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // Fails for a window without layered attributes; the line is still printed, with ok false and
    // zeros, and the exit code is 1.
    BOOL ok = GetLayeredWindowAttributes(h, &key, &alpha, &flags);
    emit(Obj().flag("ok", ok != 0).num("alpha", alpha).num("flags", flags).num("key", key));
    return ok ? 0 : 1;
  }
  if (cmd == L"raise" && argc == 4) {
    // Brings a window to the front as its program would, and tells at once whether it now
    // lies above the other: a check made later could miss a window that took the place back.
    HWND other = nullptr;
    if (!parseHwnd(argv[2], h) || !parseHwnd(argv[3], other)) return usage();
    // A program that puts itself back on top may do so right between the two: try again.
    SetForegroundWindow(h);
    bool above = false;
    int tries = 0;
    // tries counts the failed last check too: success at the first attempt prints 1, ten failures
    // print 11. The exit code is 0 in both cases, so the caller has to read above.
    while (!above && tries++ < 10) {
      SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      // Walks from h towards the bottom of the stacking order; meeting the other window there
      // proves that h is above it.
      for (HWND below = GetWindow(h, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        if (below == other) above = true;
    }
    emit(Obj().flag("above", above).num("tries", tries));
    return 0;
  }
  if (cmd == L"message-id" && argc == 3) {
    // The same name gives the same number to every program in the session, so the id printed here
    // can be used with post.
    emit(Obj().num("id", RegisterWindowMessageW(argv[2])));
    return 0;
  }
  if (cmd == L"tray-delete" && argc == 4) {
    // What a restart of the notification area does to another program's icon.
    long long id = 0;
    if (!parseHwnd(argv[2], h) || !parseNumber(argv[3], id)) return usage();
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    // The window and the id together name the icon, so both must be those its program registered
    // it with.
    data.hWnd = h;
    data.uID = (UINT)id;
    return Shell_NotifyIconW(NIM_DELETE, &data) ? 0 : 1;
  }
  if (cmd == L"version" && argc == 2) {
    // RtlGetVersion: the version the prefix is set to, whatever this exe's manifest says.
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW v{};
    // Has to be set before the call, which uses it to tell which structure it was given.
    v.dwOSVersionInfoSize = sizeof v;
    if (!rtlGetVersion || rtlGetVersion(&v) != 0) return 1;
    // Stays FALSE when dwmapi.dll or its function cannot be found, so that case reads as no
    // composition.
    BOOL composed = FALSE;
    using IsComposedFunction = HRESULT(WINAPI*)(BOOL*);
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    auto isComposed = dwm ? reinterpret_cast<IsComposedFunction>(
                                reinterpret_cast<void*>(GetProcAddress(dwm, "DwmIsCompositionEnabled")))
                          : nullptr;
    if (isComposed) isComposed(&composed);
    emit(Obj().num("major", v.dwMajorVersion).num("minor", v.dwMinorVersion).num("build", v.dwBuildNumber)
             .flag("composition", composed != 0));
    return 0;
  }
  // Whether the window's thread handles a sent message within the time: it is not hung.
  if (cmd == L"answers" && argc == 4) {
    int timeout = waitMs(argv[3]);
    if (!parseHwnd(argv[2], h) || timeout < 0) return usage();
    DWORD_PTR result = 0;
    // WM_NULL asks for nothing, so only the thread's readiness is measured. A window that no
    // longer exists also gives 1.
    return SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, (UINT)timeout, &result) ? 0 : 1;
  }
  if (cmd == L"terminate" && argc == 3) {
    long long pid = 0;
    if (!parseNumber(argv[2], pid)) return usage();
    // SYNCHRONIZE is needed for the wait below, PROCESS_TERMINATE for the ending itself.
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, (DWORD)pid);
    if (!p) return 1;
    BOOL ok = TerminateProcess(p, 1);
    // TerminateProcess only starts the ending; the wait gives the process up to five seconds to be
    // gone before the probe returns.
    WaitForSingleObject(p, 5000);
    CloseHandle(p);
    return ok ? 0 : 1;
  }
  return usage();
}

}  // namespace

// The wide entry point receives the arguments as UTF-16, so captions and texts outside the ANSI
// code page arrive intact.
int wmain(int argc, wchar_t** argv) {
  return run(argc, argv);
}
