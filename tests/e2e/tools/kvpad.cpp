// A scripted XInput for the end-to-end tests: copied into the test prefix's system folder
// as xinput1_4.dll (with a native DLL override, so it stands in for Wine's own), it reports
// the four pad slots that a state file describes, and the test changes that file.
//
// The file is named by the environment variable KVPAD_STATE (a Windows path) and is mapped
// once, so a read costs no file access. Its layout, little-endian:
//   0    "KVPD"
//   4    loads: how many times this DLL was loaded
//   8    4 slots of 32 bytes: connected (u32), buttons (u16), left and right trigger (u8),
//        thumbs LX LY RX RY (i16), packet (u32), then calls (u32: XInputGetState calls
//        for that slot, counted here), then 8 bytes unused
//   512  the path this DLL was loaded from, UTF-16, up to 260 characters
// The test writes a slot's values first and its packet number last; a read takes the
// packet, the values, then the packet again and retries while they differ.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t stateFileSize = 4096;
constexpr size_t slotOffset = 8, slotSize = 32, pathOffset = 512;

struct Slot {
  uint32_t connected;
  uint16_t buttons;
  uint8_t leftTrigger, rightTrigger;
  int16_t thumbs[4];
  volatile uint32_t packet;
  volatile LONG calls;
  uint8_t unused[8];
};
static_assert(sizeof(Slot) == slotSize, "slot layout");

uint8_t* state = nullptr;

void mapState(HINSTANCE self) {
  wchar_t path[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(L"KVPAD_STATE", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, stateFileSize, nullptr);
  CloseHandle(file);
  if (!mapping) return;
  state = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, stateFileSize));
  CloseHandle(mapping);
  if (!state) return;
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(state + 4));
  wchar_t self_path[260] = {};
  GetModuleFileNameW(self, self_path, 259);
  std::memcpy(state + pathOffset, self_path, sizeof self_path);
}

Slot* slotAt(DWORD index) {
  if (!state || index >= 4) return nullptr;
  return reinterpret_cast<Slot*>(state + slotOffset + index * slotSize);
}

}  // namespace

extern "C" {

// XINPUT_GAMEPAD and XINPUT_STATE as XInput declares them.
struct PadState {
  DWORD packetNumber;
  WORD buttons;
  BYTE leftTrigger, rightTrigger;
  SHORT thumbLX, thumbLY, thumbRX, thumbRY;
};

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) mapState(self);
  return TRUE;
}

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD index, PadState* out) {
  Slot* slot = slotAt(index);
  if (!slot) return index < 4 ? ERROR_DEVICE_NOT_CONNECTED : ERROR_BAD_ARGUMENTS;
  InterlockedIncrement(&slot->calls);
  if (!out) return ERROR_BAD_ARGUMENTS;
  for (;;) {
    const uint32_t packet = slot->packet;
    MemoryBarrier();
    const uint32_t connected = slot->connected;
    PadState read{};
    read.packetNumber = packet;
    read.buttons = slot->buttons;
    read.leftTrigger = slot->leftTrigger;
    read.rightTrigger = slot->rightTrigger;
    read.thumbLX = slot->thumbs[0];
    read.thumbLY = slot->thumbs[1];
    read.thumbRX = slot->thumbs[2];
    read.thumbRY = slot->thumbs[3];
    MemoryBarrier();
    if (slot->packet != packet) continue;
    if (!connected) return ERROR_DEVICE_NOT_CONNECTED;
    *out = read;
    return ERROR_SUCCESS;
  }
}

__declspec(dllexport) DWORD WINAPI XInputSetState(DWORD index, void*) {
  Slot* slot = slotAt(index);
  return slot && slot->connected ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
}

// XINPUT_CAPABILITIES is 20 bytes: type, subtype, flags, a gamepad record, vibration.
__declspec(dllexport) DWORD WINAPI XInputGetCapabilities(DWORD index, DWORD, BYTE* capabilities) {
  Slot* slot = slotAt(index);
  if (!slot || !slot->connected) return ERROR_DEVICE_NOT_CONNECTED;
  if (capabilities) {
    std::memset(capabilities, 0, 20);
    capabilities[0] = 1;  // XINPUT_DEVTYPE_GAMEPAD
    capabilities[1] = 1;  // XINPUT_DEVSUBTYPE_GAMEPAD
  }
  return ERROR_SUCCESS;
}

__declspec(dllexport) void WINAPI XInputEnable(BOOL) {}

}  // extern "C"
