// The settings dialog: every change goes into the store at once; closing while a value that
// only a restart applies has changed ends the program and starts it again.
#include "ui/settings_dialog.h"

#include <commdlg.h>

#include "config/colors.h"
#include "config/config_store.h"
#include "config/setting_keys.h"
#include "config/startup_settings.h"
#include "layout/keyboard_layout.h"
#include "config/text_ops.h"
#include "render/font_settings.h"
#include "render/window_renderer.h"
#include "ui/dialog_placement.h"
#include "ui/layout_catalog.h"
#include "ui/resource_ids.h"
#include "ui/window_context.h"

namespace {

struct ColorEntry {
  ColorSettingKeys keys;
  const wchar_t* labelPrefix;
  int buttonId;
  int labelId;
};

const ColorEntry colorEntries[] = {
    {backgroundColorKeys, L"Background color: ", IDC_BACKGROUND_COLOR_BUTTON, IDC_BACKGROUND_COLOR_LABEL},
    {looseColorKeys, L"Loose key color: ", IDC_LOOSE_COLOR_BUTTON, IDC_LOOSE_COLOR_LABEL},
    {pressedColorKeys, L"Pressed key color: ", IDC_PRESSED_COLOR_BUTTON, IDC_PRESSED_COLOR_LABEL},
    {fontColorKeys, L"Font color: ", IDC_FONT_COLOR_BUTTON, IDC_FONT_COLOR_LABEL},
    {pressedFontColorKeys, L"Pressed font color: ", IDC_PRESSED_FONT_COLOR_BUTTON, IDC_PRESSED_FONT_COLOR_LABEL},
    {mouseSpeed1ColorKeys, L"Mouse speed color 1: ", IDC_MOUSE_SPEED1_COLOR_BUTTON, IDC_MOUSE_SPEED1_COLOR_LABEL},
    {mouseSpeed2ColorKeys, L"Mouse speed color 2: ", IDC_MOUSE_SPEED2_COLOR_BUTTON, IDC_MOUSE_SPEED2_COLOR_LABEL},
    {outlineColorKeys, L"Outline color: ", IDC_OUTLINE_COLOR_BUTTON, IDC_OUTLINE_COLOR_LABEL},
    {outlinePressedColorKeys, L"Pressed outline color: ", IDC_OUTLINE_PRESSED_COLOR_BUTTON,
     IDC_OUTLINE_PRESSED_COLOR_LABEL},
};

struct SettingControl {
  int id;
  const wchar_t* key;
};

const SettingControl numberEdits[] = {{IDC_FONT_SIZE, settingFontSize},
                                      {IDC_FONT_SIZE_SMALL, settingFontSizeSmall},
                                      {IDC_FONT_WIDTH, settingFontWidth},
                                      {IDC_FONT_WIDTH_SMALL, settingFontWidthSmall}};
const SettingControl textEdits[] = {{IDC_FONT_NAME, settingFontName}, {IDC_FONT_NAME_SMALL, settingFontNameSmall}};
const SettingControl checkBoxes[] = {{IDC_HOOK_MOUSE, settingHookMouse},
                                     {IDC_TRAP_KEYBOARD, settingTrapKB},
                                     {IDC_TRAP_MOUSE, settingTrapMouse},
                                     {IDC_OUTLINE, settingOutline},
                                     {IDC_OUTLINE_PRESSED, settingOutlinePressed}};

// A colour whose three components add up to more than this (an average above 155) is hard
// to read on the button face: its label gets a dark grey ground.
constexpr int lightColorSum = 465;
constexpr COLORREF groundOfLightColors = RGB(100, 100, 100);
// What the colour chooser's custom colours start as.
constexpr COLORREF customColorAtStart = RGB(192, 192, 192);

// Each colour's swatch: a bordered patch of the colour between its Change button and its
// numbers, a child made at the opening with the id of its label plus this.
constexpr int swatchIdOffset = 500;
constexpr int swatchGap = 2;  // pixels between the swatch and the button, the numbers and the row's edges
constexpr size_t colorEntryCount = sizeof(colorEntries) / sizeof(colorEntries[0]);
HBRUSH swatchBrushes[colorEntryCount] = {};

LayoutCatalog layoutCatalog;
// The colour chooser's custom colours (it always has 16), shared by every chooser the dialog opens.
COLORREF customColors[16] = {};

ConfigStore& store() { return *windowContext().store; }

std::wstring readWindowText(HWND control) {
  int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(control, &text[0], length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

// The swatch between the colour's Change button and its numbers, in the colour stored now.
void showSwatch(HWND dialog, size_t index) {
  const ColorEntry& entry = colorEntries[index];
  HWND button = GetDlgItem(dialog, entry.buttonId), label = GetDlgItem(dialog, entry.labelId);
  HWND swatch = GetDlgItem(dialog, entry.labelId + swatchIdOffset);
  if (!button || !label || !swatch) return;
  RECT left{}, right{};
  GetWindowRect(button, &left);
  GetWindowRect(label, &right);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&left), 2);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&right), 2);
  SetWindowPos(swatch, nullptr, left.right + swatchGap, left.top + swatchGap,
               right.left - left.right - 2 * swatchGap, left.bottom - left.top - 2 * swatchGap,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (swatchBrushes[index]) DeleteObject(swatchBrushes[index]);
  swatchBrushes[index] = CreateSolidBrush(getColor(store(), entry.keys));
  InvalidateRect(swatch, nullptr, TRUE);
}

