/*
 * Keeps the script bridge's tables: classes with their members and event hub, objects bound by
 * page and name, and frame addresses. A page's request runs the first matching registered factory
 * with a request record; bindObject takes that record, has the class's members registered if
 * needed and stores the object with a reference. Later calls find the object by page and name,
 * resolve the member's name to an id and hand over to the object. Listeners live in the hubs and
 * not in the binding, so the end of a page takes both removeListenersOf and releaseObjectsOf.
 */
#include "mralite/kjscore.h"

#include "mralite/kjcextendjsobj.h"
#include "mralite/kjscorecontrol.h"
#include "mralite/kjsapiutil.h"
#include "mralite/kjsv8value.h"
#include "mralite/kzepextentionapimgr.h"
#include "vrx/kstandinreset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {
// Switched by setCoreAvailable. It only hides the core: classes, hubs and listeners are still
// there when it is turned on again.
bool g_coreAvailable = true;

// Orders by page first and by name second, so one object name can be bound separately for each
// page.
struct BoundKey
{
    JSContextEnv page;
    QString name;
    bool operator<(const BoundKey &o) const { return page != o.page ? page < o.page : name < o.name; }
};
// Each entry owns one reference to its object, taken in bindObject and given back when the entry
// is replaced or its page is released.
QMap<BoundKey, IJSExtentionObject *> &boundObjects()
{
    static QMap<BoundKey, IJSExtentionObject *> map;
    return map;
}

QMap<JSContextEnv, QString> &frameUrls()
{
    static QMap<JSContextEnv, QString> map;
    // A static initialiser runs once, so the hook that empties the map is added a single time
    // however often this function is called.
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { map.clear(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return map;
}
} // namespace

KJSVariant::KJSVariant(const QJsonValue &value)
{
    // The members keep their defaults here, so isUndefined() holds. A JSON null goes on and
    // becomes a value of type Json.
    if (value.isUndefined())
        return;
    m_type = Json;
    // create answers with one reference, and the deleter gives it back through Release instead of
    // deleting. Copies of the variant share this one value object, and a reference added through
    // toUnknown can keep it alive after the last variant is gone.
    m_json.reset(static_cast<IJSONValue *>(KJSV8Value::create(value)), [](IUnknown *v) { v->Release(); });
}

KJSVariant KJSVariant::fromJsonValue(IJSONValue *value)
{
    // The new variant gets its own value object, so later changes to value do not show in it.
    return value ? KJSVariant(kjsvalue::toJson(value)) : KJSVariant();
}

KJSVariant KJSVariant::fromFunction(const KJSFunction &fn)
{
    KJSVariant v;
    v.m_type = Function;
    // The address of this new function object is the identity that sameFunction compares. To
    // remove a listener, pass a copy of the variant that was added: a second fromFunction of the
    // same function does not match.
    v.m_fn = std::make_shared<KJSFunction>(fn);
    return v;
}

bool KJSVariant::isJsonObject() const
{
    return toJson().isObject();
}

IJSONValue *KJSVariant::jsonValue() const
{
    // Going down to KJSV8Value first relies on m_json holding nothing else, which is so because
    // only the constructor from JSON fills it.
    return isJsonObject() ? static_cast<IJSONValue *>(static_cast<KJSV8Value *>(m_json.get())) : nullptr;
}

IUnknown *KJSVariant::toUnknown() const
{
    if (m_type != Json || !m_json)
        return nullptr;
    m_json->AddRef();
    return m_json.get();
}

QJsonValue KJSVariant::toJson() const
{
    return m_type == Json && m_json ? static_cast<KJSV8Value *>(m_json.get())->json()
                                    : QJsonValue(QJsonValue::Undefined);
}

QString KJSVariant::toString() const
{
    const QJsonValue v = toJson();
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // Undefined, functions and a JSON null all end here as an empty string.
    return QString();
}

bool KJSVariant::toBool() const
{
    // Only a JSON true gives true; the number 1 or the text "true" gives false.
    return toJson().toBool();
}

void KJSVariant::call(const KJSArgs &args) const
{
    if (m_type == Function && m_fn && *m_fn)
        (*m_fn)(args);
}

bool KJSVariant::sameFunction(const KJSVariant &o) const
{
    return m_type == Function && o.m_type == Function && m_fn == o.m_fn;
}

HRESULT KJSEventHub::addListener(const QString &eventName, const JSContextEnv &ctx, const KJSVariant &callback,
                                 KJSVariant &)
{
    if (eventName.isEmpty() || !callback.isFunction())
        return E_INVALIDARG;
    auto &list = m_listeners[eventName];
    // The same function in the same context is kept once, so adding it again does not deliver an
    // event twice; S_FALSE says that nothing was added. The same function in another frame is a
    // listener of its own.
    for (const Listener &l : list) {
        if (l.ctx == ctx && l.callback.sameFunction(callback))
            return S_FALSE;
    }
    list.append({ctx, callback});
    return S_OK;
}

HRESULT KJSEventHub::removeListener(const QString &eventName, const JSContextEnv &ctx, const KJSVariant &callback,
                                    KJSVariant &)
{
    auto it = m_listeners.find(eventName);
    if (it == m_listeners.end())
        return S_FALSE;
    bool removed = false;
    // Runs from the end, so removeAt moves only entries that were already checked.
    for (int i = it->size() - 1; i >= 0; --i) {
        const Listener &l = it->at(i);
        if (l.ctx == ctx && (callback.isUndefined() || l.callback.sameFunction(callback))) {
            it->removeAt(i);
            removed = true;
        }
    }
    // A name left with an empty list would still be reported by allEvents.
    if (it->isEmpty())
        m_listeners.erase(it);
    return removed ? S_OK : S_FALSE;
}

HRESULT KJSEventHub::fire(const QString &eventName, const JSContextEnv &target, const KJSArgs &values)
{
    // The loop runs over a copy, because a callback may add or remove listeners of this event. One
    // removed meanwhile still receives this event, and one added has to wait for the next.
    const QList<Listener> list = m_listeners.value(eventName);
    for (const Listener &l : list) {
        // For example, target (3, -1) reaches the listeners of (3, 0) and (3, 2) but not of (4,
        // 0), while target (3, 2) reaches only those of (3, 2).
        const bool match = target.isAllPages() || l.ctx == target
                           || (target.frameId == -1 && l.ctx.browserId == target.browserId);
        if (match)
            l.callback.call(values);
    }
    // The answer is the same when no listener matched.
    return S_OK;
}

QStringList KJSEventHub::allEvents() const
{
    return m_listeners.keys();
}

QStringList KJSEventHub::eventsOf(int browserId) const
{
    QStringList names;
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        for (const Listener &l : it.value()) {
            if (l.ctx.browserId == browserId) {
                names.append(it.key());
                // One matching frame is enough; going on would list the name once for each further
                // listener of the browser.
                break;
            }
        }
    }
    return names;
}

