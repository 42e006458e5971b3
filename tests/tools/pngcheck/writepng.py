# Writes a two-colour 2 x 1 PNG whose text "Texts" lists what is drawn on it
# (as the slide renderer writes it): writepng.py OUT.png "family<TAB>text[<TAB>#ink<TAB>#under]" ...
# "<U+XXXX>" in a text stands for that character.
import re
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


out = sys.argv[1]
lines = [re.sub(r"<U\+([0-9A-Fa-f]+)>", lambda m: chr(int(m.group(1), 16)), a) for a in sys.argv[2:]]
pixels = b"\x00" + b"\xff\x00\x00" + b"\x00\x00\xff"
png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0))
png += chunk(b"iTXt", b"Texts\x00\x00\x00\x00\x00" + "\n".join(lines).encode("utf-8"))
png += chunk(b"IDAT", zlib.compress(pixels))
png += chunk(b"IEND", b"")
with open(out, "wb") as f:
    f.write(png)
