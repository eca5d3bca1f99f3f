// kvsink: a plain window that the end-to-end tests use as "some other program".
// It logs every key, character and mouse button message it is given, one line
// each, flushed at once, and paints its client area one solid colour so a
// screenshot can find it.
//
//   kvsink.exe <log-file> [--rect x,y,w,h] [--color RRGGBB] [--exit N] [--dialog] [--topmost]
//   kvsink.exe <log-file> --msgbox <flags>
//
// Log lines: "ready <hwnd>", "keydown <vk>[ ext]", "keyup <vk>[ ext]",
// "syskeydown <vk>[ ext]", "syskeyup <vk>[ ext]", "char <code>",
// "<l|m|r|x>button<down|up> <x> <y>" (client coordinates), "wheel <delta>",
// "hwheel <delta>", "close". Closing the window ends the program with exit code N (0).
//
// --dialog also opens a small dialog ("kvsink dialog") with one control of each
// kind the settings dialog has, so the tests can check that they read such
// controls right; it logs "dialog <hwnd>" and "command <id> <code>" for each
// WM_COMMAND. --msgbox shows one message box ("kvsink box" / "kvsink message")
// with the given MB_ flags instead of the window, logs "msgbox <result>" and
// exits with that result. --topmost makes the window topmost, as games and other
// overlays are.
#include <windows.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>

namespace {

FILE* logFile = nullptr;
COLORREF fill = RGB(0x12, 0xA4, 0x5E);
int exitCode = 0;

void logLine(const char* fmt, ...) {
  if (!logFile) return;
  va_list args;
  va_start(args, fmt);
  std::vfprintf(logFile, fmt, args);
  va_end(args);
  std::fputc('\n', logFile);
  std::fflush(logFile);
}

void logKey(const char* what, WPARAM vk, LPARAM lp) {
  bool extended = (lp >> 24) & 1;
  logLine("%s %u%s", what, (unsigned)vk, extended ? " ext" : "");
}

void logButton(const char* what, LPARAM lp) {
  logLine("%s %d %d", what, (int)(short)LOWORD(lp), (int)(short)HIWORD(lp));
}

// The dialog's controls, made in code so that no resource file is needed.
INT_PTR CALLBACK dialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    auto add = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id, int x, int y, int w, int h) {
      return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg, (HMENU)(INT_PTR)id, inst,
                             nullptr);
    };
    add(L"Static", L"Name:", 0, 100, 10, 10, 60, 20);
    add(L"Edit", L"hello", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 101, 80, 10, 120, 22);
    HWND combo = add(L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 102, 80, 40, 120, 120);
    for (const wchar_t* item : {L"first", L"second", L"third"}) SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)item);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    HWND check = add(L"Button", L"Option", BS_AUTOCHECKBOX | WS_TABSTOP, 103, 10, 70, 100, 20);
    SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    add(L"Button", L"Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 130, 70, 70, 24);
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    logLine("command %u %u", (unsigned)LOWORD(wp), (unsigned)HIWORD(wp));
    if (LOWORD(wp) == 8 || LOWORD(wp) == IDCANCEL) DestroyWindow(dlg);
    return TRUE;
  }
  return FALSE;
}

void openDialog(HINSTANCE instance) {
  // An empty template: caption and controls are added at WM_INITDIALOG.
  struct alignas(4) {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
  } tpl{};
  tpl.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
  tpl.header.x = 0;
  tpl.header.y = 0;
  tpl.header.cx = 140;
  tpl.header.cy = 70;
  HWND dlg = CreateDialogIndirectParamW(instance, &tpl.header, nullptr, dialogProc, 0);
  SetWindowTextW(dlg, L"kvsink dialog");
  logLine("dialog %lu", (unsigned long)(UINT_PTR)dlg);
}

LRESULT CALLBACK windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN: logKey("keydown", wp, lp); return 0;
    case WM_KEYUP: logKey("keyup", wp, lp); return 0;
    case WM_SYSKEYDOWN: logKey("syskeydown", wp, lp); break;
    case WM_SYSKEYUP: logKey("syskeyup", wp, lp); break;
    case WM_CHAR: logLine("char %u", (unsigned)wp); return 0;
    case WM_LBUTTONDOWN: logButton("lbuttondown", lp); return 0;
    case WM_LBUTTONUP: logButton("lbuttonup", lp); return 0;
    case WM_MBUTTONDOWN: logButton("mbuttondown", lp); return 0;
    case WM_MBUTTONUP: logButton("mbuttonup", lp); return 0;
    case WM_RBUTTONDOWN: logButton("rbuttondown", lp); return 0;
    case WM_RBUTTONUP: logButton("rbuttonup", lp); return 0;
    case WM_XBUTTONDOWN: logButton("xbuttondown", lp); return TRUE;
    case WM_XBUTTONUP: logButton("xbuttonup", lp); return TRUE;
    case WM_MOUSEWHEEL: logLine("wheel %d", (int)(short)HIWORD(wp)); return 0;
    case WM_MOUSEHWHEEL: logLine("hwheel %d", (int)(short)HIWORD(wp)); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      HBRUSH brush = CreateSolidBrush(fill);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_CLOSE:
      logLine("close");
      DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(exitCode);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  int x = 100, y = 100, w = 300, hgt = 200;
  bool dialog = false, topmost = false;
  int msgboxFlags = -1;
  for (int i = 2; i < argc; ++i) {
    if (!std::wcscmp(argv[i], L"--rect") && i + 1 < argc) {
      std::swscanf(argv[++i], L"%d,%d,%d,%d", &x, &y, &w, &hgt);
    } else if (!std::wcscmp(argv[i], L"--color") && i + 1 < argc) {
      unsigned long v = std::wcstoul(argv[++i], nullptr, 16);
      fill = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    } else if (!std::wcscmp(argv[i], L"--exit") && i + 1 < argc) {
      exitCode = std::wcstol(argv[++i], nullptr, 10);
    } else if (!std::wcscmp(argv[i], L"--msgbox") && i + 1 < argc) {
      msgboxFlags = (int)std::wcstoul(argv[++i], nullptr, 0);
    } else if (!std::wcscmp(argv[i], L"--dialog")) {
      dialog = true;
    } else if (!std::wcscmp(argv[i], L"--topmost")) {
      topmost = true;
    }
  }
  if (argc < 2) {
    MessageBoxW(nullptr, L"usage: kvsink <log-file> [--rect x,y,w,h] [--color RRGGBB] [--exit N]", L"kvsink", MB_OK);
    return 2;
  }
  logFile = _wfopen(argv[1], L"ab");
  if (!logFile) return 3;
  if (msgboxFlags >= 0) {
    int result = MessageBoxW(nullptr, L"kvsink message", L"kvsink box", (UINT)msgboxFlags);
    logLine("msgbox %d", result);
    return result;
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
  wc.lpszClassName = L"KvSinkClass";
  RegisterClassExW(&wc);
  HWND h = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, L"KvSinkClass", L"kvsink", WS_OVERLAPPEDWINDOW, x, y, w, hgt, nullptr, nullptr,
                           instance, nullptr);
  if (!h) return 4;
  ShowWindow(h, show);
  UpdateWindow(h);
  logLine("ready %lu", (unsigned long)(UINT_PTR)h);
  if (dialog) openDialog(instance);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  std::fclose(logFile);
  return (int)msg.wParam;
}
