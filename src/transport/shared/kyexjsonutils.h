#pragma once
// Typed reads of JSON members, JSON configuration files, the prompt texts of
// the text-to-text feature and the document array of service replies.
#include <QJsonArray>
#include <QJsonValue>
#include <QJsonObject>
#include <QString>

// The member when present and of that type; otherwise an empty value.
QJsonArray getJsonArray(const QJsonObject &object, const QString &key);
QJsonObject getJsonObject(const QJsonObject &object, const QString &key);
QString getJsonString(const QJsonObject &object, const QString &key);
// The member when present and a bool; otherwise the default.
bool getJsonBool(const QJsonObject &object, const QString &key, bool defaultValue);
// The default when the key is absent; a present member converted by
// QJsonValue::toInt with 0 as fallback (a present non-integer member gives 0).
int getJsonInt(const QJsonObject &object, const QString &key, int defaultValue);

// A JSON number truncated toward zero when it is finite and lies within the
// integer type's range; otherwise (another kind of value, a fraction-free
// number too large for the type, NaN) the fallback. Casting such a double
// straight to an integer is undefined, and replies do carry them.
qint64 jsonTruncatedInt64(const QJsonValue &value, qint64 fallback = 0);
int jsonTruncatedInt(const QJsonValue &value, int fallback = 0);
// The decimal text of jsonTruncatedInt64 of a number; empty when it has none.
QString jsonIntegerText(const QJsonValue &value);

namespace kyexsupport {
// Reads the JSON object of a file into out; a file that does not open leaves
// out unchanged and logs the warning "config file: [<path>] open failure"
// under the tag "kyexaigcboxbase". (The transport's reader of the same name,
// transport/http/kxaiserverconfig.h, logs under its own tag.)
void readJsonConfigFile(const QString &path, QJsonObject &out);
} // namespace kyexsupport

// The text under key in the prompt configuration ":/yexnavimo/prompt.cfg"
// (loaded once); empty when missing or not a string.
QString promptConfigText(const QString &key);

// The "doc" array of a service reply, or, when that is empty, the array held
// Base64-encoded and compressed (gzip or zlib) in "docGzip"; empty when neither gives one.
QJsonArray readDocArray(const QJsonObject &object);
