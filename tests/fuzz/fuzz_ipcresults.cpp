// The IPC results of the assistant session service: a JSON text read as the
// result map (and, raw, as its "data" text) through the failure check, the
// small reply record and the session protocol's response record.
#include "fuzzsupport.h"

#include "core/records/knavimoreplymsg.h"
#include "core/sdk/kaiserverprotocol.h"
#include "core/sdk/knavimoclientsessionproxy.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
void readResult(const knavimo::KNavimoIpcResult &result)
{
    QString code;
    QString message;
    const int ok = ipcResultError(result, &code, &message);
    kyexfuzz::check(ok == 0 || ok == 1, "the failure check gives 0 or 1");
    (void)ipcResultError(result, nullptr, nullptr);

    KNavimoIpcReply reply(result);
    reply.updateStatus();

    KAIResponseCompletionsCompose response(result);
    response.parse();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray input = kyexfuzz::bytes(data, size);
    const QJsonObject object = QJsonDocument::fromJson(input).object();
    const int code = object.value(QStringLiteral("code")).toInt();
    readResult(knavimo::KNavimoIpcResult(code, object.toVariantMap()));

    QVariantMap map;
    map.insert(QStringLiteral("data"), QString::fromUtf8(input));
    map.insert(QStringLiteral("error_code"), size % 3 ? QVariant(0) : QVariant(QStringLiteral("1")));
    readResult(knavimo::KNavimoIpcResult(int(size % 10), map));
    return 0;
}
