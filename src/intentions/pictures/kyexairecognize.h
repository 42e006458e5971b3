#pragma once
// Classifies the layout of a presentation's slides: the presentation-AI
// library gives the recognition parameters and exports a small preview and
// background picture of every slide, the pictures go to the object storage,
// and the parameters with the pictures' addresses go to the AI gateway's
// merge classifier. The owner reads recognizeResult() after sigSuccess;
// every failure ends in sigFailed with a code (9 for the local steps).
#include "transport/bridges/kaiyexdispatcher.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class KYexOx5Uploader;

// The merge classifier's answer: true with the result {"ai_Rec_Result":
// data} for code 0 and a non-empty "data" array; else false with the code
// (the answer's "code", -1 without one, 0 when the text is no JSON object,
// 404 when the text holds "404") and the reason to log (empty for none).
bool parsePageShapeClassifierAnswer(const QByteArray &data, QJsonObject &result, int &code, QString &reason);

class KYexAiRecognize : public QObject
{
    Q_OBJECT
public:
    KYexAiRecognize(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                    std::shared_ptr<KYexOx5Uploader> uploader, QObject *parent = nullptr);
    ~KYexAiRecognize() override;

    // A run over slides first..last of the presentation that the library
    // knows under the handle; -1, -1 means all slides.
    void exec(quint64 presentation, int first, int last, bool skipPreprocess);
    // Forgets the previous run; the result stays readable.
    void reset();
    QJsonObject recognizeResult() const { return m_result; }
    // The background pictures the library exported for the last run.
    QStringList backgroundPictures() const { return m_backgroundPictures; }

    // Address and headers of the classifier request in place of the AI
    // server's base URL and the AI-gateway header set; empty: those.
    void setBaseUrlOverride(const QString &url) { m_baseUrlOverride = url; }
    void setHeaderOverride(const QVariantMap &headers) { m_headerOverride = headers; }

Q_SIGNALS:
    void sigProgress(QString step);
    void sigSuccess();
    void sigFailed(int code);

private Q_SLOTS:
    void onPageShapeClassifier(QString requestId, QByteArray data);
    void onUploadOx5Success(QString key, QString path, QString address);
    void onUploadOx5Failed(QString key);

private:
    void uploadImg2Ox5();
    void requestPageShapeClassifier();
    QJsonArray uploadedAddresses(const QStringList &paths) const;
    void clearRun();

    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
    std::shared_ptr<KYexOx5Uploader> m_uploader;
    QStringList m_previewPictures;
    QStringList m_backgroundPictures;
    QJsonObject m_requestParams;
    QMap<QString, QString> m_uploadedAddresses;
    QStringList m_pendingUploads;
    quint64 m_runningDocument = 0;
    QJsonObject m_result;
    QElapsedTimer m_timer;
    QString m_baseUrlOverride;
    QVariantMap m_headerOverride;
    QString m_classifierRequestId;
};