void setColorLabel(HWND dialog, const ColorEntry& entry) {
  SetDlgItemTextW(dialog, entry.labelId, colorCaption(store(), entry.keys, entry.labelPrefix).c_str());
  showSwatch(dialog, static_cast<size_t>(&entry - colorEntries));
}

void makeSwatches(HWND dialog) {
  for (const ColorEntry& entry : colorEntries)
    CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, dialog,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.labelId + swatchIdOffset)),
                    static_cast<HINSTANCE>(windowContext().instance), nullptr);
}

void dropSwatchBrushes() {
  for (HBRUSH& brush : swatchBrushes) {
    if (brush) DeleteObject(brush);
    brush = nullptr;
  }
}

// Beside the main window where its screen has room, so the dialog hides none of its keys.
void placeBesideOwner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT window{}, own{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!owner || !GetWindowRect(owner, &window) || !GetWindowRect(dialog, &own) ||
      !GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  int32_t x = 0, y = 0;
  const ScreenRect work{monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom};
  if (dialogBesideWindow(ScreenRect{window.left, window.top, window.right, window.bottom}, own.right - own.left,
                         own.bottom - own.top, work, x, y))
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void setCheck(HWND dialog, int id, const wchar_t* key) {
  SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, getBool(store(), key) ? BST_CHECKED : BST_UNCHECKED, 0);
}

void addListItem(HWND list, const std::wstring& text) {
  SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The list's exact-match search ignores letter case.
void selectMatching(HWND list, const std::wstring& text) {
  LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void fillCategoryList(HWND categoryList, HWND layoutList) {
  std::wstring currentCategory = windowContext().layout ? windowContext().layout->category : std::wstring();
  std::wstring keyboardFile = getString(store(), settingKeyboardFile);
  for (const auto& [category, files] : layoutCatalog) {
    addListItem(categoryList, category);
    if (category != currentCategory) continue;
    for (const std::wstring& file : files) addListItem(layoutList, file);
    selectMatching(layoutList, keyboardFile);
  }
  selectMatching(categoryList, currentCategory);
}

void fillLayoutList(HWND categoryList, HWND layoutList) {
  std::wstring category = readWindowText(categoryList);
  SendMessageW(layoutList, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& file : layoutsOfCategory(layoutCatalog, category)) addListItem(layoutList, file);
  SendMessageW(layoutList, CB_SETCURSEL, 0, 0);
}

void storeLayoutChoice(HWND layoutList) {
  std::wstring chosen = readWindowText(layoutList);
  if (chosen != (*windowContext().startupSettings)[StartupKeyboardFile]) setString(store(), settingKeyboardFile, chosen);
}

void updateRestartState(HWND dialog) {
  bool required =
      restartRequired(*windowContext().startupSettings, readWindowText(GetDlgItem(dialog, IDC_LAYOUT_LIST)), store());
  SetWindowTextW(dialog, required ? L"Keyvista settings (restart required)" : L"Keyvista settings");
  *windowContext().restartRequested = required;
}

void pickColor(HWND dialog, const ColorEntry& entry) {
  CHOOSECOLORW chooser{};
  chooser.lStructSize = sizeof chooser;
  // Owned by the dialog, not the main window: closing the chooser re-enables its owner,
  // and a re-enabled main window would let a second settings dialog open over this one.
  chooser.hwndOwner = dialog;
  chooser.rgbResult = getColor(store(), entry.keys);
  chooser.lpCustColors = customColors;
  chooser.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&chooser)) return;
  setColor(store(), entry.keys, chooser.rgbResult);
  setColorLabel(dialog, entry);
}

BOOL fillSettingsDialog(HWND dialog) {
  for (COLORREF& custom : customColors) custom = customColorAtStart;
  placeBesideOwner(dialog);
  makeSwatches(dialog);
  for (const ColorEntry& entry : colorEntries) setColorLabel(dialog, entry);
  for (const SettingControl& edit : numberEdits) SetDlgItemTextW(dialog, edit.id, getString(store(), edit.key).c_str());
  for (const SettingControl& edit : textEdits) SetDlgItemTextW(dialog, edit.id, getString(store(), edit.key).c_str());
  for (const SettingControl& box : checkBoxes) setCheck(dialog, box.id, box.key);
  rebuildCatalog(layoutCatalog, windowContext().exeDirectory);
  fillCategoryList(GetDlgItem(dialog, IDC_CATEGORY_LIST), GetDlgItem(dialog, IDC_LAYOUT_LIST));
  updateRestartState(dialog);
  return TRUE;
}

