#!/usr/bin/env bash
# Writes seeds made by real writers into the gzip and unzip corpora: gzip
# data from Debian's gzip and pigz (single, concatenated, cut and damaged
# members) and zip archives from Info-ZIP zip (also -fz for Zip64) and
# Python's zipfile, intact and with a flipped data byte, a wrong CRC or an
# over-claimed size. Each seed is named after its content, so running the
# script again adds nothing new. Needs gzip, pigz, zip and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

seed() {  # seed <corpus> <file>
  local name
  name=seed-$(sha256sum "$2" | cut -c1-12)
  cp "$2" "$here/corpus/$1/$name"
}

# Text that compresses like a service reply, and bytes that do not compress
# (stored by zip, as pictures are).
python3 -c 'import sys; sys.stdout.write("".join("%d slide title, " % (i * 7919 % 1000) for i in range(400)))' > text.txt
python3 -c 'import random, sys; r = random.Random(5); sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(1500)))' > picture.png
printf 'hello\n' > small.txt
mkdir media
cp picture.png media/picture.png
printf '{"slides": [{"shapes": []}]}\n' > presentation.json
# Fixed times: the same seeds on every run.
export TZ=UTC
touch -d '2024-05-01 12:00:00' text.txt picture.png small.txt media media/picture.png presentation.json

# gzip: members by gzip and pigz, concatenated, with trailing bytes, cut and damaged.
gzip -c text.txt > one.gz  # with the file's name and time
pigz -c small.txt > two.gz
: | gzip -c > empty.gz
cat one.gz two.gz > members.gz
cat empty.gz two.gz one.gz > three.gz
{ cat two.gz; head -c 64 /dev/zero; } > zeros.gz
{ cat two.gz; printf 'not gzip\n'; } > garbage.gz
{ cat two.gz; head -c $(( $(stat -c %s one.gz) / 2 )) one.gz; } > cut.gz
python3 - <<'PY'
d = bytearray(open('members.gz', 'rb').read())
d[-10] ^= 0x5a  # the second member's CRC
open('badcrc.gz', 'wb').write(d)
PY
for f in one two members three zeros garbage cut badcrc; do seed gzip $f.gz; done

# zip: Info-ZIP zip (deflated and stored, plain and Zip64), Python's zipfile.
zip -q -X plain.zip text.txt small.txt
zip -q -X -fz zip64.zip text.txt small.txt
zip -q -X -fz zip64-slide.zip media/picture.png presentation.json  # a slide file
zip -q -X -0 -fz zip64-stored.zip text.txt
python3 - <<'PY'
import zipfile
with zipfile.ZipFile('python.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.write('text.txt')
    with z.open('media/small.txt', 'w', force_zip64=True) as f:
        f.write(open('small.txt', 'rb').read())
PY
# Damaged copies: the first entry's data, CRC or recorded size changed.
python3 - <<'PY'
import struct

def first_entry(d):
    central = d.find(b'PK\x01\x02')
    local = struct.unpack_from('<I', d, central + 42)[0]
    name_len, extra_len = struct.unpack_from('<HH', d, local + 26)
    return local, central, local + 30 + name_len + extra_len

def variant(src, dst, change):
    d = bytearray(open(src, 'rb').read())
    change(d, *first_entry(d))
    open(dst, 'wb').write(d)

def flip_data(d, local, central, data):
    size = struct.unpack_from('<I', d, central + 20)[0]
    d[data + size // 2] ^= 0x55

def wrong_crc(d, local, central, data):
    for at in (local + 14, central + 16):
        d[at] ^= 0x01

def over_claimed(d, local, central, data):  # larger size, CRC no longer that of the data
    for at in (local + 22, central + 24):
        size = struct.unpack_from('<I', d, at)[0]
        if size not in (0, 0xffffffff):
            struct.pack_into('<I', d, at, size + 100)
    wrong_crc(d, local, central, data)

for src in ('plain', 'zip64', 'zip64-slide', 'zip64-stored'):
    variant(src + '.zip', src + '-flipped.zip', flip_data)
    variant(src + '.zip', src + '-crc.zip', wrong_crc)
variant('plain.zip', 'plain-over.zip', over_claimed)
PY
for f in *.zip; do seed unzip "$f"; done
