#!/usr/bin/env python3
"""Writes layouts/us_intl.kb: a full-size US keyboard with a mouse panel.

Positions are in key units of 48 px; every key face is inset by 1 px so neighbours show a
2 px gap. The canvas leaves room right of and below the keys for the window frame, which
takes its share of the outer size the window gets from the canvas.
"""
import os

UNIT = 48
LEFT = 10
TOP = 10
keys = []


def key(code, col, row, w, h, label, shifted=None, caps=0, small=0):
    x = LEFT + col * UNIT + 1
    y = TOP + row * UNIT + 1
    keys.append((code, x, y, w * UNIT - 2, h * UNIT - 2, label, shifted or label, caps, small))


def frow(y):
    key(0x1B, 0, y, 1, 1, "Esc", small=1)
    for i in range(12):
        col = 2 + i + (i // 4) * 0.5
        key(0x70 + i, col, y, 1, 1, "F%d" % (i + 1), small=1)


# Function row, then a quarter-unit gap before the main block.
frow(0)
R = 1.25
digits = [("1", "!"), ("2", "@"), ("3", "#"), ("4", "$"), ("5", "%"), ("6", "^"), ("7", "&"),
          ("8", "*"), ("9", "("), ("0", ")")]
key(0xC0, 0, R, 1, 1, "`", "~")
for i, (plain, shifted) in enumerate(digits):
    key(0x31 + i if i < 9 else 0x30, 1 + i, R, 1, 1, plain, shifted)
key(0xBD, 11, R, 1, 1, "-", "_")
key(0xBB, 12, R, 1, 1, "=", "+")
key(0x08, 13, R, 2, 1, "Backspace", small=1)

def letters(row, start_col, text):
    for i, ch in enumerate(text):
        key(ord(ch.upper()), start_col + i, row, 1, 1, ch, ch.upper(), caps=1)

key(0x09, 0, R + 1, 1.5, 1, "Tab", small=1)
letters(R + 1, 1.5, "qwertyuiop")
key(0xDB, 11.5, R + 1, 1, 1, "[", "{")
key(0xDD, 12.5, R + 1, 1, 1, "]", "}")
key(0xDC, 13.5, R + 1, 1.5, 1, "\\", "|")

key(0x14, 0, R + 2, 1.75, 1, "Caps", small=1)
letters(R + 2, 1.75, "asdfghjkl")
key(0xBA, 10.75, R + 2, 1, 1, ";", ":")
key(0xDE, 11.75, R + 2, 1, 1, "'", '"')
key(0x0D, 12.75, R + 2, 2.25, 1, "Enter", small=1)

key(0xA0, 0, R + 3, 2.25, 1, "Shift", "%shift%", small=1)
letters(R + 3, 2.25, "zxcvbnm")
key(0xBC, 9.25, R + 3, 1, 1, ",", "<")
key(0xBE, 10.25, R + 3, 1, 1, ".", ">")
key(0xBF, 11.25, R + 3, 1, 1, "/", "?")
key(0xA1, 12.25, R + 3, 2.75, 1, "Shift", "%shift%", small=1)

bottom = [(0xA2, 1.25, "Ctrl"), (0x5B, 1.25, "Win"), (0xA4, 1.25, "Alt"), (0x20, 6.25, "%0%"),
          (0xA5, 1.25, "Alt"), (0x5C, 1.25, "Win"), (0x5D, 1.25, "Menu"), (0xA3, 1.25, "Ctrl")]
col = 0
for code, w, label in bottom:
    key(code, col, R + 4, w, 1, label, small=1)
    col += w

# Navigation cluster.
N = 15.25
key(0x2C, N, 0, 1, 1, "PrtSc", small=1)
key(0x91, N + 1, 0, 1, 1, "ScrLk", small=1)
key(0x13, N + 2, 0, 1, 1, "Pause", small=1)
for i, (code, label) in enumerate([(0x2D, "Ins"), (0x24, "Home"), (0x21, "PgUp")]):
    key(code, N + i, R, 1, 1, label, small=1)
for i, (code, label) in enumerate([(0x2E, "Del"), (0x23, "End"), (0x22, "PgDn")]):
    key(code, N + i, R + 1, 1, 1, label, small=1)
key(0x26, N + 1, R + 3, 1, 1, "%up%")
key(0x25, N, R + 4, 1, 1, "%left%")
key(0x28, N + 1, R + 4, 1, 1, "%down%")
key(0x27, N + 2, R + 4, 1, 1, "%right%")

# Numeric keypad; its Enter is told apart from the main Enter by code 1025.
P = 18.5
key(0x90, P, R, 1, 1, "Num", small=1)
key(0x6F, P + 1, R, 1, 1, "/")
key(0x6A, P + 2, R, 1, 1, "*")
key(0x6D, P + 3, R, 1, 1, "-")
for row, codes in ((R + 1, (0x67, 0x68, 0x69)), (R + 2, (0x64, 0x65, 0x66)), (R + 3, (0x61, 0x62, 0x63))):
    for i, code in enumerate(codes):
        key(code, P + i, row, 1, 1, str(code - 0x60))
key(0x6B, P + 3, R + 1, 1, 2, "+")
key(0x60, P, R + 4, 2, 1, "0")
key(0x6E, P + 2, R + 4, 1, 1, ".")
key(1025, P + 3, R + 3, 1, 2, "Enter", small=1)

# Mouse panel: extra buttons, the three buttons with the wheel between them, the
# horizontal wheel, and the speed indicator (drawn as a ring in its top-left square).
M = 22.75
key(1034, M, 0, 1.5, 1, "X1", small=1)
key(1035, M + 1.5, 0, 1.5, 1, "X2", small=1)
key(1026, M, R, 1, 2, "L")
key(1029, M + 1, R, 1, 2 / 3, "%up%", small=1)
key(1033, M + 1, R + 2 / 3, 1, 2 / 3, "M", small=1)
key(1030, M + 1, R + 4 / 3, 1, 2 / 3, "%down%", small=1)
key(1027, M + 2, R, 1, 2, "R")
key(1032, M, R + 2, 1.5, 1, "%left%", small=1)
key(1031, M + 1.5, R + 2, 1.5, 1, "%right%", small=1)
key(1028, M + 0.75, R + 3, 1.5, 1.5, "%0%")

right = max(k[1] + k[3] for k in keys)
bottom_edge = max(k[2] + k[4] for k in keys)
width = int(right + 1 + 26)
height = int(bottom_edge + 1 + 50)


def num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


lines = ["width %d" % width, "height %d" % height, "nKeysDefined %d" % len(keys), "KBVersion 3",
         "category Full-size"]
for code, x, y, w, h, label, shifted, caps, small in keys:
    lines.append("key %d %s %s %s %s %s %s %d %d" % (code, num(x), num(y), num(w), num(h), label, shifted, caps, small))
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layouts", "us_intl.kb")
with open(out, "w", newline="\r\n") as f:
    f.write("\n".join(lines) + "\n")
print("%s: %d keys, canvas %d x %d" % (out, len(keys), width, height))
