#pragma once
// The controller of the single-slide generation box: it shows the
// single-slide page in the AI web panel over the locked main window of its
// document (input on the document's views is refused with a toast that says
// what the page waits for) and puts the page's results in at the current
// slide: slide files and slide descriptions strictly in the order of their
// numbers, one per 500 ms tick, template slides through a
// KDownloadInsertSlides, and single design pages through the Figma handle.
// Every edit runs in the box's transaction, so the page can take it back.
//
// A slide that fails (a download, the service, the insertion itself) ends
// the run with its page event (401 or 500). Every download and service
// request is known by its own number or dispatch id, kept in the record that
// asked for it: an answer that arrives after a stop or a failure, or that a
// newer record of the same number no longer waits for, is dropped, so a
// slow answer of one run never fills a slide of the next. A run starts with
// the first slide after a stop, a failure or the end of the one before, and
// starts with no records of it.
// A local slide file is inserted (and then deleted) only when it lies in the
// program's generation folder.
#include "panels/box/iyexaigcwebboxcontroller.h"
#include "transport/shared/kyexpageboundary.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTime>

#include <memory>

struct IKPresentation;
class KDownloadInsertSlides;
class KYexBoxWindowLock;
class KxMainWindow;
class IKFigma2Ppt;
class KFigma2PPTHandle;
class KxDocDownloadManger;
class KYexNavimoDispatcher;
class QTimer;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}
namespace aislidebeautify {
class KxUploadPptFile;
}

class KGenerateSlideController : public IYexAigcWebBoxController
{
    Q_OBJECT
public:
    // One slide of a run, by the page's slide number (from 1).
    struct SlideRecord
    {
        QString url;        // an http(s) address, a local slide file, or empty for a description
        bool ready = false; // downloaded, an existing local file, or a description held
        bool inserted = false;
        QByteArray data;
        QJsonObject slideJson;
        QTime requestTime;
        int download = 0;   // the number of the download this record waits for (0: none)
        QString dispatchId; // the service request this record waits for (empty: none)
        // What the generation folder held before that request: the answer's
        // local file counts as written by this run only when it is new since.
        KYexPageBoundary::FolderSnapshot folderBefore;
    };

    KGenerateSlideController(IKDocument *document, std::shared_ptr<KYexNavimoDispatcher> navimo,
                             std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai);
    ~KGenerateSlideController() override;

    static QString pagePath();

    void showBox(const QVariantMap &params) override;
    void closeBox() override;
    void detachHost() override;
    void onBoxShown() override;
    void onBoxHidden() override;
    void restartSession(const QString &chatSessionId) override;
    QSet<QString> jsApiMethods() const override;
    QHash<QString, QList<KYexPageBoundary::Field>> jsApiFields() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The title and body paragraphs of the default slide of an outline
    // ({"root_node": {"children": [...]}}): the title node's text, text nodes
    // as paragraphs, diagram titles and item texts (items indented by a tab
    // per line).
    static void defaultSlideTexts(const QJsonObject &outline, QString *title, QStringList *paragraphs);

    // State, for owners and tests.
    bool isWindowLocked() const;
    bool isWindowOperable() const;
    int generateState() const { return m_generateState; }
    int runSlideCount() const { return m_runSlideCount; }
    const QMap<int, SlideRecord> &pendingSlides() const { return m_pendingSlides; }
    bool isInsertTimerActive() const;
    // The design flow, as the class that provides it (whose header the caller
    // includes) or as its interface.
    template <class T = KFigma2PPTHandle>
    T *figmaHandle() const
    {
        return qobject_cast<T *>(m_figmaHandle);
    }
    KDownloadInsertSlides *slideDownloader() const { return m_slideDownloader; }
    static constexpr int kInsertTickMs = 500;

    // JS methods of the page.
    Q_INVOKABLE HRESULT getOpenPosition(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getIsStartByCommand(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getDefaultPageType(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT calWidgetSize(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT setCurGenerateState(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT setGeneratePptParams(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT showHistory(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getPptxUrlAsync(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT downloadInsertSlide(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT generateAITemplateSlide(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT generateDefaultSlide(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT stopGenerateSlide(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT deprecateSlide(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT generateFigmaPPTFromOutline(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT stopFigmaGeneratePpt(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT clearFigmaThumbnailCache(const QVariantMap &args, KJSVariant &result);
    Q_INVOKABLE HRESULT getCurSlideFigmaId(const QVariantMap &args, KJSVariant &result);
    // The service dispatcher's answer to a slide description.
    Q_INVOKABLE HRESULT onGenerateDefaultPPTFinish(const QString &dispatchId, const QJsonObject &result);

public slots:
    void operableStateChanged(bool operable);

private:
    void onWindowMoved(KxMainWindow *window);
    void unlockDocumentWindow();
    void onPanelClosed();
    // The common end of closing the box and of the panel's own closing.
    void endBox();
    QString lockToastText() const;

    void onSlideDownloaded(int download, const QByteArray &bytes, int code);
    void insertReadySlides();
    // Starts a run with no records of an earlier one.
    void startRun();
    // Ends the run: timer stopped, records dropped, later answers ignored.
    void endRun();
    void requestDownload(SlideRecord &record, int number);
    void failSlide(int number, int code);
    HRESULT insertSlidesAtCurrent(const QByteArray &bytes, int flag, const QString &path, bool fromFile);
    HRESULT insertDefaultSlide(const QJsonObject &outline, QString *jpegData, QString *message);
    void requestServiceDefaultSlide(const QJsonObject &description, int number);
    bool isGenerationFile(const QString &path) const;
    void forwardEvent(const QString &name, const QVariantMap &data);
    void onFigmaEvent(const QString &name, const QVariantMap &data);
    void beginTransaction();
    void endTransaction();
    void uploadFinished(aislidebeautify::KxUploadPptFile *uploader, bool ok, const QString &text);

    KYexBoxWindowLock *m_windowLock = nullptr;
    KxDocDownloadManger *m_docDownloader = nullptr;
    QTimer *m_insertTimer = nullptr;
    QMap<int, SlideRecord> m_pendingSlides;
    int m_runSlideCount = 0;
    int m_generateState = 0;
    IKFigma2Ppt *m_figmaHandle = nullptr;
    std::shared_ptr<KYexNavimoDispatcher> m_dispatcher;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> m_ai;
    KDownloadInsertSlides *m_slideDownloader = nullptr;
    bool m_singleSlideRoute = false;
    bool m_runActive = false;
    // The slide number of each download and service request of the run.
    int m_lastDownload = 0;
    QHash<int, int> m_slideOfDownload;
    QHash<QString, int> m_slideOfDispatch;
    bool m_closed = false;
};
