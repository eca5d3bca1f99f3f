#!/usr/bin/env python3
"""Describes every shipped layout in layouts/ from one geometry; kblint write, the program's canonical writer, writes the files.

Positions are in key units of 48 px; every key face is inset by 1 px so neighbours show a
2 px gap. kblint fits the canvas around the keys with the margin below and adds the room
the window frame takes of the canvas (kblint check warns of keys under it).

Key codes are Windows virtual-key codes (the VK_ values of winuser.h; digits and letters
are their ASCII codes) as the keyboard layout of each language reports them for the key at
that place, and Keyvista's own codes above 1024 for the keypad Enter, the mouse and the pad.
Labels use the layout format's escapes where one exists; other Latin-1 characters are
written as their single byte.

  python3 tools/make_layouts.py [--kblint build-native/kblint]          writes every layout
  python3 tools/make_layouts.py [--kblint build-native/kblint] --check  exits 1 when a file differs from
                                                                        what its description writes
"""
import argparse
import json
import os
import subprocess
import sys

UNIT = 48
HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUTS = os.path.join(HERE, "..", "layouts")
# Right of and below the last key's 1 px inset, besides the window frame's room: 16 px to
# the right, 10 px below, as the keys start 10 px in.
MARGIN = (1 + 16, 1 + 10)

# Virtual-key codes by their winuser.h names.
VK = dict(BACK=0x08, TAB=0x09, RETURN=0x0D, PAUSE=0x13, CAPITAL=0x14, ESCAPE=0x1B, SPACE=0x20, PRIOR=0x21,
          NEXT=0x22, END=0x23, HOME=0x24, LEFT=0x25, UP=0x26, RIGHT=0x27, DOWN=0x28, SNAPSHOT=0x2C, INSERT=0x2D,
          DELETE=0x2E, LWIN=0x5B, RWIN=0x5C, APPS=0x5D, NUMPAD0=0x60, MULTIPLY=0x6A, ADD=0x6B, SUBTRACT=0x6D,
          DECIMAL=0x6E, DIVIDE=0x6F, F1=0x70, NUMLOCK=0x90, SCROLL=0x91, LSHIFT=0xA0, RSHIFT=0xA1, LCONTROL=0xA2,
          RCONTROL=0xA3, LMENU=0xA4, RMENU=0xA5, OEM_1=0xBA, OEM_PLUS=0xBB, OEM_COMMA=0xBC, OEM_MINUS=0xBD,
          OEM_PERIOD=0xBE, OEM_2=0xBF, OEM_3=0xC0, OEM_4=0xDB, OEM_5=0xDC, OEM_6=0xDD, OEM_7=0xDE, OEM_8=0xDF,
          OEM_102=0xE2)
NUMPAD_ENTER, MOUSE_LEFT, MOUSE_RIGHT, SPEED, WHEEL_UP, WHEEL_DOWN, WHEEL_RIGHT, WHEEL_LEFT, MOUSE_MIDDLE, \
    MOUSE_X1, MOUSE_X2 = range(1025, 1036)
# Counters: presses in the last second, presses in all, the best second; "#" is the number.
PRESSES_PER_SECOND, TOTAL_PRESSES, PEAK_PER_SECOND = range(1036, 1039)
# The pad: buttons, triggers, sticks, and each stick's up, down, left and right.
PAD_A, PAD_B, PAD_X, PAD_Y, PAD_LB, PAD_RB, PAD_BACK, PAD_START, PAD_L3, PAD_R3, PAD_UP, PAD_DOWN, PAD_LEFT, \
    PAD_RIGHT, PAD_LT, PAD_RT, PAD_LEFT_STICK, PAD_RIGHT_STICK = range(1040, 1058)
PAD_LEFT_STICK_UP, PAD_RIGHT_STICK_UP = 1058, 1062


