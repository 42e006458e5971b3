#pragma once
// The door to the host's presentation-AI service library "kaiyexservice":
// loaded at run time from the folder of the add-on's plug-in, spoken to in
// JSON text through a handful of C entry points.
#include "transport/bridges/kservicelibraryloader.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>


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

// The process-wide loader of "kaiyexservice". Its cached entry points are
// "ReadYexFile", "CopyYexFile", "CloseYexFile", "Dispatch" and
// "GetBufferSizeForDispatch"; the begin and end entry points are resolved
// anew at each use. One caller copies files from its worker thread.
class LoadKaiyexServiceManage : public KServiceLibraryLoader
{
public:
    static LoadKaiyexServiceManage &instance();

private:
    LoadKaiyexServiceManage();
    ~LoadKaiyexServiceManage();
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
    // Has the library open a copy of a slide file in memory (no target path);
    // the opened document, null when none. Its handle (for closeYexFile) is
    // the address the library gives the document.
    KComPtr<IKPresentation> openYexFileCopy(const QString &source, const QString &extra, quint64 &handle,
                                            int &code, int &slideCount);
    DispatchResult closeYexFile(quint64 handle);
    // The presentation behind the handle of a copy opened in memory; null for 0.
    static KComPtr<IKPresentation> presentationOfHandle(quint64 handle);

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
