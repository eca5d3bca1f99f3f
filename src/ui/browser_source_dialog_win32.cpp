// The "Browser source" dialog.
#include "ui/browser_source_dialog.h"

#include <string>
#include <vector>

#include "config/config_store.h"
#include "config/optional_settings.h"
#include "layout/keyboard_layout.h"
#include "render/window_renderer.h"
#include "ui/resource_ids.h"
#include "ui/window_context.h"

namespace {

constexpr int addressRows = 4;
const int addressIds[addressRows] = {IDC_BS_ADDRESS0, IDC_BS_ADDRESS1, IDC_BS_ADDRESS2, IDC_BS_ADDRESS3};
const int copyIds[addressRows] = {IDC_BS_COPY0, IDC_BS_COPY1, IDC_BS_COPY2, IDC_BS_COPY3};

BrowserSourceControl& control() { return windowContext().browserSource; }
ConfigStore& store() { return *windowContext().store; }

void showAddresses(HWND dialog) {
  std::vector<std::wstring> addresses;
  if (control().addresses) addresses = control().addresses(control().target);
  for (int i = 0; i < addressRows; ++i) {
    const bool shown = i < static_cast<int>(addresses.size());
    SetDlgItemTextW(dialog, addressIds[i], shown ? addresses[i].c_str() : L"");
    ShowWindow(GetDlgItem(dialog, addressIds[i]), shown ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, copyIds[i]), shown ? SW_SHOW : SW_HIDE);
  }
  EnableWindow(GetDlgItem(dialog, IDC_BS_NEW_ADDRESS), readOptionalBool(store(), browserSourceSetting));
}

void apply(HWND dialog) {
  if (control().apply) control().apply(control().target);
  showAddresses(dialog);
}

void copyToClipboard(HWND dialog, const std::wstring& text) {
  if (!OpenClipboard(dialog)) return;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* data = GlobalLock(memory)) {
      memcpy(data, text.c_str(), bytes);
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

std::wstring controlText(HWND dialog, int id) {
  wchar_t text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

BOOL fill(HWND dialog) {
  CheckDlgButton(dialog, IDC_BS_SERVE, readOptionalBool(store(), browserSourceSetting) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_BS_NETWORK,
                 readOptionalBool(store(), browserSourceNetworkSetting) ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextW(dialog, IDC_BS_PORT, readOptionalText(store(), browserSourcePortSetting).c_str());
  const KeyboardLayout& layout = *windowContext().layout;
  const std::wstring size = L"Width and height for OBS: " + std::to_wstring(layout.width) + L" \u00d7 " +
                            std::to_wstring(layout.height);
  SetDlgItemTextW(dialog, IDC_BS_SIZE, size.c_str());
  showAddresses(dialog);
  return TRUE;
}

void holdPresents() {
  if (const WindowRenderer* renderer = windowContext().renderer) renderer->holdPresents(renderer->self);
}

void close(HWND dialog) {
  holdPresents();
  EndDialog(dialog, IDCANCEL);
}

INT_PTR command(HWND dialog, int id, unsigned notification) {
  switch (id) {
    case IDC_BS_CLOSE:
    case IDCANCEL:
      close(dialog);
      return TRUE;
    case IDC_BS_SERVE:
      writeOptionalBool(store(), browserSourceSetting, IsDlgButtonChecked(dialog, IDC_BS_SERVE) == BST_CHECKED);
      apply(dialog);
      return TRUE;
    case IDC_BS_NETWORK:
      writeOptionalBool(store(), browserSourceNetworkSetting,
                        IsDlgButtonChecked(dialog, IDC_BS_NETWORK) == BST_CHECKED);
      apply(dialog);
      return TRUE;
    case IDC_BS_PORT:
      // A port is taken once it is one: typing 8080 passes through 8, 80 and 808.
      if (notification == EN_CHANGE) {
        const std::wstring text = controlText(dialog, IDC_BS_PORT);
        if (text != readOptionalText(store(), browserSourcePortSetting) &&
            writeOptionalText(store(), browserSourcePortSetting, text))
          apply(dialog);
      }
      return TRUE;
    case IDC_BS_NEW_ADDRESS:
      if (control().newAddress) control().newAddress(control().target);
      showAddresses(dialog);
      return TRUE;
  }
  for (int i = 0; i < addressRows; ++i)
    if (id == copyIds[i]) {
      copyToClipboard(dialog, controlText(dialog, addressIds[i]));
      return TRUE;
    }
  return FALSE;
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return fill(dialog);
    case WM_COMMAND:
      return command(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE:
      close(dialog);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

void openBrowserSourceDialog(HWND owner) {
  // As with the settings dialog: no present while its windows come and go (released at the
  // owner's WM_ENTERIDLE and here).
  holdPresents();
  DialogBoxParamW(static_cast<HINSTANCE>(windowContext().instance), MAKEINTRESOURCEW(IDD_BROWSER_SOURCE), owner,
                  dialogProc, 0);
  if (const WindowRenderer* renderer = windowContext().renderer) renderer->resumePresents(renderer->self);
}
