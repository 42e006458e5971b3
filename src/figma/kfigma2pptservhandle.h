#pragma once
// The generation-service road of a design: a session of the AI service, then
// the streamed slide generation of the design's outline. Every slide file
// the stream names goes to the box (sigGenerateFigmaPptByService); the box's
// insertion progress and failures come back and become the page's progress
// callback.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include "mra/mratypes.h"
#include "slides/kdownloadinsertmanger.h"

struct IKDocument;

// What one event of the generation stream says.
struct KFigmaGenSlideEvent
{
    struct File
    {
        int pageIndex = 0; // "slide_index" + 1
        QString fileUrl;
    };
    // The service's code of the first JSON line whose code fails; 0 when none.
    int code = 0;
    bool failed = false;
    QVector<File> files;
};
// Reads one event (its lines, the JSON of each from its first "{" to its last
// "}"); files are read only when no line carries a failing code.
KFigmaGenSlideEvent parseFigmaGenSlideEvent(const QByteArray &event);

class KFigma2PPTServHandle : public QObject
{
    Q_OBJECT
public:
    KFigma2PPTServHandle(IKDocument *host, QObject *parent = nullptr);
    ~KFigma2PPTServHandle() override;

    HRESULT startGenerate(const QString &figmaId, int matchPictureType, const QList<int> &pages,
                          const QJsonObject &outline, const QJsonArray &figmaList, bool isEnglishOutline,
                          const QJsonObject &extra, int slideIndex);
    HRESULT stopGenerate();
    bool isStopped() const { return m_stopped; }

    static QString progressCallbackName() { return QStringLiteral("yex_ai_figma_insert_progress_callback"); }

signals:
    void sigGenerateFigmaPptByService(int pageIndex, const QString &fileUrl);
    void sigJsApiEvent(const QString &callbackName, const QVariantMap &payload);
    void sigShowGeneratePptFinishedToast(int count);
    void sigStopGenerateFigmaPptByService();

public slots:
    void onGenerateFigmaPptFinished(const QString &requestId, const QByteArray &event);
    void onCreateSession(const QString &requestId, const QByteArray &reply);
    void onFigmaProgress(int index, int count);
    void handleException(int index, KDownloadInsertManger::ErrorCode code);

private:
    void cancelRequests();
    void createSession();
    void requestGenerateSlides(const QJsonObject &outline, const QString &figmaId, const QString &sessionId);
    void sessionHeaders(QVariantMap &headers) const;
    QString generatorHeaders(QVariantMap &headers) const;

    QJsonObject m_outline;
    QString m_figmaId;
    QString m_sessionRequestId;
    QString m_generateRequestId;
    bool m_stopped = false;
    int m_namedFiles = 0; // slide files the running stream has named
    bool m_streamFailed = false; // an event of the running stream carried a failing code
};
