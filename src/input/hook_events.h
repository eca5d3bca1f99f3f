// What the two low-level hooks do with one event, without any Windows call: the Win32
// hook procedures read the event record, call these and pass on or swallow the event.
#pragma once
#include <cstdint>
#include <optional>

struct ConfigStore;
struct InputSettings;
struct InputState;
struct KeyboardLayout;

// The Windows message numbers the hooks receive.
constexpr uint32_t keyDownMessage = 0x100;
constexpr uint32_t keyUpMessage = 0x101;
constexpr uint32_t sysKeyDownMessage = 0x104;
constexpr uint32_t sysKeyUpMessage = 0x105;
constexpr uint32_t mouseMoveMessage = 0x200;
constexpr uint32_t leftButtonDownMessage = 0x201;
constexpr uint32_t leftButtonUpMessage = 0x202;
constexpr uint32_t rightButtonDownMessage = 0x204;
constexpr uint32_t rightButtonUpMessage = 0x205;
constexpr uint32_t middleButtonDownMessage = 0x207;
constexpr uint32_t middleButtonUpMessage = 0x208;
constexpr uint32_t mouseWheelMessage = 0x20A;
constexpr uint32_t extraButtonDownMessage = 0x20B;
constexpr uint32_t extraButtonUpMessage = 0x20C;
constexpr uint32_t mouseHorizontalWheelMessage = 0x20E;

constexpr uint32_t extendedKeyFlag = 0x1;
// Event time that must pass between two mouse speed samples.
constexpr uint32_t speedSampleIntervalMs = 33;

// The virtual-key code, or NumpadEnter for Enter with the extended-key flag.
int32_t keyboardInputCode(uint32_t vkCode, uint32_t flags);

// Records one keyboard event and returns whether it is to be swallowed. `titleCode` gets
// the code to write into the window title (debug mode, key-downs), or nothing.
bool keyboardEvent(InputState& input, const InputSettings& settings, uint32_t message, uint32_t vkCode, uint32_t flags,
                   std::optional<int32_t>& titleCode);

// Follows the Caps Lock toggle through one keyboard event as the system sees it: it turns
// over on a press, not on the repeats while the key is held, and not when the hook
// swallows the press (the system then never sees it).
void trackCapsLock(InputState& input, uint32_t message, int32_t code, bool swallowed);
// The toggle as read from the system (main thread): a change asks for a frame.
void setCapsLockFromSystem(InputState& input, bool on);

// Records one mouse event and returns whether it is to be swallowed. `mouseData` is the
// event record's field as delivered, `time` its time stamp; `clockMs` is the clock that
// wheel deadlines are measured on (the one the render thread expires them with).
bool mouseEvent(InputState& input, const InputSettings& settings, uint32_t message, int32_t x, int32_t y,
                uint32_t mouseData, uint32_t time, int32_t clockMs);

// Whether the mouse hook is to be installed: "hookMouse" on and a layout that shows the
// mouse, or else "trapMouse" on.
bool mouseHookWanted(const ConfigStore& store, const KeyboardLayout& layout);
