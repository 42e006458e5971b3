#pragma once
// The door to the host's presentation-AI service library "kaiyexservice":
// loaded at run time from the folder of the add-on's plug-in, spoken to in
// JSON text through a handful of C entry points.
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <QString>

#include <cstdint>

class QLibrary;
struct IKApplication;

namespace kaiyexdispatcher {

// The answer of every call; the empty record stands for every failure.
struct DispatchResult
{
    bool result = false;
    QString msg;
    quint64 handle = 0;
    QString text; // the whole answer as the library wrote it
};

struct ApiItem
{
    QString method;
    QJsonObject data;
};

struct MethodItem
{
    QString method;
    int methodType = 0;
    int slideIndex = 0;
    QString params; // JSON text of the inner request
};

struct MethodsRequest
{
    MethodsRequest() = default;
    MethodsRequest(const QString &method, int methodType, int slideIndex, const QString &params);
    QList<MethodItem> items;
};

// The process-wide loader: loads the library once and resolves its entry
// points. Entry points are resolved under a lock, because one caller copies
// files from its worker thread.
class LoadKaiyexServiceManage
{
public:
    static LoadKaiyexServiceManage &instance();

    bool isLoaded() const;
    // A cached entry point of the library ("ReadYexFile", "CopyYexFile",
    // "CloseYexFile", "Dispatch", "GetBufferSizeForDispatch"); a null
    // result is resolved again on the next call. Null when not loaded.
    QFunctionPointer entry(const char *name);
    // Resolved anew at each use, never cached (the begin and end entry points).
    QFunctionPointer resolveUncached(const char *name);

    // Live dispatchers; the first construction and the last destruction
    // matter for the library's begin and end calls.
    void addUser();
    // Lowers the count when it is not 0; true when it reached 0 by this call.
    bool removeUser();

private:
    LoadKaiyexServiceManage();
    ~LoadKaiyexServiceManage();
    LoadKaiyexServiceManage(const LoadKaiyexServiceManage &) = delete;
    LoadKaiyexServiceManage &operator=(const LoadKaiyexServiceManage &) = delete;

    QSharedPointer<QLibrary> m_library;
    mutable QMutex m_mutex;
    QFunctionPointer m_readYexFile = nullptr;
    QFunctionPointer m_copyYexFile = nullptr;
    QFunctionPointer m_closeYexFile = nullptr;
    QFunctionPointer m_dispatch = nullptr;
    QFunctionPointer m_bufferSize = nullptr;
    quint32 m_users = 0;
};

class KaiYexDispatcher
{
public:
    // app: the host's core application object (may be null).
    explicit KaiYexDispatcher(IKApplication *app);
    virtual ~KaiYexDispatcher();

    KaiYexDispatcher(const KaiYexDispatcher &) = delete;
    KaiYexDispatcher &operator=(const KaiYexDispatcher &) = delete;

    DispatchResult exec(quint64 handle, const QString &request, const QString &second = QString());

    quint64 readYexFile(const QString &path, const QString &extra = QString());
    quint64 copyYexFile(const QString &source, const QString &target, const QString &extra, int &code,
                        int &slideCount);
    DispatchResult closeYexFile(quint64 handle);

    // Requests of the "DispatchService" form.
    DispatchResult applyTitlePageSchemeColors(quint64 handle, const QJsonObject &data);
    DispatchResult applyMasterSchemeColors(quint64 handle, const QJsonObject &data);
    DispatchResult beautifyTargetSlide(quint64 handle, const QJsonObject &page);
    DispatchResult changeMasterBackground(quint64 handle, const QString &imgPath);
    DispatchResult changeTitlePageBackground(quint64 handle, const QString &imgPath);
    DispatchResult extractAndSetThemeFont(quint64 handle);
    DispatchResult findTargetSlideBySlideType(quint64 handle, const QJsonObject &data);
    DispatchResult getMasterSchemeColors(quint64 handle);
    DispatchResult getTitleRestrictedHeight(quint64 handle);
    DispatchResult hasPicPlaceHolderInTargetSlide(quint64 handle, int slideIndex = 0);
    DispatchResult insertCustomLogo(quint64 handle, const QJsonObject &data);
    DispatchResult insertCustomLogoForAllSlide(quint64 handle, const QJsonObject &data);
    DispatchResult preprocessCustomTemplate(quint64 handle, const QJsonObject &data);
    DispatchResult preprocessDocBeforeRecognize(quint64 handle);
    DispatchResult updateTextPageLayout(quint64 handle, const QJsonObject &data);
    // Requests of the "dispatchService" form.
    DispatchResult addTagByAiRecResultV2(quint64 handle, const QJsonObject &recognition);
    DispatchResult makeThemeTemplate(quint64 handle, const QJsonObject &data);
    DispatchResult getAiRecRequestParams(quint64 handle, int start, int end);
    DispatchResult getTitleTextDirection(quint64 handle, int slideIndex);
    // Direct requests.
    DispatchResult generatePreviewImg(quint64 handle, bool small, int start, int end);
    DispatchResult generateBackgroundImage(quint64 handle, int start, int end);

private:
    DispatchResult dispatchService(quint64 handle, const QString &outerName, const QString &name,
                                   const QJsonObject &data, int methodType = 0, int slideIndex = 0);
    DispatchResult direct(quint64 handle, const QString &name, const QJsonObject &data);
};

QString buildApisRequest(const QList<ApiItem> &apis);
QString buildApisRequest(const QString &method, const QJsonObject &data);
QString buildMethodsRequest(const MethodsRequest &request);
DispatchResult parseHandleResult(const QString &answer);
// The object under "data" of the "methodsResult" element named name.
QJsonObject methodResultData(const DispatchResult &record, const QString &name);
// The object under "result" of the "DispatchService" answer's element named name.
QJsonObject dispatchServiceResultData(const DispatchResult &record, const QString &name);

} // namespace kaiyexdispatcher
