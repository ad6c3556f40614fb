#!/usr/bin/env python3
"""Writes the two packaged level maps. Row 0 of a map is its bottom row; PNG stores the top
row first, so rows are flipped on the way out. Alpha carries the yaw of a piece:
255 -> 0, 180 -> 180, 135 -> 90, 70 -> -90."""
import struct
import zlib

ROAD = (255, 255, 0)
TURN = (0, 0, 255)
START = (0, 255, 0)
END = (0, 255, 255)
HURDLE_SMALL = (255, 0, 255)
HURDLE_MEDIUM = (255, 127, 0)
HURDLE_LARGE = (255, 0, 0)
ENV_MINI = (0, 140, 0)
ENV_SMALL = (140, 0, 0)
ENV_MEDIUM = (0, 140, 140)
ENV_LARGE = (140, 0, 140)
ENV_EXTRA_LARGE = (255, 0, 127)


def write_png(path, width, height, pixels):
    raw = b""
    for z in reversed(range(height)):
        raw += b"\x00" + b"".join(bytes(pixels.get((x, z), (0, 0, 0, 0))) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def put(pixels, x, z, rgb, alpha=255):
    pixels[(x, z)] = (*rgb, alpha)


def forward_then_right():
    p = {}
    put(p, 5, 0, START)
    for z in range(1, 13):
        put(p, 5, z, ROAD)
    put(p, 5, 8, HURDLE_SMALL)
    put(p, 5, 13, TURN, 135)
    for x in range(6, 10):
        put(p, x, 13, ROAD)
    put(p, 7, 13, HURDLE_MEDIUM, 70)
    put(p, 10, 13, END, 135)
    put(p, 2, 3, ENV_MINI)
    put(p, 8, 6, ENV_MINI, 135)
    put(p, 1, 10, ENV_SMALL)
    put(p, 9, 2, ENV_MEDIUM, 180)
    put(p, 2, 16, ENV_LARGE)
    put(p, 8, 17, ENV_EXTRA_LARGE, 70)
    write_png("LevelMap_01.png", 12, 20, p)


def s_bend():
    p = {}
    put(p, 2, 0, START)
    for z in range(1, 6):
        put(p, 2, z, ROAD)
    put(p, 2, 3, HURDLE_SMALL)
    put(p, 2, 6, TURN, 135)
    for x in range(3, 7):
        put(p, x, 6, ROAD)
    put(p, 7, 6, TURN, 180)
    for z in range(7, 13):
        put(p, 7, z, ROAD)
    put(p, 7, 10, HURDLE_LARGE)
    put(p, 7, 13, END)
    for x, z in [(0, 2), (5, 2), (4, 10), (9, 14)]:
        put(p, x, z, ENV_MINI)
    write_png("LevelMap_02.png", 10, 16, p)


if __name__ == "__main__":
    forward_then_right()
    s_bend()
