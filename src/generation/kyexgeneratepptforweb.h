#pragma once
// The generation controller's companion for the generation page: the steps
// of the page's methods that reach the controller's document flow, its edit
// transaction and its outline stop. A child of its controller.
#include <QObject>
#include <QVariantMap>

class KGeneratePptController;

class KYexGeneratePptForWeb : public QObject
{
    Q_OBJECT
public:
    explicit KYexGeneratePptForWeb(KGeneratePptController *controller);

    void disconnectDocFeatures();
    void generateFromDocument(const QVariantMap &args);
    QVariantMap getIsStartByCommand() const;
    void retryFromPosOutline();
    void undoAll();
    void downloadCloudFile(const QString &fileId, const QString &fileName);
    void stopGenerateOutline();
    void stopGenerateSlides();

private:
    KGeneratePptController *const m_controller;
};