// The dialog's windows come and go with no present under way (the window renderer's
// holdPresents); the hold ends once the dialog is up and idle (WM_ENTERIDLE to the main
// window) and once it is gone.
void holdPresentsForDialog() {
  if (const WindowRenderer* renderer = windowContext().renderer) renderer->holdPresents(renderer->self);
}

void closeSettingsDialog(HWND dialog) {
  storeLayoutChoice(GetDlgItem(dialog, IDC_LAYOUT_LIST));
  holdPresentsForDialog();
  // Every change is in the store already: closing is all there is, and no one reads the result.
  EndDialog(dialog, IDCANCEL);
  if (*windowContext().restartRequested) *windowContext().exitRequested = true;
}

LRESULT handleSettingsCommand(HWND dialog, WPARAM wParam) {
  int id = LOWORD(wParam);
  unsigned notification = HIWORD(wParam);
  if (id == IDC_CLOSE) {
    closeSettingsDialog(dialog);
    return 0;
  }
  if (id == IDC_LAYOUT_LIST && notification == CBN_SELCHANGE) {
    updateRestartState(dialog);
    return 0;
  }
  if (id == IDC_CATEGORY_LIST && notification == CBN_SELCHANGE) {
    fillLayoutList(GetDlgItem(dialog, IDC_CATEGORY_LIST), GetDlgItem(dialog, IDC_LAYOUT_LIST));
    updateRestartState(dialog);
    return 0;
  }
  if (notification == EN_UPDATE) {
    // Filling the boxes at the opening reports an update too: a box that shows the stored
    // text is left alone, so a value the file holds beyond a limit is not rewritten (and
    // no restart asked for) by merely opening the dialog.
    for (const SettingControl& edit : numberEdits)
      if (id == edit.id) {
        std::wstring typed = readWindowText(GetDlgItem(dialog, id));
        // Only font sizes and widths are typed here; a value the fonts cannot take is
        // stored at its limit, so the restart it asks for cannot end in a crash.
        if (typed != getString(store(), edit.key)) setInt(store(), edit.key, clampFontMagnitude(parseIntOrZero(typed)));
        updateRestartState(dialog);
        return 0;
      }
    for (const SettingControl& edit : textEdits)
      if (id == edit.id) {
        std::wstring typed = readWindowText(GetDlgItem(dialog, id));
        if (typed != getString(store(), edit.key)) setString(store(), edit.key, clampFontFaceName(typed));
        updateRestartState(dialog);
        return 0;
      }
  }
  if (notification == BN_CLICKED) {
    for (const SettingControl& box : checkBoxes)
      if (id == box.id) {
        bool ticked = SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
        setBool(store(), box.key, ticked);
        updateRestartState(dialog);
        return 0;
      }
  }
  for (const ColorEntry& entry : colorEntries)
    if (id == entry.buttonId) {
      pickColor(dialog, entry);
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE);
      return 0;
    }
  return 0;
}

// Each colour label shows its numbers in its colour, on dark grey when the colour is light.
INT_PTR colorLabelBrush(HDC context, HWND control) {
  int id = GetWindowLongW(control, GWL_ID);
  for (size_t i = 0; i < colorEntryCount; ++i)
    if (id == colorEntries[i].labelId + swatchIdOffset && swatchBrushes[i])
      return reinterpret_cast<INT_PTR>(swatchBrushes[i]);
  for (const ColorEntry& entry : colorEntries) {
    if (id != entry.labelId) continue;
    PackedColor color = getColor(store(), entry.keys);
    SetTextColor(context, color);
    int sum = static_cast<int>((color & 0xFF) + (color >> 8 & 0xFF) + (color >> 16 & 0xFF));
    SetBkColor(context, sum > lightColorSum ? groundOfLightColors : GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return 0;
}

}  // namespace

void openSettingsDialog(HWND owner) {
  holdPresentsForDialog();
  DialogBoxParamW(static_cast<HINSTANCE>(windowContext().instance), MAKEINTRESOURCEW(IDD_SETTINGS), owner,
                  settingsDialogProc, 0);
  settingsDialogIdle();
}

void settingsDialogIdle() {
  if (const WindowRenderer* renderer = windowContext().renderer) renderer->resumePresents(renderer->self);
}

INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return fillSettingsDialog(dialog);
    case WM_COMMAND:
      return handleSettingsCommand(dialog, wParam);
    case WM_CTLCOLORSTATIC:
      return colorLabelBrush(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
      closeSettingsDialog(dialog);
      return 0;
    case WM_DESTROY:
      dropSwatchBrushes();
      return 0;
  }
  return 0;
}
