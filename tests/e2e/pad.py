"""Pads for the end-to-end tests: the scripted XInput (tools/kvpad.cpp, built as kvpad.dll)
in a Wine session of its own, and the state file through which a test plugs pads in,
presses their buttons and moves their sticks.

The session's prefix (<build>/e2e-prefix-pad, kept between runs like the usual one) holds
kvpad.dll as its system folder's xinput1_4.dll; a program started with pad_env() has the
native DLL override that makes Wine load it there in place of its own XInput."""

import os
import shutil
import struct
import tempfile

import harness

STATE_SIZE = 4096
SLOT_OFFSET, SLOT_SIZE, PATH_OFFSET = 8, 32, 512

# XInput's button bits, by the layout code each lights.
BUTTON_BITS = {1040: 0x1000, 1041: 0x2000, 1042: 0x4000, 1043: 0x8000, 1044: 0x0100, 1045: 0x0200,
               1046: 0x0020, 1047: 0x0010, 1048: 0x0040, 1049: 0x0080, 1050: 0x0001, 1051: 0x0002,
               1052: 0x0004, 1053: 0x0008}
LEFT_TRIGGER, RIGHT_TRIGGER, LEFT_STICK, RIGHT_STICK = 1054, 1055, 1056, 1057
PAD_CODES = set(range(1040, 1066))


class PadState:
    """The state file kvpad.dll maps: four slots, each unplugged until set()."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "pads.state")
        with open(self.path, "wb") as f:
            f.write(b"KVPD" + bytes(STATE_SIZE - 4))
        self.packets = [0, 0, 0, 0]
        self.values = [None] * 4

    @property
    def win_path(self):
        return harness.win_path(self.path)

    def set(self, slot=0, buttons=0, lt=0, rt=0, lx=0, ly=0, rx=0, ry=0, connected=True, packet=None):
        """Plugs the slot's pad in (or keeps it so) with these values and a new packet
        number (or the given one): the values first, the packet last, as the DLL reads them."""
        self.values[slot] = (buttons, lt, rt, lx, ly, rx, ry)
        body = struct.pack("<IHBBhhhh", 1 if connected else 0, buttons, lt, rt, lx, ly, rx, ry)
        self.packets[slot] = self.packets[slot] + 1 if packet is None else packet
        fd = os.open(self.path, os.O_RDWR)
        try:
            os.pwrite(fd, body, SLOT_OFFSET + slot * SLOT_SIZE)
            os.pwrite(fd, struct.pack("<I", self.packets[slot] & 0xFFFFFFFF), SLOT_OFFSET + slot * SLOT_SIZE + 16)
        finally:
            os.close(fd)

    def unplug(self, slot=0):
        self.set(slot, connected=False)

    def _read(self, offset, size):
        with open(self.path, "rb") as f:
            f.seek(offset)
            return f.read(size)

    def calls(self, slot):
        """How often XInputGetState was asked about the slot."""
        return struct.unpack("<I", self._read(SLOT_OFFSET + slot * SLOT_SIZE + 20, 4))[0]

    def loads(self):
        """How often a program loaded the scripted DLL with this file."""
        return struct.unpack("<I", self._read(4, 4))[0]

    def loaded_from(self):
        return self._read(PATH_OFFSET, 520).decode("utf-16-le").split("\0")[0]


def system_folder(session):
    """The Unix path of the prefix's system folder as a 32-bit program sees it."""
    windows = os.path.join(session.prefix, "drive_c", "windows")
    wow = os.path.join(windows, "syswow64")
    return wow if os.path.isdir(wow) else os.path.join(windows, "system32")


def scripted_dll():
    path = os.path.join(harness.build_dir(), "kvpad.dll")
    if not os.path.exists(path):
        raise harness.HarnessError("kvpad.dll not built (looked in %s)" % harness.build_dir())
    return path


def put_system_xinput(session, present, name="xinput1_4.dll"):
    """Puts the scripted DLL into the system folder under XInput's name, or takes it out."""
    target = os.path.join(system_folder(session), name)
    if present:
        shutil.copyfile(scripted_dll(), target)
    elif os.path.exists(target):
        os.remove(target)


def pad_env(state, overrides="xinput1_4=n"):
    """The environment a program needs to see the pads of `state`."""
    return {"KVPAD_STATE": state.win_path, "WINEDLLOVERRIDES": overrides}


_pad_session = None


def pad_session():
    """The pad tests' WineSession (own Xvfb and prefix), its system folder holding the
    scripted XInput; ended with the run."""
    global _pad_session
    if _pad_session is None:
        s = harness.WineSession()
        s.prefix_name = "e2e-prefix-pad"
        try:
            s.open()
            put_system_xinput(s, True)
        except BaseException:
            s.dispose()
            raise
        _pad_session = s
    return _pad_session


def _end_pad_session():
    global _pad_session
    if _pad_session is not None:
        s, _pad_session = _pad_session, None
        s.dispose()


import atexit  # noqa: E402

atexit.register(_end_pad_session)


def state_folder(session):
    return tempfile.mkdtemp(prefix="pads-", dir=session.tmp)
