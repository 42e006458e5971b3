#pragma once
// The host's manager of its embedded browser views: it tells whether the
// assistant's web view of an application and window is ready and gives its
// text id. Reached through KCoreApplication::getWebviewManager.
// The test and demo control API is in mralite/kcefviewmanagercontrol.h.
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QWidget;

class KCefViewManager
{
public:
    // True when the assistant web view of (appId, windowId) is made; its id
    // goes to webviewId, its state to state when given.
    bool isNavimoWebviewInited(const QString &appId, const QString &windowId, const QVariantMap &options,
                               QString &webviewId, int *state = nullptr);
    // The widget over which the views of viewId are placed.
    void setParentWidget(const QString &viewId, QWidget *widget);
    // The widget registered for viewId; null when none (or it is gone).
    QWidget *getWebviewWidget(const QString &viewId) const;

private:
    QMap<QString, QPointer<QWidget>> m_parents;
    friend void resetParents(KCefViewManager &);
};
