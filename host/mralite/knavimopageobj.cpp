/*
 * Connects script calls from the web pages of a browsers group to one KNavimoManager session and
 * carries that session's answers and events back to the pages. Each group name has one session
 * record: bindSession fills in manager and key, and create adds the page and the class id. A page
 * call first passes admitCall, is logged unless it is one of the event-listener members, and then
 * runs its handler, which works on the bound session. Answers come back through onReply and panel
 * events through onEvent; both end in deliver, which records the value and fires it at the pages'
 * browsers.
 */
#include "mralite/knavimopageobj.h"
#include "mralite/knavimopagecontrol.h"

#include "mralite/kjsapiutil.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/knavimomanager.h"
#include "mralite/kzepextentionapimgr.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {
// The session of one browsers group and the pages of the group that asked
// for the object. It is the receiver of the session's answers and events.
class KNavimoPageSession : public QObject
{
    Q_OBJECT
public:
    explicit KNavimoPageSession(const QString &group) : m_group(group) {}

    // Becomes null by itself when the manager is destroyed, so later calls are refused instead of
    // reaching a dead object.
    QPointer<KNavimoManager> manager;
    QString key;
    QString pluginName;
    QList<JSContextEnv> pages;
    // Stays -1 until create has bound a page object; until then deliver records values but has no
    // hub to fire them through.
    int classId = -1;
    QVariantList delivered;

    // Last number handed out by newBubbleId. bindSession sets it back to 0, so the first id after
    // a bind is "bubble-1".
    int bubbles = 0;

    // Needs both parts: a manager without a key is not a session. admitCall looks at the manager
    // alone, so the handlers check this again through boundSession.
    bool isBound() const { return manager && !key.isEmpty(); }
    QString newBubbleId() { return QStringLiteral("bubble-%1").arg(++bubbles); }
    KNavimoCallback replyCallback() { return KNavimoCallback(this, QStringLiteral("onReply")); }

public Q_SLOTS:
    // Reached by its name, which replyCallback passes as a string; renaming the slot means
    // changing that string too.
    void onReply(const QVariantMap &reply)
    {
        // An answer that continues in a new bubble: the panel makes it and
        // reports it from its event loop, as the host's panel does.
        const QVariantMap bubble = reply.value(QStringLiteral("reply_bubble")).toMap();
        const QString createKey = bubble.value(QStringLiteral("create_bubble_key")).toString();
        // Both the flag and a key are required. With bubbles at 2, an answer holding
        // need_create_bubble true and create_bubble_key "k" takes the id "bubble-3"; with an empty
        // key no number is used up.
        if (bubble.value(QStringLiteral("need_create_bubble")).toBool() && !createKey.isEmpty()) {
            const QString id = newBubbleId();
            // Manager and key are copied now because the group may be bound to another session, or
            // the manager destroyed, before the timer fires. The new bubble is thus reported to
            // the session that asked for it, or to nobody.
            QPointer<KNavimoManager> target = manager;
            const QString sessionKey = key;
            // Runs only after control returns to the event loop, so the deliver call below has
            // already handed the answer to the pages when createBubble is called.
            QTimer::singleShot(0, this, [target, sessionKey, createKey, id] {
                if (target)
                    target->createBubble(sessionKey, {{QStringLiteral("create_bubble_key"), createKey},
                                                      {QStringLiteral("bubble_id"), id}});
            });
        }
        deliver(QStringLiteral("reply"), reply);
    }
    void onEvent(const QString &name, const QVariantMap &data)
    {
        // An event for a plug-in page goes to that page only.
        const QString target = data.value(QStringLiteral("plugin_name")).toString();
        // Dropped only when both names are set and differ. An event for "a" is skipped by a group
        // showing "b", but passes when the group has no plug-in name or the event names none. A
        // skipped event is not recorded either.
        if (!target.isEmpty() && !pluginName.isEmpty() && target != pluginName)
            return;
        deliver(QStringLiteral("event"), QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("data"), data}});
    }