QList<int> KJSEventHub::browsersListening(const QString &eventName) const
{
    QList<int> browsers;
    for (const Listener &l : m_listeners.value(eventName)) {
        if (!browsers.contains(l.ctx.browserId))
            browsers.append(l.ctx.browserId);
    }
    return browsers;
}

int KJSEventHub::listenerCount(const QString &eventName) const
{
    return m_listeners.value(eventName).size();
}

int KJSEventHub::listenerCount(const JSContextEnv &ctx) const
{
    int n = 0;
    for (const QList<Listener> &list : m_listeners) {
        for (const Listener &l : list)
            n += l.ctx == ctx;
    }
    return n;
}

void KJSEventHub::removeListenersOf(const JSContextEnv &ctx)
{
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        QList<Listener> &list = it.value();
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i).ctx == ctx)
                list.removeAt(i);
        }
        // erase already answers the following entry, so the iterator is advanced only when the
        // list stays.
        it = list.isEmpty() ? m_listeners.erase(it) : std::next(it);
    }
}

int KJSCore::classId(const QString &className)
{
    auto it = m_classIds.find(className);
    if (it != m_classIds.end())
        return *it;
    // Classes are never removed, so the size plus one is always free: the first class gets 1, the
    // second 2, and 0 is never handed out. The hub is made along with the class, so listeners can
    // be added before any member is defined.
    const int id = m_classIds.size() + 1;
    m_classIds.insert(className, id);
    m_classes[id].name = className;
    m_classes[id].hub = std::make_shared<KJSEventHub>();
    return id;
}

int KJSCore::defineMember(int classId, const QString &name, const QList<KJSParam> &params,
                          const KJSMemberHandler &handler, int flags, int resultKind)
{
    // Unknown and finished classes are refused with -1. A member id is the position in the vector,
    // and since members are only appended, an id once handed out stays valid.
    auto it = m_classes.find(classId);
    if (it == m_classes.end() || it->finished)
        return -1;
    it->members.append({name, params, handler, flags, resultKind});
    return it->members.size() - 1;
}

void KJSCore::finishClass(int classId)
{
    auto it = m_classes.find(classId);
    if (it != m_classes.end())
        it->finished = true;
}

