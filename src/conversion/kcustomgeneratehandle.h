#pragma once
// The custom-template flow of a generation box, as far as the box needs it
// so far: the picture and template-file dialogs and the reading of pictures,
// uploads of files to object storage, the user's sign-in state, its page
// events, its finished toast, its clean-up and its stop. The template
// operations (backgrounds, covers, logos, colours, page types, previews and
// fills) are taken and queued one at a time; filling a template reports its
// end at once, since no template presentation is built yet.
#include <QList>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include "mra/mratypes.h"

class KYexOx5Uploader;

class KCustomGenerateHandle : public QObject
{
    Q_OBJECT
public:
    // Operation kinds of the queue.
    enum Operation {
        FillDefaultTemplate = 2,
        CreateUserTemplate = 3,
        ApplyCustom = 4,
        DefaultSchemeColor = 5,
        ChangePageType = 6,
        CoverSchemeColor = 7,
        FillCurrentTemplate = 8,
        ExportPreviews = 9,
    };
    struct Request
    {
        int operation = 0;
        QString method; // the page method that asked
        QString requestId;
        QVariantMap args;
    };

    explicit KCustomGenerateHandle(QObject *owner);
    ~KCustomGenerateHandle() override;

    void cleanup();
    int cleanupCount() const { return m_cleanups; }
    // No template fill runs yet: nothing to stop.
    HRESULT stopGeneratePpt() { return S_OK; }
    // Without a handbook address the link stays closed.
    HRESULT openTemplateHandbookUrl() { return E_FAIL; }
    // Takes the outline for the default template's thumbnails; the fill
    // itself comes with the template flow.
    // The last generation asked of the default template (its body, request and picture source).
    QJsonObject lastOutline() const { return m_lastOutline; }
    QString lastRequestId() const { return m_lastRequestId; }
    int lastPictureSource() const { return m_lastPictureSource; }

    HRESULT applyBackgroundFromCustom(const QString &requestId, const QString &path);
    HRESULT applyCoverFromCustom(const QString &requestId, const QString &path);
    HRESULT applyLogoFromCustom(const QString &requestId, const QString &path, int position);
    HRESULT applySchemeColorFromCustom(const QString &requestId, const QJsonArray &colors, int backgroundType);
    HRESULT applySchemeColorForCover(const QString &requestId, const QJsonArray &colors, int backgroundType);
    HRESULT cancelUploadTemplate();
    HRESULT changePageType(const QString &requestId, int pageType);
    QVariantMap choosePicture(int type, const QString &requestId, const QString &defaultPath);
    QVariantMap chooseTemplateFile(const QString &requestId);
    QVariantMap deleteUserTemplate();
    QVariantMap exportPreviewImg(const QString &requestId);
    HRESULT generatePptFromDefaultTemplate(const QJsonObject &body, const QString &requestId, int imageFrom);
    void getDefaultTemplateSchemeColor(const QString &requestId);
    int getGenerateSlidesCount(int pageType) const;
    QVariantMap getPictureInfo(const QString &path, int type) const;
    QVariantMap getUserLoginInfo() const;
    HRESULT requestThumbnailData(const QString &path, const QJsonObject &body, const QString &requestId);
    HRESULT sendInsertProgress();
    QVariantMap uploadFileToOx5(const QString &path);
    QVariantMap uploadUserTemplateToOx5(int pageType);

    // A file the user chose in one of the handle's dialogs (canonical path).
    bool isChosenFile(const QString &path) const;
    // The operations taken, oldest first (the running one first).
    QList<Request> queuedOperations() const { return m_queue; }
    int currentPageType() const { return m_pageType; }

    // Suffixes and size limit (whole kilobytes) of a picture type (1 to 4).
    static QStringList supportedSuffixes(int type);
    static qint64 sizeLimitKb(int type);

signals:
    void sigJsApiEvent(const QString &name, const QVariantMap &args);
    void sigShowGeneratePptFinishedToast(int pages);

private:
    HRESULT enqueue(int operation, const QString &method, const QString &requestId, const QVariantMap &args);
    void runNext();
    void finishOperation(const Request &request);
    QVariantMap chooseFile(const QString &title, const QStringList &suffixes, const QString &defaultPath);

    int m_cleanups = 0;
    QJsonObject m_lastOutline;
    QString m_lastRequestId;
    int m_lastPictureSource = 0;
    int m_pageType = 2;
    QString m_userTemplate; // the template file the user chose
    QList<Request> m_queue;
    bool m_running = false;
    QSet<QString> m_chosenFiles;
    QPointer<KYexOx5Uploader> m_uploader;
};
