#pragma once
// Inflating compressed service replies.
#include <QByteArray>

// Inflates a gzip member or a zlib stream (the header tells which) into out,
// which is emptied first. False for input of 4 bytes or fewer, a damaged
// stream, a stream that stops before its end, or output beyond what a byte
// array holds (1 GiB); out is then left empty.
bool gzipUncompress(const QByteArray &in, QByteArray &out);
