#pragma once
// Page fragments of an imported template: for each page kind that the
// user's presentation lacks (or cannot serve), the template service is asked
// for a ready-made slide whose layout fits the recognised content area, and
// the fragment file is downloaded. When the last awaited fragment has
// arrived, sigFragmentsReady lets the handle derive the theme template.
//
// Results that belong to an earlier imported template are dropped.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "gorrin/kdownloadmgr.h"

namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

class KCustomTemplateFragments : public QObject
{
    Q_OBJECT
public:
    struct ClipDownload
    {
        quint64 templateHandle = 0;
        QString slideType;
        QTime start;
    };

    // userTemplate: the handle of the user's current template.
    KCustomTemplateFragments(std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> dispatcher,
                             std::function<quint64()> userTemplate, QObject *parent);

    // Asks for the fragments that the recognised template structure needs,
    // in the order contents, title, section title, end page. textArea is the
    // area of the template's text page.
    void analysePages(const QJsonObject &structure, const QJsonArray &textArea);
    void requestClip(const QString &slideType, const QJsonArray &contentPosition, const QJsonArray &slidePosition,
                     const QString &mbType, const QString &textDirection);
    void downloadClip(const QString &slideType, const QString &url);
    // A new import: nothing awaited, nothing downloaded.
    void clear();

    const QStringList &pendingClipPages() const { return m_pendingClipPages; }
    const QMap<QString, QString> &clipPaths() const { return m_clipPaths; }
    int runningDownloads() const { return m_clipDownloads.size(); }
    QJsonArray titleArea() const { return m_titleArea; }
    // What a fragment answer says, read without acting on it: whether it is
    // a JSON object (parseError tells why not), its code (-1 when it is not
    // a whole number) and message, and the fragment's type and address.
    struct ClipAnswer
    {
        bool readable = false;
        QString parseError;
        int code = -1;
        QString message;
        QString slideType;
        QString url;
    };
    static ClipAnswer readClipReply(const QByteArray &data);
    // The local file of a fragment URL, empty when the URL names no safe file.
    static QString clipFilePath(const QString &url);
    // A download of url into savePath (an old file there goes first) run by
    // tasks; -1 when it cannot start or url is no https address.
    static TASKID startFileDownload(KMultiDownloadTasks *tasks, const QString &url, const QString &savePath);

signals:
    // A failure for the page (the handle's error report ends the import run).
    void sigError(int code);
    void sigMonitor(const QVariantMap &fields);
    void sigFragmentsReady();

public slots:
    void onClipRequestFinish(const QString &requestId, const QByteArray &data);

private slots:
    void onDownloadSuccess(TASKID task, const QString &path);
    void onDownloadFailed(TASKID task, const KDownloadErrorInfo &error);

private:
    void analyseContents(const QJsonObject &structure, const QJsonArray &textArea);
    void analyseTitlePage(const QString &pageType, const QJsonObject &structure, const QJsonArray &textArea);
    void analyseEndPage(const QJsonObject &structure);
    quint64 userTemplate() const;

    std::function<quint64()> m_userTemplate;
    KMultiDownloadTasks *m_downloads = nullptr;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_dispatcher;
    QStringList m_pendingClipPages;
    QMap<TASKID, ClipDownload> m_clipDownloads;
    QMap<QString, QString> m_clipPaths;
    QJsonArray m_titleArea;
    QElapsedTimer m_elapsed;
};
