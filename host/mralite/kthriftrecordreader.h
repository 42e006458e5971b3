#pragma once

#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace apache {
namespace thrift {
class TBase;
namespace protocol {
class TProtocol;
}
} // namespace thrift
} // namespace apache

// Reads a record back the way the service does: written with the binary protocol, then walked field by field.
namespace kthriftrecord {

// Reads one known field into the map and returns true; returns false to have the field skipped.
using FieldReader = std::function<bool(apache::thrift::protocol::TProtocol &protocol, int16_t id, int type,
                                       QVariantMap &out)>;

// A failed read leaves "decodeError" in the map.
QVariantMap read(const apache::thrift::TBase &record, const FieldReader &readField);

QString readString(apache::thrift::protocol::TProtocol &protocol);
QStringList readStringList(apache::thrift::protocol::TProtocol &protocol);
QVariantMap readStringMap(apache::thrift::protocol::TProtocol &protocol);

} // namespace kthriftrecord
