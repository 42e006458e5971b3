#pragma once
// Follows a streamed theme-template conversion: each reply line is a stage
// event ("data:" optional, then a JSON object) that becomes a signal for the
// owner. The first failure of the object is reported once, whatever its
// source (HTTP status, an error event, a failed finishing stage, the network
// or the watchdog); a last line without a line feed is read at the end.
#include <QByteArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class KConvertThemeTemplate : public QObject
{
    Q_OBJECT
public:
    enum ConvertState { Recognizing, Extracting, Exporting, Finished };
    Q_ENUM(ConvertState)

    explicit KConvertThemeTemplate(QObject *parent = nullptr);
    ~KConvertThemeTemplate() override;

    // Follows the reply: its readyRead, finished and error signals reach the
    // slots below. A reply followed before is let go first.
    void watch(QNetworkReply *reply);
    static int stageIndex(const QString &type);
    bool failureReported() const { return m_failureReported; }

Q_SIGNALS:
    void sigSucceed();
    void sigFaild(int code, QString message);
    void sigProgress(double progress);
    void sigConverting(KConvertThemeTemplate::ConvertState state);
    void sigExportStarted(int count);
    void sigExporting(int index, int count, QString file);
    void sigExportingFileFinish(QString fileUrl);
    void sigExportFinished(QJsonObject data, QString requestId);
    void sigExtractFinish();
    void sigGenarateColorFinish();
    void sigGenarateFontFinish();

public Q_SLOTS:
    void handleResponse(QByteArray &line);
    void onReadyRead();
    void onFinished();
    void onError(QNetworkReply::NetworkError code);
    void onExportFinished(QJsonObject data);

private:
    void cleanup();
    void reportFailure(int code, const QString &message);
    QString requestId() const;

    QPointer<QNetworkReply> m_reply;
    bool m_failureReported = false;
    QTimer m_watchdog;
};
