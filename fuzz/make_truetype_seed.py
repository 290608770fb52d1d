#!/usr/bin/env python3
"""Writes the seed of fuzz_truetype: fuzz/corpus/truetype/three-glyphs.ttf."""
# A minimal TrueType font of our own: an empty .notdef, a square with two bytes of instructions,
# and a composite that places the square; long loca.
import os
import struct

SEED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "truetype",
                    "three-glyphs.ttf")


def be16(v): return struct.pack('>H', v & 0xFFFF)
def bes16(v): return struct.pack('>h', v)
square = bes16(1) + bes16(0)+bes16(0)+bes16(400)+bes16(400) + be16(3) + be16(2) + b'\xb0\x00' \
    + b'\x01'*4 + bes16(0)+bes16(400)+bes16(0)+bes16(-400) + bes16(0)+bes16(0)+bes16(400)+bes16(0)
composite = bes16(-1) + bes16(100)+bes16(100)+bes16(500)+bes16(500) \
    + be16(0x0001|0x0002|0x0100) + be16(1) + bes16(100) + bes16(100) + be16(0)
def pad(b): return b + b'\0' * ((4 - len(b) % 4) % 4)
glyf = b''
loca = [0]
for g in (b'', square, composite):
    glyf += pad(g); loca.append(len(glyf))
head = struct.pack('>IIIIHHqqhhhhHHhhh', 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                   0, 0, 500, 500, 0, 8, 2, 1, 0)
hhea = struct.pack('>IhhhHhhhhhhhhhhhH', 0x00010000, 800, -200, 0, 500, 0, 0, 500, 1, 0, 0,
                   0, 0, 0, 0, 0, 3)
maxp = struct.pack('>IHHHHHHHHHHHHHH', 0x00010000, 3, 4, 1, 4, 1, 2, 1, 0, 0, 0, 0, 2, 1, 1)
hmtx = b''.join(be16(500) + bes16(0) for _ in range(3))
locab = b''.join(struct.pack('>I', o) for o in loca)
tables = sorted({b'glyf': glyf, b'head': head, b'hhea': hhea, b'hmtx': hmtx, b'loca': locab,
                 b'maxp': maxp}.items())
def checksum(b):
    b = pad(b); return sum(struct.unpack('>%dI' % (len(b) // 4), b)) & 0xFFFFFFFF
n = len(tables)
out = struct.pack('>IHHHH', 0x00010000, n, 64, 2, n * 16 - 64)
offset = 12 + 16 * n
data = b''
for tag, b in tables:
    out += tag + struct.pack('>III', checksum(b), offset + len(data), len(b))
    data += pad(b)
open(SEED, 'wb').write(out + data)