bool KJSCore::isClassFinished(int classId) const
{
    return m_classes.value(classId).finished;
}

int KJSCore::memberCount(int classId) const
{
    return m_classes.value(classId).members.size();
}

int KJSCore::memberId(int classId, const QString &name) const
{
    // defineMember accepts a name twice; the first definition wins here, as it does in
    // memberParams.
    const auto members = m_classes.value(classId).members;
    for (int i = 0; i < members.size(); ++i) {
        if (members[i].name == name)
            return i;
    }
    return -1;
}

QStringList KJSCore::memberNames(int classId) const
{
    QStringList names;
    for (const Member &m : m_classes.value(classId).members)
        names << m.name;
    return names;
}

QList<KJSParam> KJSCore::memberParams(int classId, const QString &name) const
{
    for (const Member &m : m_classes.value(classId).members) {
        if (m.name == name)
            return m.params;
    }
    return {};
}

HRESULT KJSCore::invokeMember(int classId, int memberId, IJSExtentionObject *self, const JSContextEnv &ctx,
                              const KJSArgs &args, KJSVariant &ret, KJSVariant &ex)
{
    auto it = m_classes.find(classId);
    if (it == m_classes.end() || memberId < 0 || memberId >= it->members.size())
        return E_INVALIDARG;
    // The handler is copied because it may itself define members, and a growing vector would move
    // the function while it runs. A member defined without a handler answers E_NOTIMPL.
    const KJSMemberHandler handler = it->members[memberId].handler;
    return handler ? handler(self, ctx, args, ret, ex) : E_NOTIMPL;
}

KJSEventHub *KJSCore::eventHub(int classId)
{
    auto it = m_classes.find(classId);
    return it == m_classes.end() ? nullptr : it->hub.get();
}

int KJSCore::listenerCount(const JSContextEnv &ctx) const
{
    int n = 0;
    for (const ClassInfo &c : m_classes)
        n += c.hub ? c.hub->listenerCount(ctx) : 0;
    return n;
}

void KJSCore::removeListenersOf(const JSContextEnv &ctx)
{
    // A listener's function may hold the last reference of an object whose
    // end reaches a hub again: the hubs are copied first.
    QList<std::shared_ptr<KJSEventHub>> hubs;
    for (const ClassInfo &c : m_classes)
        hubs.append(c.hub);
    for (const std::shared_ptr<KJSEventHub> &hub : hubs) {
        if (hub)
            hub->removeListenersOf(ctx);
    }
}

QString KJSCore::frameUrl(const JSContextEnv &ctx) const
{
    return frameUrls().value(ctx);
}

int KJSCore::boundObjectCount(const JSContextEnv &ctx) const
{
    int n = 0;
    for (auto it = boundObjects().cbegin(); it != boundObjects().cend(); ++it)
        n += it.key().page == ctx;
    return n;
}