private:
    void deliver(const QString &kind, const QVariantMap &value)
    {
        // Recorded before any check, so delivered() also lists values that found no core, no hub
        // or no page to go to.
        delivered.append(QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("value"), value}});
        KJSCore *core = mralite::GetMRAJSCore();
        if (!core)
            return;
        KJSEventHub *hub = classId >= 0 ? core->eventHub(classId) : nullptr;
        if (!hub)
            return;
        // Each page of the group (every frame of its browser) that listens.
        const KJSArgs args{KJSVariant(QJsonValue(QJsonObject::fromVariantMap(value)))};
        // A listener may ask for objects (and so add pages) while it runs.
        const QList<JSContextEnv> targets = pages;
        // A fire with -1 in place of a frame addresses the whole browser, so each browser id is
        // served once. Pages 3/1, 3/2 and 5/1 lead to two fires, for browsers 3 and 5; without the
        // set, listeners in browser 3 would hear the same value twice.
        QSet<int> browsers;
        for (const JSContextEnv &page : targets) {
            if (browsers.contains(page.browserId))
                continue;
            browsers.insert(page.browserId);
            // Judged now: a view that shows another page since it asked gets nothing.
            if (!manager || !manager->isOwnPage(page))
                continue;
            hub->fire(kind, JSContextEnv{page.browserId, -1}, args);
        }
    }

    QString m_group;
};

// Entries are never removed, so a KNavimoCallback that points at a session record keeps a valid
// receiver even after unbindSession.
QHash<QString, KNavimoPageSession *> &sessions()
{
    static QHash<QString, KNavimoPageSession *> all; // kept for the process
    return all;
}

KNavimoPageSession *sessionOf(const QString &group)
{
    // The reference points into the hash, so assigning to it below stores the new record. A lookup
    // creates the record for an unknown group and never returns null; whether a group has a
    // session is told by isBound.
    KNavimoPageSession *&session = sessions()[group];
    if (!session)
        session = new KNavimoPageSession(group);
    return session;
}

// One log shared by all groups; it grows until clear() is called.
QList<knavimopage::control::PageCall> &callLog()
{
    static QList<knavimopage::control::PageCall> log;
    return log;
}

// A missing argument or one that is not a JSON object gives an empty map, so the optional details
// of a call need no check of their own.
QVariantMap mapOf(const KJSArgs &args, int index)
{
    return args.value(index).toJson().toObject().toVariantMap();
}

// The group's session, or E_FAIL with the page's error value.
KNavimoPageSession *boundSession(IJSExtentionObject *self, KJSVariant &ret)
{
    // The cast relies on self being a KNavimoPageObj, which holds because these handlers are
    // defined only in its registerMembers.
    KNavimoPageSession *session = sessionOf(static_cast<KNavimoPageObj *>(self)->group());
    if (!session->isBound()) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("no assistant session for this page"));
        return nullptr;
    }
    return session;
}

// A member whose first argument is a name: refused when it is empty.
bool namedCall(const KJSArgs &args, KJSVariant &ret)
{
    // The type is tested first so that a number such as 5 is refused instead of being turned into
    // the name "5".
    if (!args.value(0).toJson().isString() || args.value(0).toString().isEmpty()) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("the first argument names the call"));
        return false;
    }
    return true;
}
} // namespace

KNavimoPageObj::KNavimoPageObj(const QString &group, const JSContextEnv &page) : m_group(group), m_page(page) {}

HRESULT KNavimoPageObj::create(const QString &group, void *hostArg1, void *hostArg2)
{
    // hostArg1 must point to a kjscore::PageRequest, as the cast cannot check it. Without a core
    // or a request nothing is created.
    KJSCore *core = mralite::GetMRAJSCore();
    auto *request = static_cast<kjscore::PageRequest *>(hostArg1);
    if (!core || !request)
        return E_FAIL;
    auto *object = new KNavimoPageObj(group, request->page);
    const HRESULT hr = core->bindObject(object, hostArg1, hostArg2);
    // Read before Release, which may destroy the object. The local reference is dropped whether or
    // not the binding succeeded.
    const int classId = object->classId();
    object->Release();
    if (SUCCEEDED(hr)) {
        KNavimoPageSession *session = sessionOf(group);
        // Stored only after a successful bind, so a failed one adds no page. A page that asks for
        // the object twice is listed once.
        session->classId = classId;
        if (!session->pages.contains(request->page))
            session->pages.append(request->page);
    }
    return hr;
}