class Board:
    def __init__(self, left=10, top=10):
        self.left, self.top, self.keys = left, top, []

    def key(self, code, col, row, w, h, label, shifted=None, caps=0, small=0):
        x = self.left + col * UNIT + 1
        y = self.top + row * UNIT + 1
        self.keys.append((code, x, y, w * UNIT - 2, h * UNIT - 2, label, shifted or label, caps, small))

    def letters(self, row, start_col, text):
        for i, ch in enumerate(text):
            self.key(ord(ch.upper()), start_col + i, row, 1, 1, ch, ch.upper(), caps=1)

    def description(self, category):
        """What kblint write takes: coordinates to two decimals, labels as their tokens."""
        return {"category": category, "margin": list(MARGIN),
                "keys": [dict(code=code, x=num(x), y=num(y), w=num(w), h=num(h), label=label, shifted=shifted,
                              caps=caps, small=small)
                         for code, x, y, w, h, label, shifted, caps, small in self.keys]}


def num(v):
    return float("%.2f" % v)


# ---- the parts boards are made of --------------------------------------------------------

R = 1.25  # the row of the digits: a quarter-unit gap below the function row


def function_row(b, y=0):
    b.key(VK["ESCAPE"], 0, y, 1, 1, "Esc", small=1)
    for i in range(12):
        b.key(VK["F1"] + i, 2 + i + (i // 4) * 0.5, y, 1, 1, "F%d" % (i + 1), small=1)


US_DIGITS = [("1", "!"), ("2", "@"), ("3", "#"), ("4", "$"), ("5", "%"), ("6", "^"), ("7", "&"), ("8", "*"),
             ("9", "("), ("0", ")")]


def digit_row(b, row, first, digits, after, caps=0):
    """`first` is (code, label, shifted) of the key left of 1; `after` the keys right of 0."""
    b.key(first[0], 0, row, 1, 1, first[1], first[2])
    for i, (plain, shifted) in enumerate(digits):
        b.key(0x31 + i if i < 9 else 0x30, 1 + i, row, 1, 1, plain, shifted, caps=caps)
    for i, (code, plain, shifted) in enumerate(after):
        b.key(code, 11 + i, row, 1, 1, plain, shifted)
    b.key(VK["BACK"], 13, row, 2, 1, "Backspace", small=1)


def bottom_row(b, row, right_alt="Alt"):
    col = 0
    for code, w, label in [(VK["LCONTROL"], 1.25, "Ctrl"), (VK["LWIN"], 1.25, "Win"), (VK["LMENU"], 1.25, "Alt"),
                           (VK["SPACE"], 6.25, "%0%"), (VK["RMENU"], 1.25, right_alt), (VK["RWIN"], 1.25, "Win"),
                           (VK["APPS"], 1.25, "Menu"), (VK["RCONTROL"], 1.25, "Ctrl")]:
        b.key(code, col, row, w, 1, label, small=1)
        col += w


def us_main_block(b, row0, first=(VK["OEM_3"], "`", "~")):
    digit_row(b, row0, first, US_DIGITS, [(VK["OEM_MINUS"], "-", "_"), (VK["OEM_PLUS"], "=", "+")])
    b.key(VK["TAB"], 0, row0 + 1, 1.5, 1, "Tab", small=1)
    b.letters(row0 + 1, 1.5, "qwertyuiop")
    b.key(VK["OEM_4"], 11.5, row0 + 1, 1, 1, "[", "{")
    b.key(VK["OEM_6"], 12.5, row0 + 1, 1, 1, "]", "}")
    b.key(VK["OEM_5"], 13.5, row0 + 1, 1.5, 1, "\\", "|")
    b.key(VK["CAPITAL"], 0, row0 + 2, 1.75, 1, "Caps", small=1)
    b.letters(row0 + 2, 1.75, "asdfghjkl")
    b.key(VK["OEM_1"], 10.75, row0 + 2, 1, 1, ";", ":")
    b.key(VK["OEM_7"], 11.75, row0 + 2, 1, 1, "'", '"')
    b.key(VK["RETURN"], 12.75, row0 + 2, 2.25, 1, "Enter", small=1)
    b.key(VK["LSHIFT"], 0, row0 + 3, 2.25, 1, "Shift", "%shift%", small=1)
    b.letters(row0 + 3, 2.25, "zxcvbnm")
    b.key(VK["OEM_COMMA"], 9.25, row0 + 3, 1, 1, ",", "<")
    b.key(VK["OEM_PERIOD"], 10.25, row0 + 3, 1, 1, ".", ">")
    b.key(VK["OEM_2"], 11.25, row0 + 3, 1, 1, "/", "?")


def navigation(b, n=15.25):
    # The keycaps' short legends: at the small font's default size (an em of 18 px) "ScrLk"
    # reaches its 46 px key's edge and "Pause" (51 px) and "Home" (48 px) are cut.
    b.key(VK["SNAPSHOT"], n, 0, 1, 1, "PrtSc", small=1)
    b.key(VK["SCROLL"], n + 1, 0, 1, 1, "ScLk", small=1)
    b.key(VK["PAUSE"], n + 2, 0, 1, 1, "Brk", small=1)
    for i, (code, label) in enumerate([(VK["INSERT"], "Ins"), (VK["HOME"], "Hm"), (VK["PRIOR"], "PgUp")]):
        b.key(code, n + i, R, 1, 1, label, small=1)
    for i, (code, label) in enumerate([(VK["DELETE"], "Del"), (VK["END"], "End"), (VK["NEXT"], "PgDn")]):
        b.key(code, n + i, R + 1, 1, 1, label, small=1)
    b.key(VK["UP"], n + 1, R + 3, 1, 1, "%up%")
    b.key(VK["LEFT"], n, R + 4, 1, 1, "%left%")
    b.key(VK["DOWN"], n + 1, R + 4, 1, 1, "%down%")
    b.key(VK["RIGHT"], n + 2, R + 4, 1, 1, "%right%")


def numpad(b, p, top=R):
    """The numeric keypad; its Enter is told apart from the main Enter by code 1025."""
    b.key(VK["NUMLOCK"], p, top, 1, 1, "Num", small=1)
    b.key(VK["DIVIDE"], p + 1, top, 1, 1, "/")
    b.key(VK["MULTIPLY"], p + 2, top, 1, 1, "*")
    b.key(VK["SUBTRACT"], p + 3, top, 1, 1, "-")
    for row, codes in ((top + 1, (0x67, 0x68, 0x69)), (top + 2, (0x64, 0x65, 0x66)), (top + 3, (0x61, 0x62, 0x63))):
        for i, code in enumerate(codes):
            b.key(code, p + i, row, 1, 1, str(code - 0x60))
    b.key(VK["ADD"], p + 3, top + 1, 1, 2, "+")
    b.key(VK["NUMPAD0"], p, top + 4, 2, 1, "0")
    b.key(VK["DECIMAL"], p + 2, top + 4, 1, 1, ".")
    b.key(NUMPAD_ENTER, p + 3, top + 3, 1, 2, "Enter", small=1)


def mouse_panel(b, m, top=R):
    """Extra buttons, the three buttons with the wheel between them, the horizontal wheel,
    and the speed indicator (drawn as a ring in its top-left square)."""
    b.key(MOUSE_X1, m, top - R, 1.5, 1, "X1", small=1)
    b.key(MOUSE_X2, m + 1.5, top - R, 1.5, 1, "X2", small=1)
    b.key(MOUSE_LEFT, m, top, 1, 2, "L")
    b.key(WHEEL_UP, m + 1, top, 1, 2 / 3, "%up%", small=1)
    b.key(MOUSE_MIDDLE, m + 1, top + 2 / 3, 1, 2 / 3, "M", small=1)
    b.key(WHEEL_DOWN, m + 1, top + 4 / 3, 1, 2 / 3, "%down%", small=1)
    b.key(MOUSE_RIGHT, m + 2, top, 1, 2, "R")
    b.key(WHEEL_LEFT, m, top + 2, 1.5, 1, "%left%", small=1)
    b.key(WHEEL_RIGHT, m + 1.5, top + 2, 1.5, 1, "%right%", small=1)
    b.key(SPEED, m + 0.75, top + 3, 1.5, 1.5, "%0%")


# ---- US boards ---------------------------------------------------------------------------


def us_full():
    b = Board()
    function_row(b)
    us_main_block(b, R)
    b.key(VK["RSHIFT"], 12.25, R + 3, 2.75, 1, "Shift", "%shift%", small=1)
    bottom_row(b, R + 4)
    navigation(b)
    numpad(b, 18.5)
    mouse_panel(b, 22.75)
    return b


def us_tenkeyless():
    b = Board()
    function_row(b)
    us_main_block(b, R)
    b.key(VK["RSHIFT"], 12.25, R + 3, 2.75, 1, "Shift", "%shift%", small=1)
    bottom_row(b, R + 4)
    navigation(b)
    return b


def us_sixty():
    """No function row, navigation or arrows; the key left of 1 is Esc."""
    b = Board()
    us_main_block(b, 0, first=(VK["ESCAPE"], "Esc", "~"))
    b.keys[0] = b.keys[0][:8] + (1,)  # "Esc" in the small font
    b.key(VK["RSHIFT"], 12.25, 3, 2.75, 1, "Shift", "%shift%", small=1)
    bottom_row(b, 4)
    return b


def us_laptop():
    """A low function row ending in Del, and arrows below the right Shift: Left and Right
    full height, Up over Down in half height. The Fn key sends nothing and is not drawn."""
    b = Board()
    fkeys = [(VK["ESCAPE"], "Esc")] + [(VK["F1"] + i, "F%d" % (i + 1)) for i in range(12)] + [(VK["DELETE"], "Del")]
    w = 15 / len(fkeys)
    for i, (code, label) in enumerate(fkeys):
        b.key(code, i * w, 0, w, 0.625, label, small=1)
    top = 0.75
    us_main_block(b, top)
    b.key(VK["RSHIFT"], 12.25, top + 3, 2.75, 1, "Shift", "%shift%", small=1)
    col = 0
    for code, kw, label in [(VK["LCONTROL"], 1.25, "Ctrl"), (None, 1, None), (VK["LWIN"], 1.25, "Win"),
                            (VK["LMENU"], 1.25, "Alt"), (VK["SPACE"], 4.75, "%0%"), (VK["RMENU"], 1.25, "Alt"),
                            (VK["RCONTROL"], 1.25, "Ctrl")]:
        if code is not None:
            b.key(code, col, top + 4, kw, 1, label, small=1)
        col += kw
    b.key(VK["LEFT"], col, top + 4, 1, 1, "%left%")
    b.key(VK["UP"], col + 1, top + 4, 1, 0.5, "%up%", small=1)
    b.key(VK["DOWN"], col + 1, top + 4.5, 1, 0.5, "%down%", small=1)
    b.key(VK["RIGHT"], col + 2, top + 4, 1, 1, "%right%")
    return b


# ---- ISO boards --------------------------------------------------------------------------


def iso_board(first, digits, after, row_d, row_c, row_b, digit_caps=0, right_alt="AltGr"):
    """A full-size ISO board: the tall Enter, the key beside the left Shift, AltGr.

    first: (code, label, shifted) left of 1; digits: ten (label, shifted); after: the two
    keys right of 0; row_d/row_c/row_b: the keys of the letter rows as (code, label,
    shifted, caps), row_d after Tab (12 keys), row_c after Caps Lock (12), row_b after the
    left Shift (11, the first being the extra ISO key)."""
    b = Board()
    function_row(b)
    digit_row(b, R, first, digits, after, caps=digit_caps)
    b.key(VK["TAB"], 0, R + 1, 1.5, 1, "Tab", small=1)
    for i, (code, label, shifted, caps) in enumerate(row_d):
        b.key(code, 1.5 + i, R + 1, 1, 1, label, shifted, caps)
    # The tall Enter: its upper part reaches down to meet the lower one, both the same key.
    b.key(VK["RETURN"], 13.5, R + 1, 1.5, 1, "Enter", small=1)
    b.keys[-1] = b.keys[-1][:4] + (UNIT,) + b.keys[-1][5:]
    b.key(VK["CAPITAL"], 0, R + 2, 1.75, 1, "Caps", small=1)
    for i, (code, label, shifted, caps) in enumerate(row_c):
        b.key(code, 1.75 + i, R + 2, 1, 1, label, shifted, caps)
    b.key(VK["RETURN"], 13.75, R + 2, 1.25, 1, "%0%")
    b.key(VK["LSHIFT"], 0, R + 3, 1.25, 1, "Shift", "%shift%", small=1)
    for i, (code, label, shifted, caps) in enumerate(row_b):
        b.key(code, 1.25 + i, R + 3, 1, 1, label, shifted, caps)
    b.key(VK["RSHIFT"], 12.25, R + 3, 2.75, 1, "Shift", "%shift%", small=1)
    bottom_row(b, R + 4, right_alt)
    navigation(b)
    numpad(b, 18.5)
    return b


def letters(text):
    return [(ord(c.upper()), c, c.upper(), 1) for c in text]


def german():
    return iso_board(
        (VK["OEM_5"], "^", "%circle%"),
        [("1", "!"), ("2", '"'), ("3", "%par%"), ("4", "$"), ("5", "%"), ("6", "&"), ("7", "/"), ("8", "("),
         ("9", ")"), ("0", "=")],
        [(VK["OEM_4"], "%ss%", "?"), (VK["OEM_6"], "%''%", "`")],
        letters("qwertzuiop") + [(VK["OEM_1"], '%"u%', '%"U%', 1), (VK["OEM_PLUS"], "+", "*", 0)],
        letters("asdfghjkl") + [(VK["OEM_3"], '%"o%', '%"O%', 1), (VK["OEM_7"], '%"a%', '%"A%', 1),
                                (VK["OEM_2"], "#", "'", 0)],
        [(VK["OEM_102"], "<", ">", 0)] + letters("yxcvbnm") +
        [(VK["OEM_COMMA"], ",", ";", 0), (VK["OEM_PERIOD"], ".", ":", 0), (VK["OEM_MINUS"], "-", "_", 0)])


def french():
    # Caps Lock on the French layout gives the digits of the top row, like Shift.
    return iso_board(
        (VK["OEM_7"], "%sqr%", "%sqr%"),
        [("&", "1"), ("%e'%", "2"), ('"', "3"), ("'", "4"), ("(", "5"), ("-", "6"), ("%'e%", "7"), ("_", "8"),
         ("%,c%", "9"), ("%'a%", "0")],
        [(VK["OEM_4"], ")", "%circle%"), (VK["OEM_PLUS"], "=", "+")],
        letters("azertyuiop") + [(VK["OEM_6"], "^", "%diaeresis%", 0), (VK["OEM_1"], "$", "%gbp%", 0)],
        letters("qsdfghjklm") + [(VK["OEM_3"], "%'u%", "%", 0), (VK["OEM_5"], "*", "%mu%", 0)],
        [(VK["OEM_102"], "<", ">", 0)] + letters("wxcvbn") +
        [(VK["OEM_COMMA"], ",", "?", 0), (VK["OEM_PERIOD"], ";", ".", 0), (VK["OEM_2"], ":", "/", 0),
         (VK["OEM_8"], "!", "%par%", 0)],
        digit_caps=1)


def uk():
    return iso_board(
        (VK["OEM_8"], "`", "\xac"),
        [("1", "!"), ("2", '"'), ("3", "%gbp%"), ("4", "$"), ("5", "%"), ("6", "^"), ("7", "&"), ("8", "*"),
         ("9", "("), ("0", ")")],
        [(VK["OEM_MINUS"], "-", "_"), (VK["OEM_PLUS"], "=", "+")],
        letters("qwertyuiop") + [(VK["OEM_4"], "[", "{", 0), (VK["OEM_6"], "]", "}", 0)],
        letters("asdfghjkl") + [(VK["OEM_1"], ";", ":", 0), (VK["OEM_3"], "'", "@", 0), (VK["OEM_7"], "#", "~", 0)],
        [(VK["OEM_5"], "\\", "|", 0)] + letters("zxcvbnm") +
        [(VK["OEM_COMMA"], ",", "<", 0), (VK["OEM_PERIOD"], ".", ">", 0), (VK["OEM_2"], "/", "?", 0)],
        right_alt="AltGr")


def nordic(danish):
    """Swedish and Finnish boards (Å Ä Ö), or Danish ones (Å Æ Ø); the keys after L carry
    the same codes on both, only their letters differ."""
    first = (VK["OEM_5"], "%half%", "%par%") if danish else (VK["OEM_5"], "%par%", "%half%")
    after_l = [(VK["OEM_3"], "%ae%", "%AE%", 1), (VK["OEM_7"], "%/o%", "%/O%", 1)] if danish else \
        [(VK["OEM_3"], '%"o%', '%"O%', 1), (VK["OEM_7"], '%"a%', '%"A%', 1)]
    return iso_board(
        first,
        [("1", "!"), ("2", '"'), ("3", "#"), ("4", "%currency%"), ("5", "%"), ("6", "&"), ("7", "/"), ("8", "("),
         ("9", ")"), ("0", "=")],
        [(VK["OEM_PLUS"], "+", "?"), (VK["OEM_4"], "%''%", "`")],
        letters("qwertyuiop") + [(VK["OEM_6"], "%oa%", "%OA%", 1), (VK["OEM_1"], "%diaeresis%", "^", 0)],
        letters("asdfghjkl") + after_l + [(VK["OEM_2"], "'", "*", 0)],
        [(VK["OEM_102"], "<", ">", 0)] + letters("zxcvbnm") +
        [(VK["OEM_COMMA"], ",", ";", 0), (VK["OEM_PERIOD"], ".", ":", 0), (VK["OEM_MINUS"], "-", "_", 0)])


# ---- sets --------------------------------------------------------------------------------


def numpad_alone():
    b = Board()
    numpad(b, 0, top=0)
    return b


def mouse_alone():
    b = Board()
    mouse_panel(b, 0)
    return b


def gaming():
    """The left hand's keys of a US board, and the mouse panel beside them."""
    b = Board()
    b.key(VK["ESCAPE"], 0, 0, 1, 1, "Esc", small=1)
    for i in range(4):
        b.key(VK["F1"] + i, 2 + i, 0, 1, 1, "F%d" % (i + 1), small=1)
    b.key(VK["OEM_3"], 0, R, 1, 1, "`", "~")
    for i, (plain, shifted) in enumerate(US_DIGITS[:6]):
        b.key(0x31 + i, 1 + i, R, 1, 1, plain, shifted)
    b.key(VK["TAB"], 0, R + 1, 1.5, 1, "Tab", small=1)
    b.letters(R + 1, 1.5, "qwert")
    b.key(VK["CAPITAL"], 0, R + 2, 1.75, 1, "Caps", small=1)
    b.letters(R + 2, 1.75, "asdfg")
    b.key(VK["LSHIFT"], 0, R + 3, 2.25, 1, "Shift", "%shift%", small=1)
    b.letters(R + 3, 2.25, "zxcvb")
    b.key(VK["LCONTROL"], 0, R + 4, 1.25, 1, "Ctrl", small=1)
    b.key(VK["LWIN"], 1.25, R + 4, 1.25, 1, "Win", small=1)
    b.key(VK["LMENU"], 2.5, R + 4, 1.25, 1, "Alt", small=1)
    b.key(VK["SPACE"], 3.75, R + 4, 3.5, 1, "Space", small=1)
    mouse_panel(b, 8)
    return b


def rhythm():
    """The four keys of a four-lane rhythm game, large, with the counters below them."""
    b = Board()
    for col, letter in enumerate("dfjk"):
        b.key(ord(letter.upper()), col * 1.5, 0, 1.5, 1.5, letter.upper())
    b.key(PRESSES_PER_SECOND, 0, 1.75, 2, 1, "KPS%20%#", small=1)
    b.key(PEAK_PER_SECOND, 2, 1.75, 2, 1, "Peak%20%#", small=1)
    b.key(TOTAL_PRESSES, 4, 1.75, 2, 1, "Total%20%#", small=1)
    return b


def pad_stick(b, col, top, stick, up_code, click, click_label):
    """A stick drawn as its circle, thin bars for its four half-way directions around it,
    and its click below."""
    b.key(up_code, col, top, 2, 0.25, "%0%")
    b.key(up_code + 2, col - 0.25, top + 0.25, 0.25, 2, "%0%")
    b.key(stick, col, top + 0.25, 2, 2, "%0%")
    b.key(up_code + 3, col + 2, top + 0.25, 0.25, 2, "%0%")
    b.key(up_code + 1, col, top + 2.25, 2, 0.25, "%0%")
    b.key(click, col, top + 2.75, 2, 0.75, click_label, small=1)


def gamepad():
    """An XInput controller: triggers and shoulders on top, the sticks at the sides, the
    D-pad and the face buttons between them."""
    b = Board()
    b.key(PAD_LT, 0.5, 0, 2, 1.5, "LT")
    b.key(PAD_RT, 10.5, 0, 2, 1.5, "RT")
    b.key(PAD_LB, 0.5, 1.5, 2, 0.75, "LB", small=1)
    b.key(PAD_RB, 10.5, 1.5, 2, 0.75, "RB", small=1)
    b.key(PAD_BACK, 5, 1.5, 1.25, 0.75, "View", small=1)
    b.key(PAD_START, 6.75, 1.5, 1.25, 0.75, "Menu", small=1)
    pad_stick(b, 0.5, 2.5, PAD_LEFT_STICK, PAD_LEFT_STICK_UP, PAD_L3, "L3")
    pad_stick(b, 10.5, 2.5, PAD_RIGHT_STICK, PAD_RIGHT_STICK_UP, PAD_R3, "R3")
    b.key(PAD_UP, 4, 3, 1, 1, "%up%")
    b.key(PAD_LEFT, 3, 4, 1, 1, "%left%")
    b.key(PAD_RIGHT, 5, 4, 1, 1, "%right%")
    b.key(PAD_DOWN, 4, 5, 1, 1, "%down%")
    b.key(PAD_Y, 8, 3, 1, 1, "Y")
    b.key(PAD_X, 7, 4, 1, 1, "X")
    b.key(PAD_B, 9, 4, 1, 1, "B")
    b.key(PAD_A, 8, 5, 1, 1, "A")
    return b


LAYOUTS_BY_FILE = [
    ("us_intl.kb", "Full-size", us_full),
    ("us_tenkeyless.kb", "Tenkeyless", us_tenkeyless),
    ("us_60.kb", "Compact", us_sixty),
    ("us_laptop.kb", "Compact", us_laptop),
    ("de_iso.kb", "ISO", german),
    ("fr_iso.kb", "ISO", french),
    ("uk_iso.kb", "ISO", uk),
    ("nordic_iso.kb", "ISO", lambda: nordic(danish=False)),
    ("danish_iso.kb", "ISO", lambda: nordic(danish=True)),
    ("numpad.kb", "Sets", numpad_alone),
    ("mouse.kb", "Sets", mouse_alone),
    ("gaming.kb", "Sets", gaming),
    ("rhythm.kb", "Sets", rhythm),
    ("gamepad.kb", "Gamepad", gamepad),
]


def written(kblint, description):
    """The file kblint write makes of a description."""
    run = subprocess.run([kblint, "write"], input=json.dumps(description).encode("ascii"), capture_output=True)
    if run.returncode != 0:
        sys.exit("kblint write: " + run.stderr.decode("utf-8", "replace"))
    return run.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kblint", default=os.path.join(HERE, "..", "build-native", "kblint"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    check = args.check
    stale = []
    for name, category, make in LAYOUTS_BY_FILE:
        board = make()
        data = written(args.kblint, board.description(category))
        path = os.path.normpath(os.path.join(LAYOUTS, name))
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    stale.append(name)
            continue
        with open(path, "wb") as f:
            f.write(data)
        print("%s: %d keys" % (path, len(board.keys)))
    if stale:
        print("layouts differ from tools/make_layouts.py: %s" % ", ".join(stale), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
