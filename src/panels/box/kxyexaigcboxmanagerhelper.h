#pragma once
// The object through which the host reaches the add-on before any assistant
// panel is open: one instance is made when the library loads. It registers
// the add-on's resource packages and translation, makes the AI shortcut
// setting and publishes itself as the plug-in instance object
// "KxYexAigcBoxManagerHelper", whose slots the host's menus, command line and
// other plug-ins invoke by name.
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class KAIFuncCaller;

class KxYexAigcBoxManagerHelper : public QObject
{
    Q_OBJECT
public:
    KxYexAigcBoxManagerHelper();
    ~KxYexAigcBoxManagerHelper() override;

public slots:
    bool isSupportCmdline();
    void showYexAigcBox(QVariantMap params);
    void startExpandImg();
    void deeplinkCallNavimo(QVariantMap params);

private:
    QPointer<KAIFuncCaller> m_funcCaller;
    QString m_resourceDir;
    bool m_vuPackage = false;
};