namespace {
// Whether the page may make the call: the group's assistant judges the page
// (the calling frame's current address) and the call's arguments. A refused
// call reaches no session and answers a clear error.
HRESULT admitCall(const QString &group, const JSContextEnv &ctx, const QString &member, const KJSArgs &args,
                  KJSVariant &ret)
{
    // The tests run in a fixed order, each with its own code: no manager gives E_FAIL, a foreign
    // page E_ACCESSDENIED, bad arguments E_INVALIDARG. The manager must be tested first because
    // the other two tests are calls on it.
    KNavimoPageSession *session = sessionOf(group);
    if (!session->manager) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("no assistant session for this page"));
        return E_FAIL;
    }
    if (!session->manager->isOwnPage(ctx)) {
        KJSApiUtil::setRetVal(ret, false, QStringLiteral("this page may not use the assistant"));
        return E_ACCESSDENIED;
    }
    KJSCore *core = mralite::GetMRAJSCore();
    const QList<KJSParam> params = core ? core->memberParams(session->classId, member) : QList<KJSParam>();
    const QString error = session->manager->checkPageArguments(params, args);
    if (!error.isEmpty()) {
        KJSApiUtil::setRetVal(ret, false, error);
        return E_INVALIDARG;
    }
    return S_OK;
}
} // namespace

HRESULT KNavimoPageObj::registerMembers()
{
    if (!membersEmpty())
        return S_OK;
    // Wraps each handler so that admitCall runs before it; a member defined without this helper
    // would skip that check. The name and handler are captured by value because the wrapper
    // outlives this function.
    const auto member = [this](const QString &name, const QList<KJSParam> &params, KJSMemberHandler handler,
                               bool recorded = true) {
        defineMember(name, params, [name, handler, recorded](IJSExtentionObject *self, const JSContextEnv &ctx,
                                                             const KJSArgs &args, KJSVariant &ret, KJSVariant &ex) {
            const QString group = static_cast<KNavimoPageObj *>(self)->group();
            const HRESULT admitted = admitCall(group, ctx, name, args, ret);
            if (FAILED(admitted))
                return admitted;
            // Logged after admission but before the handler runs: a refused call leaves no entry,
            // while one that fails inside its handler, for instance for an empty name, does.
            if (recorded) {
                QVariantList values;
                // A function has no JSON form, so a marker text takes its place and the positions
                // of the other arguments stay the same.
                for (const KJSVariant &a : args)
                    values.append(a.isFunction() ? QVariant(QStringLiteral("<function>")) : a.toJson().toVariant());
                callLog().append({group, ctx, name, values});
            }
            return handler(self, ctx, args, ret, ex);
        });
    };
    const KJSParam nameParam{KJSArg_Text, QStringLiteral("name")};
    member(QStringLiteral("callFunction"), {nameParam, {KJSArg_JsonValue, QStringLiteral("call")}},
           [](IJSExtentionObject *self, const JSContextEnv &, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               KNavimoPageSession *session = boundSession(self, ret);
               // The session is tested first, and the short circuit keeps its error in ret; the
               // name is looked at only when a session exists.
               if (!session || !namedCall(args, ret))
                   return E_FAIL;
               // The answer is the return value of the call itself; it does not pass through
               // deliver and so is not listed by delivered().
               const QVariantMap answer =
                   session->manager->navimoDirectCallFunc(session->key, args[0].toString(), mapOf(args, 1));
               ret = KJSVariant(QJsonValue(QJsonObject::fromVariantMap(answer)));
               return S_OK;
           });
    member(QStringLiteral("entryPanelClick"), {nameParam, {KJSArg_JsonValue, QStringLiteral("params")}},
           [](IJSExtentionObject *self, const JSContextEnv &, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               KNavimoPageSession *session = boundSession(self, ret);
               if (!session || !namedCall(args, ret))
                   return E_FAIL;
               // Nothing is returned to the page on success, and no reply callback is passed
               // along.
               session->manager->handleEntryPanelClick(session->key, args[0].toString(), mapOf(args, 1));
               return S_OK;
           });
    member(QStringLiteral("sendMessage"), {{KJSArg_JsonValue, QStringLiteral("message")}},
           [](IJSExtentionObject *self, const JSContextEnv &, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               KNavimoPageSession *session = boundSession(self, ret);
               if (!session)
                   return E_FAIL;
               if (!args.value(0).isJsonObject()) {
                   KJSApiUtil::setRetVal(ret, false, QStringLiteral("a message is an object"));
                   return E_FAIL;
               }
               // The panel gives a new message its bubble.
               QVariantMap message = mapOf(args, 0);
               // An id given by the page is kept. Otherwise it comes from the counter that onReply
               // also uses: a first message gets "bubble-1", and an answer to it that needs a new
               // bubble gets "bubble-2".
               if (message.value(QStringLiteral("bubble_id")).toString().isEmpty())
                   message.insert(QStringLiteral("bubble_id"), session->newBubbleId());
               // The page learns the bubble id from the return value; the answers themselves
               // arrive separately as "reply" events through the callback passed below.
               ret = KJSVariant(QJsonValue(QJsonObject{{QStringLiteral("bubble_id"), message.value(QStringLiteral("bubble_id")).toString()}}));
               session->manager->handleMessage(session->key, message, session->replyCallback());
               return S_OK;
           });
    member(QStringLiteral("bubbleEvent"), {nameParam, {KJSArg_JsonValue, QStringLiteral("event")}},
           [](IJSExtentionObject *self, const JSContextEnv &, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               KNavimoPageSession *session = boundSession(self, ret);
               if (!session || !namedCall(args, ret))
                   return E_FAIL;
               session->manager->handleBubbleEvent(session->key, args[0].toString(), mapOf(args, 1),
                                                   session->replyCallback());
               return S_OK;
           });
    // The generic event members, judged as the others: a page that may not
    // use the assistant neither hears its answers nor lists or fires events.
    member(QStringLiteral("addEventListener"),
           {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Function, QStringLiteral("callback")}},
           &KJCExtendJsObj_EventBase::addEventListenerMember, false);
    member(QStringLiteral("removeEventListener"),
           {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Function, QStringLiteral("callback"), {}, true}},
           &KJCExtendJsObj_EventBase::removeEventListenerMember, false);
    member(QStringLiteral("dispatchEvent"),
           {{KJSArg_Text, QStringLiteral("eventName")}, {KJSArg_Any, QStringLiteral("isInsidePlugin"), {}, true}},
           [](IJSExtentionObject *self, const JSContextEnv &ctx, const KJSArgs &args, KJSVariant &ret, KJSVariant &) {
               // The session's answers and events come from the host alone,
               // and a page's own event stays in its own browser.
               const QString name = args[0].toString();
               if (name == QLatin1String("reply") || name == QLatin1String("event")) {
                   KJSApiUtil::setRetVal(ret, false, QStringLiteral("the assistant's own events are not the page's to fire"));
                   return E_ACCESSDENIED;
               }
               KJSEventHub *hub = static_cast<KNavimoPageObj *>(self)->eventHub();
               // The first two arguments, the name and isInsidePlugin, are cut off:
               // dispatchEvent("x", true, 7) hands listeners just 7.
               if (hub)
                   hub->fire(name, JSContextEnv{ctx.browserId, -1}, args.mid(2));
               return S_OK;
           },
           false);
    member(QStringLiteral("getAllEventInfo"), {}, &KJCExtendJsObj_EventBase::getAllEventInfoMember, false);
    finishClass();
    return S_OK;
}

