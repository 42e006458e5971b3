// The typed JSON getters and the document array of service replies (plain or
// Base64 of a compressed text) on any JSON object, for each of its keys and
// for a missing one.
#include "fuzzsupport.h"

#include "transport/shared/kyexjsonutils.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QJsonObject object = QJsonDocument::fromJson(kyexfuzz::bytes(data, size)).object();
    QStringList keys = object.keys();
    keys << QStringLiteral("absent key");
    for (const QString &key : keys) {
        (void)getJsonArray(object, key);
        (void)getJsonObject(object, key);
        (void)getJsonString(object, key);
        const bool b = getJsonBool(object, key, true);
        if (!object.value(key).isBool())
            kyexfuzz::check(b, "a missing or other member gives the default bool");
        const int i = getJsonInt(object, key, 7);
        if (!object.contains(key))
            kyexfuzz::check(i == 7, "a missing member gives the default int");
    }
    (void)readDocArray(object);
    return 0;
}
