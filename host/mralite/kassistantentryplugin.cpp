/*
 * Records the calls made to the plug-in and answers them with values scripted through the control
 * functions, all kept in one process-wide state. A method that answers copies the scripted value
 * at the time of the call and hands a closure to answerLater, which queues it on the event loop or
 * holds it until answerPending. Access checks can instead answer inside the call. The plug-in can
 * be found by name only between install and uninstall or reset.
 */
#include "mralite/kassistantentryplugin.h"
#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kpluginmanager.h"
#include "vrx/kstandinreset.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace {
const char kName[] = "deruduvoriruzovo";

struct EntryState
{
    KAssistantEntryPlugin *plugin = nullptr;
    QVariantMap brand;
    QVariantMap navimo;
    kentryplugin::control::CertificationAnswer certification;
    bool protocolAnswer = true;
    bool accessAllowed = true;
    QVariantMap accessResult;
    bool accessImmediate = false;
    bool answering = true;
    QVariantMap revokeAnswer{{QStringLiteral("isSuccess"), true}};
    QList<std::function<void()>> pending;
    vrx::standin::Recorder recorder;
};

EntryState &state()
{
    static EntryState s;
    static const bool hooked = [] {
        vrx::standin::addResetHook([] { kentryplugin::control::reset(); });
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}

// The plug-in answers from the event loop, as the host's does once its own
// request or dialog is done.
void answerLater(QObject *receiver, const std::function<void(QObject *)> &answer)
{
    // The receiver may be destroyed before the answer is sent; the guard then reads null and the
    // answer is dropped.
    QPointer<QObject> guard(receiver);
    auto send = [guard, answer] {
        if (guard)
            answer(guard.data());
    };
    // The flag is read when the call is made, so setAnswering(false) does not stop an answer that
    // is already queued, and setAnswering(true) does not release the held ones.
    if (state().answering)
        QMetaObject::invokeMethod(state().plugin, send, Qt::QueuedConnection);
    else
        state().pending.append(send);
}
} // namespace

KAssistantEntryPlugin::KAssistantEntryPlugin()
{
    setObjectName(QLatin1String(kName));
}

KAssistantEntryPlugin::~KAssistantEntryPlugin() = default;

QVariantMap KAssistantEntryPlugin::getAIBrandCfgMap()
{
    state().recorder.record(QStringLiteral("getAIBrandCfgMap"));
    return state().brand;
}

void KAssistantEntryPlugin::getAiNavimoMap(QVariantMap &map)
{
    state().recorder.record(QStringLiteral("getAiNavimoMap"));
    // Replaces the caller's whole map, so entries it held before are gone even when the scripted
    // map is empty.
    map = state().navimo;
}

void KAssistantEntryPlugin::showAISettingWidget(const QVariantMap &request)
{
    state().recorder.record(QStringLiteral("showAISettingWidget"), {request});
}

void KAssistantEntryPlugin::queryUserCertification(const QString &id, QObject *receiver, const QString &slot)
{
    state().recorder.record(QStringLiteral("queryUserCertification"), {id, slot});
    // Copied now, so changing the scripted answer afterwards does not alter one that is still
    // queued or held.
    const kentryplugin::control::CertificationAnswer a = state().certification;
    // Asked for "a" with no scripted id, the slot gets "a"; with "b" scripted it gets "b", an
    // answer that names another id than the one asked for.
    const QString answeredId = a.id.isEmpty() ? id : a.id;
    const QByteArray method = slot.toLatin1();
    answerLater(receiver, [=](QObject *r) {
        // The slot is found by name and argument types, so the receiver must declare it invokable
        // with (QString, bool, bool); otherwise nothing is called.
        QMetaObject::invokeMethod(r, method.constData(), Q_ARG(QString, answeredId), Q_ARG(bool, a.ok),
                                  Q_ARG(bool, a.certified));
    });
}

void KAssistantEntryPlugin::showProtocolWidget(const QString &id, QWidget *parent, const QString &source,
                                               QObject *receiver, const QString &slot)
{
    // Only the presence of the parent is recorded, so the record does not depend on how long the
    // widget lives.
    state().recorder.record(QStringLiteral("showProtocolWidget"), {id, parent != nullptr, source, slot});
    const bool agreed = state().protocolAnswer;
    const QByteArray method = slot.toLatin1();
    answerLater(receiver, [=](QObject *r) { QMetaObject::invokeMethod(r, method.constData(), Q_ARG(bool, agreed)); });
}

namespace {
// Shared by both access checks, which therefore give the same scripted answer and differ only in
// the name they record.
void answerAccess(QObject *receiver, const QString &slot)
{
    const bool allowed = state().accessAllowed;
    const QVariantMap result = state().accessResult;
    const QByteArray method = slot.toLatin1();
    auto answer = [=](QObject *r) {
        QMetaObject::invokeMethod(r, method.constData(), Qt::DirectConnection, Q_ARG(bool, allowed),
                                  Q_ARG(QVariantMap, result));
    };
    // The immediate mode is tested first and so wins over setAnswering(false): the slot has
    // already run when the check returns, and nothing is held.
    if (state().accessImmediate) {
        if (receiver)
            answer(receiver);
        return;
    }
    answerLater(receiver, answer);
}
} // namespace