namespace knavimopage {
namespace control {
void bindSession(const QString &group, KNavimoManager *manager, const QString &key, const QString &pluginName)
{
    // The factory is registered once per group for the whole process. It captures only the group
    // name, so binding again needs no new registration.
    static QSet<QString> registered;
    if (!registered.contains(group)) {
        registered.insert(group);
        KZepExtentionAPIMgr::getInstance()->registerExtentionObject(
            QStringLiteral("Navimo"),
            [group](void *hostArg1, void *hostArg2) { return KNavimoPageObj::create(group, hostArg1, hostArg2); },
            mralite::getDefaultBrowsersGroup(group));
    }
    // The record is updated in place: pages that already hold the object talk to the new session
    // from their next call, and earlier delivered entries stay.
    KNavimoPageSession *session = sessionOf(group);
    session->manager = manager;
    session->key = key;
    session->bubbles = 0;
    session->pluginName = pluginName;
    if (manager && !key.isEmpty())
        manager->registerEventNotify(key, KNavimoCallback(session, QStringLiteral("onEvent")));
}

void unbindSession(const QString &group)
{
    KNavimoPageSession *session = sessionOf(group);
    // Pages, class id and records remain. With the manager null, admitCall refuses every member,
    // and deliver still records but fires nothing.
    session->manager = nullptr;
    session->key.clear();
}

KNavimoCallback replyCallback(const QString &group)
{
    return sessionOf(group)->replyCallback();
}

QList<PageCall> calls()
{
    return callLog();
}

QVariantList delivered(const QString &group)
{
    return sessionOf(group)->delivered;
}

void clear()
{
    // Empties the records only; bindings, page lists and bubble counters are untouched.
    callLog().clear();
    for (KNavimoPageSession *session : sessions())
        session->delivered.clear();
}
} // namespace control
} // namespace knavimopage

#include "knavimopageobj.moc"