void KJSCore::releaseObjectsOf(const JSContextEnv &ctx)
{
    // An object's end may reach the binding again: the map is changed first,
    // the references go after.
    QList<IJSExtentionObject *> released;
    QMap<BoundKey, IJSExtentionObject *> &map = boundObjects();
    for (auto it = map.begin(); it != map.end();) {
        if (it.key().page == ctx) {
            // The entry's reference passes to the list as it is, so the loop below releases once
            // for each binding.
            released.append(it.value());
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    for (IJSExtentionObject *object : released)
        object->Release();
}

HRESULT KJSCore::bindObject(IJSExtentionObject *object, void *hostArg1, void *)
{
    // A void pointer carries no type: the factory has to pass on the very pointer that
    // requestObject gave it.
    auto *request = static_cast<kjscore::PageRequest *>(hostArg1);
    if (!object || !request)
        return E_POINTER;
    const int id = object->classId();
    // The first object of a class fills the member table for all later ones. A class that was
    // finished without members is left alone too.
    if (memberCount(id) == 0 && !isClassFinished(id))
        object->registerMembers();
    // The new reference is taken before the old one is released. If the same object is bound
    // again, the other order could destroy it in between.
    object->AddRef();
    IJSExtentionObject *&slot = boundObjects()[BoundKey{request->page, request->objectName}];
    if (slot)
        slot->Release();
    slot = object;
    request->bound = object;
    // Called last, when the object can already be found under its page and name.
    object->onCreated();
    return S_OK;
}

namespace mralite {
KJSCore *GetMRAJSCore()
{
    static KJSCore core;
    return g_coreAvailable ? &core : nullptr;
}
} // namespace mralite

namespace kjscore {
void setCoreAvailable(bool available)
{
    g_coreAvailable = available;
}

HRESULT requestObject(const QString &group, const QString &objectName, const JSContextEnv &page)
{
    // A copy, so a factory that registers further objects does not disturb the loop.
    const auto regs = KZepExtentionAPIMgr::getInstance()->registrations();
    for (const auto &r : regs) {
        if (r.objectName != objectName)
            continue;
        // A registration without a group serves every group. The first match in order of
        // registration decides, and its result is returned even when its factory fails.
        if (r.group && r.group->name != group)
            continue;
        // The record lives on this stack frame: the factory has to bind before it returns and must
        // not keep the pointer.
        PageRequest request{page, objectName, nullptr};
        return r.factory ? r.factory(&request, nullptr) : E_FAIL;
    }
    return E_NOINTERFACE;
}

QStringList objectNames(const QString &group)
{
    QStringList names;
    for (const auto &r : KZepExtentionAPIMgr::getInstance()->registrations()) {
        // A name registered twice is listed once, since a request reaches only the first matching
        // registration.
        if ((!r.group || r.group->name == group) && !names.contains(r.objectName))
            names.append(r.objectName);
    }
    return names;
}

void setFrameUrl(const JSContextEnv &page, const QString &url)
{
    if (url.isEmpty())
        frameUrls().remove(page);
    else
        frameUrls().insert(page, url);
}

IJSExtentionObject *boundObject(const JSContextEnv &page, const QString &objectName)
{
    return boundObjects().value(BoundKey{page, objectName});
}

int boundObjectCount()
{
    return boundObjects().size();
}

HRESULT call(const JSContextEnv &page, const QString &objectName, const QString &member, const KJSArgs &args,
             KJSVariant &ret, KJSVariant &ex)
{
    // E_NOINTERFACE means that nothing is bound under the name; a negative member id is answered
    // with E_NOTIMPL.
    IJSExtentionObject *obj = boundObject(page, objectName);
    if (!obj)
        return E_NOINTERFACE;
    const int id = obj->memberIdOf(member);
    if (id < 0)
        return E_NOTIMPL;
    // The member may end the page's document, and the binding with it.
    obj->AddRef();
    const HRESULT hr = obj->invokeMethod(id, page, args, ret, ex);
    obj->Release();
    return hr;
}

HRESULT call(const JSContextEnv &page, const QString &objectName, const QString &member, const KJSArgs &args,
             KJSVariant &ret)
{
    // For callers that do not look at the exception value; it is dropped.
    KJSVariant ex;
    return call(page, objectName, member, args, ret, ex);
}

bool retOk(const KJSVariant &ret)
{
    // A missing field or a value that is no object reads as false, and so does a result of
    // setRetCode, which has no "ok".
    return ret.toJson().toObject().value(QStringLiteral("ok")).toBool();
}
QString retMessage(const KJSVariant &ret)
{
    const QJsonObject o = ret.toJson().toObject();
    // Reads both result forms: "message" as set by setRetVal, otherwise "msg" as set by
    // setRetCode.
    return o.contains(QStringLiteral("message")) ? o.value(QStringLiteral("message")).toString()
                                                 : o.value(QStringLiteral("msg")).toString();
}
QJsonValue retData(const KJSVariant &ret)
{
    return ret.toJson().toObject().value(QStringLiteral("data"));
}
int retCode(const KJSVariant &ret)
{
    // A result without a code reads as 0, just like a code of 0.
    return ret.toJson().toObject().value(QStringLiteral("code")).toInt();
}
} // namespace kjscore

KBrowsersGroup *mralite::getDefaultBrowsersGroup(const QString &name)
{
    // The groups live as long as the process; the map owns them (its nodes
    // never move, so the addresses handed out stay valid).
    static std::map<QString, KBrowsersGroup> groups;
    auto it = groups.find(name);
    if (it == groups.end())
        it = groups.emplace(name, KBrowsersGroup{name}).first;
    return &it->second;
}

KZepExtentionAPIMgr *KZepExtentionAPIMgr::getInstance()
{
    static KZepExtentionAPIMgr mgr;
    return &mgr;
}

HRESULT KZepExtentionAPIMgr::registerExtentionObject(const QString &objectName, const KJSExtentionFactory &factory,
                                                     KBrowsersGroup *group)
{
    if (objectName.isEmpty() || !factory)
        return E_INVALIDARG;
    // Names may repeat, for instance with one factory for each group; the order of this list
    // decides which one a request finds.
    m_registrations.append({objectName, factory, group});
    return S_OK;
}
