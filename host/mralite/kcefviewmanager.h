#pragma once
// The host's manager of its embedded browser views: it tells whether the
// assistant's web view of an application and window is ready and gives its
// text id. Reached through KCoreApplication::getWebviewManager.
// The test and demo control API is in mralite/kcefviewmanagercontrol.h.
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
    // Registers the widget under which the view of that id is to be made;
    // true when the host will make it there.
    bool setParentWidget(const QString &viewId, QWidget *parent);
    // The browser view widget of that id; null when there is none.
    QWidget *getWebviewWidget(const QString &viewId);
};
