// What a page's bridge sends over the web channel to the page channel of a
// browser view: the object and member names and the packed arguments ({"j":
// the value's JSON text}, {"f": function id}, {} for undefined; anything
// else is undefined too), in the document's token or another. Input: a JSON
// object {"token": bool (the document's own), "id", "object", "member", "args"}.
#include "fuzzsupport.h"

#include "panels/web/kyexaiwebmanager.h"

#include "mralite/klitewidgets.h"
#include "mralite/webengine/kcefpagechannel.h"

#include <QCoreApplication>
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
    const QJsonObject earlier = channel.hello(QStringLiteral("https://other.example/page.html#made"));
    kyexfuzz::check(!earlier.value(QStringLiteral("token")).toString().isEmpty(), "a document gets a token");
    kyexfuzz::check(earlier.value(QStringLiteral("open")).toBool(), "the engine shows the document's origin");
    // The next document of the origin takes its place; the earlier one's
    // calls end.
    const QJsonObject hello = channel.hello(QStringLiteral("https://other.example/page.html"));
    kyexfuzz::check(hello.value(QStringLiteral("open")).toBool(), "a reloaded document opens at once");
    kyexfuzz::check(channel.call(earlier.value(QStringLiteral("token")).toString(), 0, QStringLiteral("YexAiWeb"),
                                 QStringLiteral("dispatch"), {})
                            .value(QStringLiteral("code"))
                            .toString()
                        == QLatin1String("0x80070005"),
                    "an ended document's call is refused");
    const bool own = input.value(QStringLiteral("token")).toBool();
    const QString token = own ? hello.value(QStringLiteral("token")).toString()
                              : input.value(QStringLiteral("token")).toVariant().toString();
    int callbacks = 0;
    QObject::connect(&channel, &KCefPageChannel::callback, [&callbacks] { ++callbacks; });
    QJsonObject reply;
    bool answered = false;
    QObject::connect(&channel, &KCefPageChannel::answered, [&](const QString &, int, const QJsonObject &r) {
        reply = r;
        answered = true;
    });
    const QJsonObject first =
        channel.call(token, input.value(QStringLiteral("id")).toInt(), input.value(QStringLiteral("object")).toString(),
                     input.value(QStringLiteral("member")).toString(), input.value(QStringLiteral("args")).toArray());
    if (first.value(QStringLiteral("queued")).toBool()) {
        kyexfuzz::check(own, "only the document's own token is queued");
        while (!answered && channel.pendingCalls() > 0)
            QCoreApplication::processEvents();
        kyexfuzz::check(answered, "a queued call is answered");
    } else {
        reply = first;
    }
    kyexfuzz::check(reply.value(QStringLiteral("ok")).isBool(), "every reply says whether it succeeded");
    kyexfuzz::check(reply.value(QStringLiteral("code")).toString().startsWith(QLatin1String("0x")),
                    "every reply carries its code");
    if (!own)
        kyexfuzz::check(!reply.value(QStringLiteral("ok")).toBool() && callbacks == 0,
                        "a call in another document's token is refused");
    kyexfuzz::check(channel.storedFunctions() <= KCefPageChannel::kMaxFunctions, "page functions are bounded");
    return 0;
}
