// The notification-area icon shown while clicks go through the window or its background:
// Keyvista's own icon and a tip saying what a click does, events in the NOTIFYICON_VERSION_4 form.
#include "ui/tray_icon_win32.h"

#include <shellapi.h>

#include <cwchar>

#include "ui/resource_ids.h"

namespace {

constexpr UINT trayIconId = 1;

NOTIFYICONDATAW iconData(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = trayIconId;
  return data;
}

}  // namespace

bool addTrayIcon(HWND window, HINSTANCE instance, UINT callbackMessage, const wchar_t* tip) {
  NOTIFYICONDATAW data = iconData(window);
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_SHOWTIP;
  data.uCallbackMessage = callbackMessage;
  // Shared: the system keeps it, nothing to destroy.
  data.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_KEYVISTA), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                             LR_SHARED));
  std::wcsncpy(data.szTip, tip, sizeof data.szTip / sizeof data.szTip[0] - 1);
  // Added again on a new taskbar's message, the icon may still be there (the message can
  // come from elsewhere than a restarted Explorer): then it is only brought up to date.
  if (!Shell_NotifyIconW(NIM_ADD, &data) && !Shell_NotifyIconW(NIM_MODIFY, &data)) return false;
  data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  return true;
}

void removeTrayIcon(HWND window) {
  NOTIFYICONDATAW data = iconData(window);
  Shell_NotifyIconW(NIM_DELETE, &data);
}
