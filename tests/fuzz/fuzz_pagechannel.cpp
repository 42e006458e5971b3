// What a page's injected script sends over the web channel to the page
// channel of a browser view: the object and member names and the packed
// arguments ({"j": the value's JSON text}, {"v": value}, {"f": function
// id}, {} for undefined), in the
// document's token or another. Input: a JSON object
// {"token": bool (the document's own), "object", "member", "args"}.
#include "fuzzsupport.h"

#include "panels/web/kyexaiwebmanager.h"

#include "mralite/klitewidgets.h"
#include "mralite/webengine/kcefpagechannel.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureHostApp();
    static const bool registered = KYexAiWebManager::instance()->addController(QStringLiteral("fuzz"), nullptr);
    Q_UNUSED(registered);
    const QJsonObject input = QJsonDocument::fromJson(kyexfuzz::bytes(data, size)).object();

    KCefViewWidget view(nullptr, QStringLiteral("YexAiPage"));
    KCefPageChannel channel(&view, [] { return QStringLiteral("https://other.example/page.html"); });
    const QJsonObject hello = channel.hello(QStringLiteral("https://other.example/page.html"));
    kyexfuzz::check(!hello.value(QStringLiteral("token")).toString().isEmpty(), "a document gets a token");
    kyexfuzz::check(channel.hello(QStringLiteral("https://other.example/page.html")).isEmpty(),
                    "a page load is greeted once");
    const bool own = input.value(QStringLiteral("token")).toBool();
    const QString token = own ? hello.value(QStringLiteral("token")).toString()
                              : input.value(QStringLiteral("token")).toVariant().toString();
    int callbacks = 0;
    QObject::connect(&channel, &KCefPageChannel::callback, [&callbacks] { ++callbacks; });
    const QJsonObject reply =
        channel.call(token, input.value(QStringLiteral("object")).toString(),
                     input.value(QStringLiteral("member")).toString(), input.value(QStringLiteral("args")).toArray());
    kyexfuzz::check(reply.value(QStringLiteral("ok")).isBool(), "every reply says whether it succeeded");
    kyexfuzz::check(reply.value(QStringLiteral("code")).toString().startsWith(QLatin1String("0x")),
                    "every reply carries its code");
    if (!own)
        kyexfuzz::check(!reply.value(QStringLiteral("ok")).toBool() && callbacks == 0,
                        "a call in another document's token is refused");
    return 0;
}
