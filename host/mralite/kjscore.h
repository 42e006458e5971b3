#pragma once
// The host's script bridge as the embedded browser offers it: JS values,
// the caller's context, the per-class event hub and the JS core with its
// class builder and object binding. There is no browser engine behind it:
// pages are driven through the control API of kjscorecontrol.h.
#include "mra/mratypes.h"
#include "mralite/ijsonvalue.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

// The caller's context: which browser and frame a call comes from. The pair
// (-1, -1) stands for every page.
struct JSContextEnv
{
    int browserId = -1;
    int frameId = -1;

    bool isAllPages() const { return browserId == -1 && frameId == -1; }
    bool operator==(const JSContextEnv &o) const { return browserId == o.browserId && frameId == o.frameId; }
    bool operator!=(const JSContextEnv &o) const { return !(*this == o); }
    bool operator<(const JSContextEnv &o) const
    {
        return browserId != o.browserId ? browserId < o.browserId : frameId < o.frameId;
    }
    static JSContextEnv allPages() { return JSContextEnv(); }
};

class KJSVariant;
typedef QVector<KJSVariant> KJSArgs;
typedef std::function<void(const KJSArgs &)> KJSFunction;

// A JS value: undefined, a JSON value, or a function of the page.
class KJSVariant
{
public:
    enum Type { Undefined, Json, Function };

    KJSVariant() = default;
    KJSVariant(const QJsonValue &value);
    static KJSVariant fromFunction(const KJSFunction &fn);
    // The JSON of a value object read through its interface (no reference kept).
    static KJSVariant fromJsonValue(IJSONValue *value);

    Type type() const { return m_type; }
    bool isUndefined() const { return m_type == Undefined; }
    bool isFunction() const { return m_type == Function; }
    bool isJson() const { return m_type == Json; }
    bool isJsonObject() const;
    // The host's value object of a JSON object (no reference added); null
    // for every other value.
    IJSONValue *jsonValue() const;
    // The value as an interface (a reference added for the caller): the
    // host's value object of any JSON value; null for undefined and functions.
    IUnknown *toUnknown() const;
    QJsonValue toJson() const;     // undefined → QJsonValue::Undefined
    QString toString() const;
    bool toBool() const;

    // Calls the page function (nothing for other values).
    void call(const KJSArgs &args) const;
    // Same function object (listeners are matched by identity).
    bool sameFunction(const KJSVariant &o) const;
    // How many values hold this function object (0 for other values).
    long functionHolders() const { return m_fn ? m_fn.use_count() : 0; }

private:
    Type m_type = Undefined;
    std::shared_ptr<IUnknown> m_json;
    std::shared_ptr<KJSFunction> m_fn;
};

// Argument kinds as the JS core numbers them.
enum KJSArgKind {
    KJSArg_Text = 8,
    KJSArg_Any = 12,
    KJSArg_Function = 13,
    KJSArg_JsonValue = 0x8004,
};

struct KJSParam
{
    int kind = KJSArg_Any;
    QString name;
    QString description;
    bool optional = false;
};

// Keeps page listeners by event name and context and delivers events.
class KJSEventHub
{
public:
    HRESULT addListener(const QString &eventName, const JSContextEnv &ctx, const KJSVariant &callback,
                        KJSVariant &ex);
    // An undefined callback removes every listener of the name in that context.
    HRESULT removeListener(const QString &eventName, const JSContextEnv &ctx, const KJSVariant &callback,
                           KJSVariant &ex);
    // target (-1, -1): every context; (browser, -1): every frame of that
    // browser; otherwise only that context.
    HRESULT fire(const QString &eventName, const JSContextEnv &target, const KJSArgs &values);
    QStringList allEvents() const;
    // The names with a listener in a frame of that browser.
    QStringList eventsOf(int browserId) const;
    // The browsers with a listener of the name, each once.
    QList<int> browsersListening(const QString &eventName) const;
    int listenerCount(const QString &eventName) const;
    // The listeners kept for that context, of every name.
    int listenerCount(const JSContextEnv &ctx) const;
    // Forgets every listener of that context (its document ended).
    void removeListenersOf(const JSContextEnv &ctx);

private:
    struct Listener
    {
        JSContextEnv ctx;
        KJSVariant callback;
    };
    QMap<QString, QList<Listener>> m_listeners;
};

struct IJSExtentionObject;
typedef std::function<HRESULT(IJSExtentionObject *self, const JSContextEnv &ctx, const KJSArgs &args,
                              KJSVariant &ret, KJSVariant &ex)>
    KJSMemberHandler;

// The JS core: class ids, member tables, object binding and event hubs.
class KJSCore
{
public:
    // One id per class name, handed out once.
    int classId(const QString &className);
    // Defines a member of the class; answers its member id (0-based, in order).
    int defineMember(int classId, const QString &name, const QList<KJSParam> &params,
                     const KJSMemberHandler &handler, int flags = 0, int resultKind = 0);
    void finishClass(int classId);
    bool isClassFinished(int classId) const;
    int memberCount(int classId) const;
    int memberId(int classId, const QString &name) const; // -1 when absent
    QStringList memberNames(int classId) const;
    QList<KJSParam> memberParams(int classId, const QString &name) const;
    HRESULT invokeMember(int classId, int memberId, IJSExtentionObject *self, const JSContextEnv &ctx,
                         const KJSArgs &args, KJSVariant &ret, KJSVariant &ex);
    KJSEventHub *eventHub(int classId);
    // The listeners the page in that context keeps in every class's hub, and
    // their end with its document.
    int listenerCount(const JSContextEnv &ctx) const;
    void removeListenersOf(const JSContextEnv &ctx);
    // The address of the document that the caller's frame shows, as the
    // browser reports it; empty when the context is unknown.
    QString frameUrl(const JSContextEnv &ctx) const;
    // The objects bound to the page in that context, and their release when
    // its document or its view ends (each object bound gets its reference
    // back).
    int boundObjectCount(const JSContextEnv &ctx) const;
    void releaseObjectsOf(const JSContextEnv &ctx);

    // Hands an object to the page that asked for it. hostArg1 is the host's
    // request record; hostArg2 is reserved.
    HRESULT bindObject(IJSExtentionObject *object, void *hostArg1, void *hostArg2);

private:
    struct Member
    {
        QString name;
        QList<KJSParam> params;
        KJSMemberHandler handler;
        int flags = 0;
        int resultKind = 0;
    };
    struct ClassInfo
    {
        QString name;
        QVector<Member> members;
        bool finished = false;
        std::shared_ptr<KJSEventHub> hub;
    };
    QMap<QString, int> m_classIds;
    QMap<int, ClassInfo> m_classes;
};

namespace mralite {
// The JS core of the process; null when the browser is not available.
KJSCore *GetMRAJSCore();
} // namespace mralite
