#!/usr/bin/env python3
"""The home screen icons of the web build, drawn from the game's own sprite sheet: the hero's
idle frame, scaled up by whole pixels onto the page's background colour, kept inside the middle
four fifths that a round or squircle mask leaves whole.
    web/make_icons.py CONTENT_DIR OUT_DIR
Writes OUT_DIR/icon-SIZE.png for each size that phones ask for."""

import json
import struct
import sys
import zlib
from pathlib import Path

SIZES = [48, 72, 96, 144, 180, 192, 512]
SPRITE = ("figures.json", "player_idle_0")
BACKGROUND = (0x14, 0x10, 0x1C, 0xFF)


def read_png(path):
    """8-bit RGBA or RGB, not interlaced: what the game's sheets are."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make_icons: {path} is not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"make_icons: {path} is not 8-bit RGB(A) without interlacing")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        previous = line
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" +
                           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def blend(under, over):
    a = over[3] / 255
    return tuple(round(over[i] * a + under[i] * (1 - a)) for i in range(3)) + (255,)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: web/make_icons.py CONTENT_DIR OUT_DIR")
    sprites = Path(sys.argv[1]) / "sprites"
    sheet_name, sprite_name = SPRITE
    sheet = json.loads((sprites / sheet_name).read_text())
    r = sheet["sprites"][sprite_name]
    pixels = read_png(sprites / sheet["image"])
    art = [row[r["x"]:r["x"] + r["w"]] for row in pixels[r["y"]:r["y"] + r["h"]]]
    out = Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        scale = max(1, int(size * 0.8) // max(r["w"], r["h"]))
        left = (size - r["w"] * scale) // 2
        top = (size - r["h"] * scale) // 2
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                ax, ay = (x - left) // scale, (y - top) // scale
                inside = 0 <= ax < r["w"] and 0 <= ay < r["h"] and x >= left and y >= top
                row.append(blend(BACKGROUND, art[ay][ax]) if inside else BACKGROUND)
            rows.append(row)
        write_png(out / f"icon-{size}.png", rows)


if __name__ == "__main__":
    main()
