#pragma once
// Inflating compressed service replies.
#include <QByteArray>

// Inflates gzip data or a zlib stream (the header tells which) into out,
// which is emptied first. Gzip data is read member after member, each one's
// bytes appended, while what remains starts with the gzip magic; other
// trailing bytes are ignored. False for input of 4 bytes or fewer, a damaged
// member or stream, one that stops before its end, or output beyond what a
// byte array holds (1 GiB); out is then left empty.
bool gzipUncompress(const QByteArray &in, QByteArray &out);
