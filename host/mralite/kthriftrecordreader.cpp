#include "mralite/kthriftrecordreader.h"

#include <thrift/TBase.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <exception>
#include <memory>

namespace tp = apache::thrift::protocol;

namespace kthriftrecord {

QVariantMap read(const apache::thrift::TBase &record, const FieldReader &readField)
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    tp::TBinaryProtocol protocol(buffer);
    QVariantMap out;
    try {
        record.write(&protocol);
        std::string name;
        protocol.readStructBegin(name);
        while (true) {
            tp::TType type;
            int16_t id;
            protocol.readFieldBegin(name, type, id);
            if (type == tp::T_STOP)
                break;
            if (!readField(protocol, id, type, out))
                protocol.skip(type);
            protocol.readFieldEnd();
        }
        protocol.readStructEnd();
    } catch (const std::exception &e) {
        out.insert(QStringLiteral("decodeError"), QString::fromUtf8(e.what()));
    }
    return out;
}

QString readString(tp::TProtocol &protocol)
{
    std::string s;
    protocol.readString(s);
    return QString::fromStdString(s);
}

QStringList readStringList(tp::TProtocol &protocol)
{
    tp::TType elem;
    uint32_t size;
    protocol.readListBegin(elem, size);
    QStringList list;
    for (uint32_t i = 0; i < size; ++i)
        list.append(readString(protocol));
    protocol.readListEnd();
    return list;
}

QVariantMap readStringMap(tp::TProtocol &protocol)
{
    tp::TType k, v;
    uint32_t size;
    protocol.readMapBegin(k, v, size);
    QVariantMap map;
    for (uint32_t i = 0; i < size; ++i) {
        const QString key = readString(protocol);
        map.insert(key, readString(protocol));
    }
    protocol.readMapEnd();
    return map;
}

} // namespace kthriftrecord
