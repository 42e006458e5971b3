#include "mralite/kcefviewmanager.h"
#include "mralite/kcefviewmanagercontrol.h"

#include "vrx/kstandinreset.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QWidget>

namespace {
struct Store
{
    QMutex mutex;
    bool available = true;
    QString webviewId;
    quint64 applicationId = 1;
    bool acceptParent = true;
    QHash<QString, QPointer<QWidget>> parents;
    QHash<QString, QPointer<QWidget>> views;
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

bool KCefViewManager::setParentWidget(const QString &viewId, QWidget *parent)
{
    Store &s = store();
    s.recorder.record(QStringLiteral("setParentWidget"), {viewId});
    QMutexLocker lock(&s.mutex);
    if (!s.acceptParent || viewId.isEmpty() || !parent)
        return false;
    s.parents.insert(viewId, parent);
    return true;
}

QWidget *KCefViewManager::getWebviewWidget(const QString &viewId)
{
    Store &s = store();
    s.recorder.record(QStringLiteral("getWebviewWidget"), {viewId});
    QMutexLocker lock(&s.mutex);
    return s.views.value(viewId).data();
}

namespace kcefviewmanager {
namespace control {
void setParentWidgetAccepted(bool accepted)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.acceptParent = accepted;
}

QWidget *parentWidgetOf(const QString &viewId)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return s.parents.value(viewId).data();
}

void setWebviewWidget(const QString &viewId, QWidget *view)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.views.insert(viewId, view);
}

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
        s.acceptParent = true;
        s.parents.clear();
        s.views.clear();
    }
    s.recorder.reset();
}

vrx::standin::Recorder &recorder()
{
    return store().recorder;
}
} // namespace control
} // namespace kcefviewmanager
