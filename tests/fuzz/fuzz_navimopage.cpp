// What a page sends to the host's "Navimo" object: a JSON array of calls,
// each {"member": name, "args": [...]}, made by a page of a group bound to an
// assistant session (a fresh session for every input). Every argument shape
// is taken: a member that is not offered fails, a call whose arguments are
// not what the member reads fails with the page's error value, and nothing
// reaches the session but the calls of the offered members.
#include "fuzzsupport.h"

#include "mralite/kjscorecontrol.h"
#include "mralite/knavimomanager.h"
#include "mralite/knavimopagecontrol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {
const QString kGroup = QStringLiteral("fuzzpanel");
const JSContextEnv kPage{41, 0};

KJSVariant argumentOf(const QJsonValue &value)
{
    // {"function": true} stands for a page function.
    if (value.isObject() && value.toObject().value(QStringLiteral("function")).toBool())
        return KJSVariant::fromFunction([](const KJSArgs &) {});
    if (value.isObject() && value.toObject().value(QStringLiteral("undefined")).toBool())
        return KJSVariant();
    return KJSVariant(value);
}
// An assistant that owns the page and takes its arguments as they come: the
// object's own checks meet every input.
class OpenManager : public KNavimoManager
{
public:
    bool isOwnPage(const JSContextEnv &) override { return true; }
    QString checkPageArguments(const QList<KJSParam> &, const KJSArgs &) override { return QString(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QJsonDocument doc = QJsonDocument::fromJson(kyexfuzz::bytes(data, size));
    const QJsonArray calls = doc.isArray() ? doc.array() : QJsonArray{doc.object()};

    OpenManager manager;
    manager.createNavimo(QStringLiteral("fuzz"), {}, KNavimoCallback());
    knavimopage::control::bindSession(kGroup, &manager, QStringLiteral("fuzz"), QStringLiteral("fuzzplugin"));
    knavimopage::control::clear();
    kyexfuzz::check(SUCCEEDED(kjscore::requestObject(kGroup, QStringLiteral("Navimo"), kPage)), "the page gets its object");

    // The session's members (recorded) and the generic event members.
    static const QSet<QString> session{QStringLiteral("callFunction"), QStringLiteral("entryPanelClick"),
                                       QStringLiteral("sendMessage"), QStringLiteral("bubbleEvent")};
    static const QSet<QString> events{QStringLiteral("addEventListener"), QStringLiteral("removeEventListener"),
                                      QStringLiteral("dispatchEvent"), QStringLiteral("getAllEventInfo")};
    int made = 0;
    for (const QJsonValue &c : calls) {
        const QJsonObject call = c.toObject();
        const QString member = call.value(QStringLiteral("member")).toString();
        KJSArgs args;
        for (const QJsonValue &a : call.value(QStringLiteral("args")).toArray())
            args.append(argumentOf(a));
        KJSVariant ret;
        const HRESULT hr = kjscore::call(kPage, QStringLiteral("Navimo"), member, args, ret);
        if (session.contains(member))
            ++made;
        else if (!events.contains(member))
            kyexfuzz::check(FAILED(hr), "only the offered members run");
    }
    kyexfuzz::check(knavimopage::control::calls().size() == made, "every call of the session's members is recorded once");
    // The session's events reach the page's listeners without a loop back.
    QCoreApplication::processEvents();
    knavimopage::control::unbindSession(kGroup);
    return 0;
}
