#pragma once
// The host's core application object: the base of the host's application
// class, through which the host's services are reached.
#include <QApplication>
#include <QHash>
#include <QString>
#include <QVariantMap>

class KDomainMgr;
class KMXqInfoC;
class KAccountSDK;
class KCefViewManager;
namespace vrx {
class KAppTranslators;
}

class KCoreApplication : public QApplication
{
    Q_OBJECT
public:
    KCoreApplication(int &argc, char **argv);
    ~KCoreApplication() override;

    // The domain manager; null when the host has none.
    KDomainMgr *getDomainMgr();
    // The account service; null when the host has none.
    KAccountSDK *getAccountSDK();
    // The translation service of the application; never null.
    vrx::KAppTranslators *translator();
    // The data collection; null when the host has none.
    KMXqInfoC *getDcInfo();
    // The usage-event entry: one event with its text fields and collection
    // mode (recorded by the stand-in, see mralite/kdatacollection.h).
    void postUsageEvent(const QString &eventName, const QHash<QString, QString> &fields, quint8 mode);
    // The application information: "version" and "hdid" (the device's
    // hardware id), as the data collection reports them.
    QVariantMap getAppInfo() const;
    // The manager of the embedded browser views; null when the host has none.
    KCefViewManager *getWebviewManager();
    // The number by which the browser view manager knows this application.
    quint64 webviewApplicationId() const;
};
