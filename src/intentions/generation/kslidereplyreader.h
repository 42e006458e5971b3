#pragma once
// Readers of the slide service's reply data (the JSON text of a reply):
// the address of the generated slide file and the template style of a
// template reply. The members are looked up in the parsed document, in
// nested objects, arrays and texts that hold JSON themselves, so the order
// of keys and escaped characters do not matter.
#include <QJsonObject>
#include <QString>

namespace slidereply {

// The first "file_url" of the data when it is an https address with a
// host; empty for anything else (no address, another scheme, bad JSON).
QString slideFileAddress(const QString &data);
// The same read of data already parsed into its object (a reply's own data),
// so that the text is not parsed a second time.
QString slideFileAddress(const QJsonObject &data);

// The first "cat" text and "tdx" number of the data; false (outputs left
// alone) when either is missing.
bool templateStyle(const QString &data, QString &category, int &index);

} // namespace slidereply
