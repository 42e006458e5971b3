#pragma once
// The client of the presentation generation service as the generation box
// uses it so far: its signals, the id of its running request and its stop.
// The upload of an outline source and the outline from pasted text are not
// offered by this client yet: both answer at once with a failure.
#include <QObject>
#include <QString>
#include <QVariantMap>

class KYexAigcGeneratepptClient : public QObject
{
    Q_OBJECT
public:
    explicit KYexAigcGeneratepptClient(QObject *parent = nullptr);

    QString currentRequestId() const { return m_requestId; }
    bool isStopped() const { return m_stopped; }
    // Starts the upload of a file (isContent false: data names the file).
    void startUpload(const QString &store, const QString &business, const QByteArray &data, bool isContent);
    void doTransform2OutlineFromPasteGenerateSse(const QVariantMap &body);
    void stopAllRequest();
    // The online switch "useServerDoc2Ppt" of group "pc_yex_ai", read once per process.
    static bool useServerDoc2Ppt();

signals:
    void sigSendSseOutlineFromPaste(const QString &text);
    void sigRequestResult(int duration, int failReason);
    void sigPasteLanguageType(const QString &language);
    // The upload of startUpload ended (ok false: it failed).
    void sigUploadFinished(bool ok, const QString &result);

private:
    QString m_requestId;
    bool m_stopped = false;
};
