#!/usr/bin/env python3
"""Draws every shipped layout (layouts/*.kb) into docs/layouts/NAME.png with kblint render,
at the default settings, so the README shows each one as Keyvista draws it.

  python3 tools/make_layout_pictures.py --kblint build-native/kblint          writes them
  python3 tools/make_layout_pictures.py --kblint build-native/kblint --check  exits 1 when a
      picture is missing, left over, or shows something other than its layout file now draws
"""
import argparse
import glob
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
LAYOUTS = os.path.join(REPO, "layouts")
PICTURES = os.path.join(REPO, "docs", "layouts")


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG without interlace."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    pos, idat = 8, b""
    width = height = colour = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body[:13])
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: unexpected PNG format" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def render(kblint, layout, out):
    # No settings file: the defaults, as a fresh install shows the layout.
    run = subprocess.run([kblint, "render", layout, "-o", out, "--settings", os.devnull], capture_output=True,
                         text=True)
    if run.returncode != 0:
        raise SystemExit("kblint render %s failed: %s" % (layout, run.stderr.strip()))


def same_picture(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        if fa.read() == fb.read():
            return True
    return read_png(a) == read_png(b)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kblint", required=True)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    layouts = sorted(glob.glob(os.path.join(LAYOUTS, "*.kb")))
    wanted = {os.path.splitext(os.path.basename(p))[0] + ".png" for p in layouts}
    problems = []
    if args.check:
        present = {os.path.basename(p) for p in glob.glob(os.path.join(PICTURES, "*.png"))}
        problems += ["docs/layouts/%s has no layout file" % name for name in sorted(present - wanted)]
        with tempfile.TemporaryDirectory() as tmp:
            for layout in layouts:
                name = os.path.splitext(os.path.basename(layout))[0] + ".png"
                fresh = os.path.join(tmp, name)
                render(args.kblint, layout, fresh)
                kept = os.path.join(PICTURES, name)
                if not os.path.exists(kept):
                    problems.append("docs/layouts/%s is missing" % name)
                elif not same_picture(fresh, kept):
                    problems.append("docs/layouts/%s is stale: layouts/%s draws differently now"
                                    % (name, os.path.basename(layout)))
        if problems:
            print("\n".join(problems), file=sys.stderr)
            print("run: python3 tools/make_layout_pictures.py --kblint build-native/kblint", file=sys.stderr)
            sys.exit(1)
        print("%d layout pictures are current" % len(layouts))
        return
    os.makedirs(PICTURES, exist_ok=True)
    for stale in glob.glob(os.path.join(PICTURES, "*.png")):
        if os.path.basename(stale) not in wanted:
            os.remove(stale)
    for layout in layouts:
        out = os.path.join(PICTURES, os.path.splitext(os.path.basename(layout))[0] + ".png")
        render(args.kblint, layout, out)
        print(out)


if __name__ == "__main__":
    main()