bool KAssistantEntryPlugin::checkAIAccess(const QString &slot, QObject *receiver, const QVariantMap &params)
{
    state().recorder.record(QStringLiteral("checkAIAccess"), {slot, params});
    answerAccess(receiver, slot);
    // True whatever the scripted answer is; whether access is allowed reaches the caller only
    // through the slot.
    return true;
}

void KAssistantEntryPlugin::checkAIServerAccess(const QString &slot, QObject *receiver, const QVariantMap &params)
{
    state().recorder.record(QStringLiteral("checkAIServerAccess"), {slot, params});
    answerAccess(receiver, slot);
}

// Only records the keys and the slot name; the receiver is ignored and gets no answer.
void KAssistantEntryPlugin::signPrivacyAgreement(const QStringList &keys, QObject *, const QString &slot)
{
    state().recorder.record(QStringLiteral("signPrivacyAgreement"), {keys, slot});
}

void KAssistantEntryPlugin::revokeUserAgreements(const QVariantMap &request, QObject *receiver, const QString &slot)
{
    state().recorder.record(QStringLiteral("revokeUserAgreements"), {request, slot});
    const QVariantMap answer = state().revokeAnswer;
    const QByteArray name = slot.toLatin1();
    answerLater(receiver, [answer, name](QObject *r) {
        QMetaObject::invokeMethod(r, name.constData(), Qt::DirectConnection, Q_ARG(QVariantMap, answer));
    });
}

void KAssistantEntryPlugin::setHasEverRevokedAgreement(bool revoked)
{
    state().recorder.record(QStringLiteral("setHasEverRevokedAgreement"), {revoked});
}

void KAssistantEntryPlugin::triggerNavimo(QWidget *window, const QString &key, const QVariantMap &params)
{
    state().recorder.record(QStringLiteral("triggerNavimo"), {window != nullptr, key, params});
}

namespace kentryplugin {
namespace control {
// The object is made once and kept, so installing again after uninstall registers the same
// instance. Without a plug-in manager it is still made and returned, but not registered.
KAssistantEntryPlugin *install()
{
    EntryState &s = state();
    if (!s.plugin)
        s.plugin = new KAssistantEntryPlugin;
    if (KPluginManager *manager = KPluginManager::getInstance())
        manager->registerPluginInstanceObject(QLatin1String(kName), s.plugin);
    return s.plugin;
}

void uninstall()
{
    KPluginManager *manager = KPluginManager::getInstance();
    // Unregisters only while the name still leads to this instance, so another object registered
    // under it stays in place.
    if (manager && manager->getPluginInstanceObject(QLatin1String(kName)) == state().plugin)
        manager->unregisterPluginInstanceObject(QLatin1String(kName));
}

// Held answers are discarded without being sent, while those already queued on the event loop
// still arrive. The plug-in object itself is kept for the next install.
void reset()
{
    EntryState &s = state();
    uninstall();
    s.brand.clear();
    s.navimo.clear();
    s.certification = CertificationAnswer();
    s.protocolAnswer = true;
    s.accessAllowed = true;
    s.accessResult.clear();
    s.accessImmediate = false;
    s.answering = true;
    s.revokeAnswer = QVariantMap{{QStringLiteral("isSuccess"), true}};
    s.pending.clear();
    s.recorder.reset();
}

void setBrandConfig(const QVariantMap &map)
{
    state().brand = map;
}

void setNavimoMap(const QVariantMap &map)
{
    state().navimo = map;
}

void setCertificationAnswer(const CertificationAnswer &answer)
{
    state().certification = answer;
}

void setProtocolAnswer(bool agreed)
{
    state().protocolAnswer = agreed;
}

void setAccessAnswer(bool allowed, const QVariantMap &result, bool immediate)
{
    state().accessAllowed = allowed;
    state().accessResult = result;
    state().accessImmediate = immediate;
}

void setRevokeAnswer(const QVariantMap &answer)
{
    state().revokeAnswer = answer;
}

void setAnswering(bool answering)
{
    state().answering = answering;
}

// The list is copied and emptied before sending, because a slot may call the plug-in again and add
// a new held answer, which then waits for the next call. The result counts answers taken from the
// list, not slots reached: with three held and one receiver destroyed, two slots run and 3 is
// returned.
int answerPending()
{
    const QList<std::function<void()>> held = state().pending;
    state().pending.clear();
    for (const auto &send : held)
        send();
    return held.size();
}

vrx::standin::Recorder &recorder()
{
    return state().recorder;
}
} // namespace control
} // namespace kentryplugin
