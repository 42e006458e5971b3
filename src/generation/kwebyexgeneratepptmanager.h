#pragma once
// The directory of the generation page: document id -> the generation
// controller of that document (not owned; the first one registered keeps
// the id). The first registration of the process also offers the page
// object "YexGenPpt" to the browsers group "YexAiPage", through the offer
// the page's folder sets when the library loads.
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class KGeneratePptController;

class KWebYexGeneratePptManager : public QObject
{
    Q_OBJECT
public:
    static KWebYexGeneratePptManager *instance();

    // Registers the page object on the first call; maps the id to the
    // controller unless the controller is null or the id is taken. The
    // registration's result, every time.
    bool registerController(const QString &docId, KGeneratePptController *controller);
    KGeneratePptController *controller(const QString &docId) const;
    bool removeController(const QString &docId);
    static bool registerExtension();
    // How the page object is offered (set once by the page's folder).
    using ExtensionOffer = void (*)();
    static void setExtensionOffer(ExtensionOffer offer);

private:
    KWebYexGeneratePptManager() = default;
    QMap<QString, QPointer<KGeneratePptController>> m_controllers;
};
