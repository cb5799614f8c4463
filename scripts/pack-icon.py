#!/usr/bin/env python3
"""Packs icon frames into one .ico: each argument is a one-frame .ico (its
bitmap frame is taken as it is) or a PNG (stored as a PNG frame)."""
import struct
import sys


def frame_of(path):
    data = open(path, "rb").read()
    if data.startswith(b"\x89PNG\r\n\x1a\n"):
        width, height = struct.unpack(">II", data[16:24])
        return width, height, 32, data
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1 or count != 1:
        sys.exit("pack-icon: %s is not a one-frame icon" % path)
    width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    return width or 256, height or 256, bits, data[offset:offset + size]


def main():
    out, paths = sys.argv[1], sys.argv[2:]
    frames = [frame_of(p) for p in paths]
    header = struct.pack("<HHH", 0, 1, len(frames))
    offset = 6 + 16 * len(frames)
    entries, bodies = b"", b""
    for width, height, bits, body in frames:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(body), offset)
        bodies += body
        offset += len(body)
    open(out, "wb").write(header + entries + bodies)


if __name__ == "__main__":
    main()
