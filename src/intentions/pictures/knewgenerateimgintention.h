#pragma once
// The intention behind the web panel's picture page ("kwebaigenerateimage").
// The page generates the pictures itself; the intention answers its
// questions about the document and the selection, tells it when the selected
// picture changes size, shows toasts and carries out the picture operations
// (insert, copy, save). The page reaches only the slots of an explicit list:
// those that return a value through callFunction, the others through
// receiveNotifyEvent.
#include "core/intentions/iintention.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"

#include <memory>

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class KLiteToastWidget;
class KPictureViewerRequests;
struct IKPresentation;

class KNewGenerateImgIntention : public IIntention, public IKCoreNotifyFilter
{
    Q_OBJECT
public:
    KNewGenerateImgIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    ~KNewGenerateImgIntention() override;

    // Page methods without a result (reached through receiveNotifyEvent).
    static const QStringList &messageMethods();
    // Page methods with a result (reached through callFunction).
    static const QStringList &valueMethods();

    QVariant callFunction(const QString &name, const QVariantMap &call) override;
    bool handleEntryPanelClick(const QString &clickName, const QVariantMap &event) override;
    bool receiveNotifyEvent(const QString &event, const QVariantMap &data);
    const char *defaultFunctionCode() override;
    int OnFilterNotify(mraNotify *notify) override;

    // The shape information for the call (sent to the page when the size
    // changed) and the slide's size for the background.
    QVariantMap buildShapeInfo(const QVariantMap &call);
    QVariantMap buildBackgroundInfo(const QVariantMap &call) const;
    // The page message around a message {"method", "params"}.
    static QVariantMap pageMessage(const QVariantMap &message);
    void showToastMessage(const QString &text, int anchor, int messageType);
    void reportPictureResult(int code, bool background);
    // 0 when the picture was saved, 1 otherwise.
    int savePictureAs(const QByteArray &picture);

    bool pictureMode() const { return m_pictureMode; }
    KLiteToastWidget *toast() const;
    QString ownTempDir() const;
    const KPictureViewerRequests &viewer() const { return *m_viewer; }

public Q_SLOTS:
    QVariantMap requestShapeInfo(const QVariantMap &call);
    void insertPicture(const QVariantMap &call);
    void downloadPicture(const QVariantMap &call);
    void copyPicture(const QVariantMap &call);
    void requestCSource(const QVariantMap &call);
    void showToast(const QVariantMap &call);
    void onCurrentAccountChanged();
    QVariant getImageStyleList(const QVariantMap &call);
    QVariant getRatioList(const QVariantMap &call);
    QVariant getDocumentInfo(const QVariantMap &call);
    QVariant getGenerateRelativeInfo(const QVariantMap &call);
    QVariant getCurrentImageInfo(const QVariantMap &call);
    QVariant readPresetData(const QVariantMap &call);
    QVariant getPromptPlaceHolder(const QVariantMap &call);

private:
    IKPresentation *presentation() const;
    KComPtr<IKCoreObject> documentCoreObject() const;
    // The host window object of the document (its first window).
    KComPtr<IKCoreObject> windowCoreObject() const;
    // Whether the sender is the selection of the document's window.
    bool isOwnWindowSelection(IKCoreObject *sender) const;

    bool m_pictureMode = true;
    bool m_shapeSizeKnown = false;
    int m_lastShapeWidth = 0;
    int m_lastShapeHeight = 0;
    // The objects the notify filter is registered with, held until it is
    // removed so that the host never keeps a filter of a gone intention.
    KComPtr<IKCoreObject> m_windowListened;
    KComPtr<IKCoreObject> m_documentListened;
    QPointer<KLiteToastWidget> m_toast;
    std::unique_ptr<KPictureViewerRequests> m_viewer;
};
