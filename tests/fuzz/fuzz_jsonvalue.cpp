// A JSON object of any shape put into the program's JSON value objects
// (nested objects as referenced objects, arrays left out as the object cannot
// hold them) and read back by the bridge gives the same map; the typed reads
// and the entries agree with it.
#include "fuzzsupport.h"

#include "panels/web/kjsonvalue.h"

#include "mralite/kjsapiutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
// The object as a value object; *kept receives what it can hold.
IJSONValue *build(const QJsonObject &object, QJsonObject *kept, int depth)
{
    // The caller owns the reference returned here and must release it.
    IJSONValue *v = nullptr;
    createJSONValue(&v);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue member = it.value();
        switch (member.type()) {
        case QJsonValue::Bool:
            v->setBool(it.key(), member.toBool());
            kept->insert(it.key(), member);
            break;
        case QJsonValue::Double: {
            const double d = member.toDouble();
            // Whole numbers below 2^53 in magnitude go in as 64-bit integers, the rest as doubles:
            // 3 takes setInt64, while 2.5 and 1e300 take setDouble. The bound also keeps the cast
            // to qint64 exact and in range.
            if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0)
                v->setInt64(it.key(), qint64(d));
            else
                v->setDouble(it.key(), d);
            kept->insert(it.key(), member);
            break;
        }
        case QJsonValue::String:
            v->setString(it.key(), member.toString());
            kept->insert(it.key(), member);
            break;
        case QJsonValue::Object: {
            // Bounds the recursion. A deeper object is left out of both v and kept, so the two
            // still agree, and the loop goes on with the next member.
            if (depth >= 32)
                break;
            QJsonObject inner;
            VARIANT held;
            held.vt = VT_UNKNOWN;
            held.punkVal = build(member.toObject(), &inner, depth + 1);
            v->setVariant(it.key(), &held);
            // Gives up the reference that build returned. From here on the nested object lives
            // through v alone, and it is read again after the build.
            held.punkVal->Release();
            // Stores inner rather than member, because inner lacks what was dropped further down:
            // {"a":{"b":[1],"c":2}} is kept as {"a":{"c":2}}.
            kept->insert(it.key(), inner);
            break;
        }
        case QJsonValue::Null: {
            VARIANT nul;
            nul.vt = VT_NULL;
            v->setVariant(it.key(), &nul);
            kept->insert(it.key(), QJsonValue());
            break;
        }
        default:
            break;
        }
    }
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QJsonDocument doc = QJsonDocument::fromJson(kyexfuzz::bytes(data, size));
    // Nothing has been created yet, so text that is not a JSON object can end the run without a
    // release.
    if (!doc.isObject())
        return 0;
    QJsonObject kept;
    IJSONValue *v = build(doc.object(), &kept, 0);
    kyexfuzz::check(v->count() == unsigned(kept.size()), "one key per kept member");
    const QVariantMap back = KJSApiUtil::v8JsonValueToQVariantMap(v);
    kyexfuzz::check(QJsonObject::fromVariantMap(back) == kept, "the map read back is the map put in");

    // One slot more than there are members: with three, slots 0 to 2 are filled and slot 3 must
    // stay VT_EMPTY. An empty object still leaves one slot to check.
    std::vector<JsonValueItem> keys(kept.size() + 1);
    std::vector<JsonValueItem> values(kept.size() + 1);
    v->getEntries(int(keys.size()), keys.data(), values.data());
    const QStringList names = kept.keys();
    for (int i = 0; i < names.size(); ++i)
        kyexfuzz::check(keys[size_t(i)].value.bstrVal == names[i], "entries in ascending key order");
    kyexfuzz::check(keys.back().value.vt == VT_EMPTY, "no entry past the last key");
    for (const QString &name : names) {
        const QJsonValue member = kept.value(name);
        if (member.isString())
            kyexfuzz::check(v->getString(name, QString()) == member.toString(), "texts read back unchanged");
        // The default is the opposite of the stored value, so a read that falls back on it fails
        // the check.
        if (member.isBool())
            kyexfuzz::check(v->getBool(name, !member.toBool()) == member.toBool(), "booleans read back unchanged");
        (void)v->getInt(name, 0);
        (void)v->getDouble(name, 0);
        IJSONValue *inner = nullptr;
        if (SUCCEEDED(v->getObject(name, &inner))) {
            kyexfuzz::check(member.isObject(), "only objects are objects");
            // A successful getObject hands out a reference. Without this release the final count
            // could not reach 0.
            inner->Release();
        }
    }
    kyexfuzz::check(v->Release() == 0, "the last reference deletes the object");
    return 0;
}
