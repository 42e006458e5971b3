#include "mralite/kcefviewmanager.h"
#include "mralite/kcefviewmanagercontrol.h"

#include <QWidget>

#include "vrx/kstandinreset.h"

#include <QMutex>

namespace {
struct Store
{
    QMutex mutex;
    bool available = true;
    QString webviewId;
    quint64 applicationId = 1;
    KCefViewManager manager;
    vrx::standin::Recorder recorder;

    Store()
    {
        vrx::standin::addResetHook([] { kcefviewmanager::control::reset(); });
    }
};

Store &store()
{
    static Store s;
    return s;
}
} // namespace

bool KCefViewManager::isNavimoWebviewInited(const QString &appId, const QString &windowId,
                                            const QVariantMap &options, QString &webviewId, int *state)
{
    Store &s = store();
    s.recorder.record(QStringLiteral("isNavimoWebviewInited"), {appId, windowId, options});
    QMutexLocker lock(&s.mutex);
    if (s.webviewId.isEmpty())
        return false;
    webviewId = s.webviewId;
    if (state)
        *state = 1;
    return true;
}

void KCefViewManager::setParentWidget(const QString &viewId, QWidget *widget)
{
    store().recorder.record(QStringLiteral("setParentWidget"), {viewId});
    m_parents.insert(viewId, widget);
}

QWidget *KCefViewManager::getWebviewWidget(const QString &viewId) const
{
    return m_parents.value(viewId);
}

void resetParents(KCefViewManager &manager);
void resetParents(KCefViewManager &manager)
{
    manager.m_parents.clear();
}

namespace kcefviewmanager {
namespace control {
void setAvailable(bool available)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.available = available;
}

KCefViewManager *instance()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.available ? &s.manager : nullptr;
}

void setWebviewId(const QString &id)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.webviewId = id;
}

void setApplicationId(quint64 id)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.applicationId = id;
}

quint64 applicationId()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.applicationId;
}

void reset()
{
    Store &s = store();
    {
        QMutexLocker lock(&s.mutex);
        s.available = true;
        s.webviewId.clear();
        s.applicationId = 1;
    }
    resetParents(s.manager);
    s.recorder.reset();
}

vrx::standin::Recorder &recorder()
{
    return store().recorder;
}
} // namespace control
} // namespace kcefviewmanager
