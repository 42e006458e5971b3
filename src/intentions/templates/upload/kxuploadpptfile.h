#pragma once
// Uploads the presentation file of one slide (kslidepresentationfile.h) to the
// object storage. The regular deployment asks the token service for a signed
// upload and puts the file to the object's URL (the result is
// tokenService()->objectUrl()); the intranet deployment puts it through the
// upload proxy with signed headers (the result is the object key in
// sigFinish's text). One uploader serves one upload: one sigFinish per
// uploadSlide, ok false with an empty text on every failure.
#include "gorrin/kdownloadmgr.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QVariantMap>

struct IKPresentation;

namespace aislidebeautify {
class KxTokenService;

class KxUploadPptFile : public QObject
{
    Q_OBJECT
public:
    explicit KxUploadPptFile(QObject *parent = nullptr);
    ~KxUploadPptFile() override;

    // slideIndex is 1-based; the outcome comes only through sigFinish.
    void uploadSlide(IKPresentation *presentation, int slideIndex);
    // The token service of the current upload: null until the token arrives on
    // the token road; on the proxy road the one holding the uploaded bytes.
    KxTokenService *tokenService() const;
    // Deletes the scratch presentation's layouts whose names are not among the
    // host's "Title Only" (when the host supports it), "Blank", "Title and
    // Content" and "Content Only", after deleting its first slide.
    void reduceToLayouts(IKPresentation *scratch);

signals:
    void sigFinish(bool ok, const QString &text = QString());

private slots:
    void onUploadFinishSuccess(TASKID task, const QString &path, const QByteArray &body);
    void onUploadFinishFail(TASKID task, const KDownloadErrorInfo &error);
    void onRequestTokenFinish();

private:
    bool buildSlideFile(IKPresentation *presentation, int slideIndex, QByteArray &bytes);
    void uploadThroughProxy(QByteArray bytes);
    void fail();
    void startUpload(const QString &url, const QVariantMap &headers);
    void reportUsage(const QString &requestType, bool success);

    QPointer<KMultiDownloadTasks> m_tasks;
    QPointer<KxTokenService> m_tokenService;
    QTime m_start;
};
} // namespace aislidebeautify
