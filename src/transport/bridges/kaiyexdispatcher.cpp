#include "transport/bridges/kaiyexdispatcher.h"

#include "transport/shared/kyexbaselog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>

#include <cstring>
#include <vector>

namespace kaiyexdispatcher {

namespace {
const char kLoaderWho[] = "kaiyexdispatcher::LoadKaiyexServiceManage::LoadKaiyexServiceManage";
const char kExecWho[] = "kaiyexdispatcher::KaiYexDispatcher::exec";
constexpr int kDefaultDispatchBufferSize = 102400;
constexpr size_t kFileAnswerSize = 1024;

using BeginFn = void (*)();
using BeginWithAppFn = void (*)(void *);
using EndFn = void (*)();
using BufferSizeFn = int (*)(uint64_t, const char *, const char *);
using DispatchFn = void (*)(uint64_t, const char *, const char *, char *, uint64_t);
using ReadFn = void (*)(const char *, const char *, uint64_t, char *);
using CopyFn = void (*)(const char *, const char *, const char *, char *);
using CloseFn = void (*)(uint64_t, char *);

QString textUpToZero(const char *buffer, size_t size)
{
    return QString::fromUtf8(buffer, int(qstrnlen(buffer, uint(size))));
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool parseObject(const QString &text, QJsonObject &out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

bool validRange(int start, int end)
{
    return start != -1 && end != -1 && start <= end;
}

QJsonObject slideRange(int start, int end)
{
    return QJsonObject{{"start", start}, {"end", end}};
}
} // namespace

MethodsRequest::MethodsRequest(const QString &method, int methodType, int slideIndex, const QString &params)
{
    MethodItem item;
    item.method = method;
    item.methodType = methodType;
    item.slideIndex = slideIndex;
    item.params = params;
    items.append(item);
}

// ---------------------------------------------------------------------------
// Loader

LoadKaiyexServiceManage &LoadKaiyexServiceManage::instance()
{
    static LoadKaiyexServiceManage manage;
    return manage;
}

LoadKaiyexServiceManage::LoadKaiyexServiceManage()
    : KServiceLibraryLoader(QStringLiteral("kaiyexservice"), kLoaderWho,
                            {"ReadYexFile", "CopyYexFile", "CloseYexFile", "Dispatch", "GetBufferSizeForDispatch"})
{
}

LoadKaiyexServiceManage::~LoadKaiyexServiceManage() = default;

// ---------------------------------------------------------------------------
// Dispatcher

KaiYexDispatcher::KaiYexDispatcher(IKApplication *app)
{
    LoadKaiyexServiceManage &manage = LoadKaiyexServiceManage::instance();
    manage.addUser();
    if (!manage.isLoaded())
        return;
    if (app) {
        if (auto begin = reinterpret_cast<BeginWithAppFn>(manage.resolveUncached("BeginYexDynamicLibWithApp")))
            begin(static_cast<void *>(app));
    } else if (auto begin = reinterpret_cast<BeginFn>(manage.resolveUncached("BeginYexDynamicLib"))) {
        begin();
    }
}

KaiYexDispatcher::~KaiYexDispatcher()
{
    LoadKaiyexServiceManage &manage = LoadKaiyexServiceManage::instance();
    if (manage.removeUser() && manage.isLoaded()) {
        if (auto end = reinterpret_cast<EndFn>(manage.resolveUncached("EndYexDynamicLib")))
            end();
    }
}

DispatchResult KaiYexDispatcher::exec(quint64 handle, const QString &request, const QString &second)
{
    if (handle == 0) {
        logError(QLatin1String(kExecWho), QStringLiteral("error: handle is null"));
        return {};
    }
    LoadKaiyexServiceManage &manage = LoadKaiyexServiceManage::instance();
    const QByteArray requestText = request.toUtf8();
    const QByteArray secondText = second.toUtf8();

    int size = kDefaultDispatchBufferSize;
    if (auto bufferSize = reinterpret_cast<BufferSizeFn>(manage.entry("GetBufferSizeForDispatch")))
        size = bufferSize(handle, requestText.constData(), secondText.constData());

    auto dispatch = reinterpret_cast<DispatchFn>(manage.entry("Dispatch"));
    if (!dispatch) {
        logError(QLatin1String(kExecWho), QStringLiteral("error: yexDispatch is null"));
        return {};
    }
    // The library has no answer to write into a buffer of no size.
    if (size <= 0) {
        logError(QLatin1String(kExecWho), QStringLiteral("error: invalid buffer size %1").arg(size));
        return {};
    }

    std::vector<char> buffer(size_t(size), '\0');
    dispatch(handle, requestText.constData(), secondText.constData(), buffer.data(), uint64_t(size));
    const QString answer = textUpToZero(buffer.data(), buffer.size());
    // Requests and answers carry document content: written only while the log switch is on.
    if (isBaseWriteLogOn())
        logInfo(QLatin1String(kExecWho), QStringLiteral("params: %1, \n return: %2").arg(request, answer));
    return parseHandleResult(answer);
}

quint64 KaiYexDispatcher::readYexFile(const QString &path, const QString &extra)
{
    auto read = reinterpret_cast<ReadFn>(LoadKaiyexServiceManage::instance().entry("ReadYexFile"));
    if (!read)
        return 0;
    char answer[kFileAnswerSize] = {};
    read(path.toUtf8().constData(), extra.toUtf8().constData(), 0, answer);
    return parseHandleResult(textUpToZero(answer, sizeof answer)).handle;
}

quint64 KaiYexDispatcher::copyYexFile(const QString &source, const QString &target, const QString &extra,
                                      int &code, int &slideCount)
{
    auto copy = reinterpret_cast<CopyFn>(LoadKaiyexServiceManage::instance().entry("CopyYexFile"));
    if (!copy)
        return 0;
    char answer[kFileAnswerSize] = {};
    copy(source.toUtf8().constData(), target.toUtf8().constData(), extra.toUtf8().constData(), answer);
    const DispatchResult result = parseHandleResult(textUpToZero(answer, sizeof answer));
    QJsonObject msg;
    parseObject(result.msg, msg);
    code = msg.value(QStringLiteral("code")).toInt(0);
    slideCount = msg.value(QStringLiteral("slideCount")).toInt(0);
    return result.handle;
}

KComPtr<IKPresentation> KaiYexDispatcher::openYexFileCopy(const QString &source, const QString &extra,
                                                          quint64 &handle, int &code, int &slideCount)
{
    handle = copyYexFile(source, QString(), extra, code, slideCount);
    return presentationOfHandle(handle);
}

KComPtr<IKPresentation> KaiYexDispatcher::presentationOfHandle(quint64 handle)
{
    KComPtr<IKPresentation> document;
    if (handle == 0)
        return document;
    // The library answers a copy opened in memory with the document's own address.
    auto *unknown = reinterpret_cast<IUnknown *>(quintptr(handle));
    if (FAILED(unknown->QueryInterface(mra_iidof<IKPresentation>(), document.putVoid())))
        document = KComPtr<IKPresentation>();
    return document;
}

DispatchResult KaiYexDispatcher::closeYexFile(quint64 handle)
{
    if (handle == 0)
        return {};
    auto close = reinterpret_cast<CloseFn>(LoadKaiyexServiceManage::instance().entry("CloseYexFile"));
    if (!close)
        return {};
    char answer[kFileAnswerSize] = {};
    close(handle, answer);
    return parseHandleResult(textUpToZero(answer, sizeof answer));
}

DispatchResult KaiYexDispatcher::dispatchService(quint64 handle, const QString &outerName, const QString &name,
                                                 const QJsonObject &data, int methodType, int slideIndex)
{
    const QString apis = buildApisRequest(name, data);
    return exec(handle, buildMethodsRequest(MethodsRequest(outerName, methodType, slideIndex, apis)));
}

DispatchResult KaiYexDispatcher::direct(quint64 handle, const QString &name, const QJsonObject &data)
{
    return exec(handle, buildMethodsRequest(MethodsRequest(name, 0, 0, compact(data))));
}

#define KAIYEX_DS(outer, name, data) dispatchService(handle, QStringLiteral(outer), QStringLiteral(name), data)

DispatchResult KaiYexDispatcher::applyTitlePageSchemeColors(quint64 handle, const QJsonObject &data)
{
    return KAIYEX_DS("DispatchService", "applyTitlePageSchemeColors", data);
}

DispatchResult KaiYexDispatcher::applyMasterSchemeColors(quint64 handle, const QJsonObject &data)
{
    return KAIYEX_DS("DispatchService", "applyMasterSchemeColors", data);
}

DispatchResult KaiYexDispatcher::beautifyTargetSlide(quint64 handle, const QJsonObject &page)
{
    return KAIYEX_DS("DispatchService", "beautifyTargetSlide", page);
}

DispatchResult KaiYexDispatcher::changeMasterBackground(quint64 handle, const QString &imgPath)
{
    return KAIYEX_DS("DispatchService", "changeMasterBackground", (QJsonObject{{"imgPath", imgPath}}));
}

DispatchResult KaiYexDispatcher::changeTitlePageBackground(quint64 handle, const QString &imgPath)
{
    return KAIYEX_DS("DispatchService", "changeTitlePageBackground", (QJsonObject{{"imgPath", imgPath}}));
}

DispatchResult KaiYexDispatcher::extractAndSetThemeFont(quint64 handle)
{
    return KAIYEX_DS("DispatchService", "extractAndSetThemeFont", QJsonObject());
}

DispatchResult KaiYexDispatcher::findTargetSlideBySlideType(quint64 handle, const QJsonObject &data)
{
    return KAIYEX_DS("DispatchService", "findTargetSlideBySlideType", data);
}

DispatchResult KaiYexDispatcher::getMasterSchemeColors(quint64 handle)
{
    return KAIYEX_DS("DispatchService", "getMasterSchemeColors", QJsonObject());
}

DispatchResult KaiYexDispatcher::getTitleRestrictedHeight(quint64 handle)
{
    return KAIYEX_DS("DispatchService", "getTitleRestrictedHeight", QJsonObject());
}

DispatchResult KaiYexDispatcher::hasPicPlaceHolderInTargetSlide(quint64 handle, int slideIndex)
{
    return KAIYEX_DS("DispatchService", "hasPicPlaceHolderInTargetSlide", (QJsonObject{{"slideIndex", slideIndex}}));
}

DispatchResult KaiYexDispatcher::insertCustomLogo(quint64 handle, const QJsonObject &data)
{
    return KAIYEX_DS("DispatchService", "insertCustomLogo", data);
}

DispatchResult KaiYexDispatcher::insertCustomLogoForAllSlide(quint64 handle, const QJsonObject &data)
{
    return KAIYEX_DS("DispatchService", "insertCustomLogoForAllSlide", data);
}

DispatchResult KaiYexDispatcher::preprocessCustomTemplate(quint64 handle, const QJsonObject &data)
{
    return KAIYEX_DS("DispatchService", "preprocessCustomTemplate", data);
}

DispatchResult KaiYexDispatcher::preprocessDocBeforeRecognize(quint64 handle)
{
    return KAIYEX_DS("DispatchService", "preprocessDocBeforeRecognize", QJsonObject());
}

DispatchResult KaiYexDispatcher::updateTextPageLayout(quint64 handle, const QJsonObject &data)
{
    return KAIYEX_DS("DispatchService", "updateTextPageLayout", data);
}

DispatchResult KaiYexDispatcher::addTagByAiRecResultV2(quint64 handle, const QJsonObject &recognition)
{
    return KAIYEX_DS("dispatchService", "addTagByAiRecResultV2", recognition);
}

DispatchResult KaiYexDispatcher::makeThemeTemplate(quint64 handle, const QJsonObject &data)
{
    return KAIYEX_DS("dispatchService", "makeThemeTemplate", data);
}

DispatchResult KaiYexDispatcher::getAiRecRequestParams(quint64 handle, int start, int end)
{
    QJsonObject data{{"version2", true}};
    if (validRange(start, end)) {
        QJsonArray indexes;
        for (int i = start; i <= end; ++i)
            indexes.append(i);
        data.insert(QStringLiteral("slide_indexes"), indexes);
    }
    return KAIYEX_DS("dispatchService", "getAiRecRequestParams", data);
}

DispatchResult KaiYexDispatcher::getTitleTextDirection(quint64 handle, int slideIndex)
{
    return dispatchService(handle, QStringLiteral("dispatchService"), QStringLiteral("getTitleTextDirection"),
                           QJsonObject(), 2, slideIndex);
}

#undef KAIYEX_DS

DispatchResult KaiYexDispatcher::generatePreviewImg(quint64 handle, bool small, int start, int end)
{
    QJsonObject data{{"width", small ? 480 : -1}, {"height", small ? 288 : -1}};
    if (validRange(start, end))
        data.insert(QStringLiteral("slideRange"), slideRange(start, end));
    return direct(handle, QStringLiteral("GeneratePreviewImg"), data);
}

DispatchResult KaiYexDispatcher::generateBackgroundImage(quint64 handle, int start, int end)
{
    QJsonObject data{{"scaleWidth", 480}, {"scaleHeight", 288}, {"retainDec", false}, {"filterName", "png"}};
    if (validRange(start, end))
        data.insert(QStringLiteral("slideRange"), slideRange(start, end));
    return direct(handle, QStringLiteral("GenerateBackgroundImage"), data);
}

// ---------------------------------------------------------------------------
// Requests and answers

QString buildApisRequest(const QList<ApiItem> &apis)
{
    QJsonArray list;
    for (const ApiItem &api : apis)
        list.append(QJsonObject{{"method", api.method}, {"data", api.data}});
    return compact(QJsonObject{{"apis", list}});
}

QString buildApisRequest(const QString &method, const QJsonObject &data)
{
    return buildApisRequest(QList<ApiItem>{ApiItem{method, data}});
}

QString buildMethodsRequest(const MethodsRequest &request)
{
    QJsonArray list;
    for (const MethodItem &item : request.items)
        list.append(QJsonObject{{"method", item.method},
                                {"method_type", item.methodType},
                                {"slide_index", item.slideIndex},
                                {"params", item.params}});
    return compact(QJsonObject{{"methods", list}});
}

DispatchResult parseHandleResult(const QString &answer)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    const QJsonObject object = doc.object();
    DispatchResult result;
    bool ok = false;
    const QVariant handle = object.value(QStringLiteral("handle")).toVariant();
    const quint64 value = handle.toULongLong(&ok);
    result.handle = ok ? value : 0;
    result.msg = object.value(QStringLiteral("msg")).toString();
    result.result = object.value(QStringLiteral("result")).toBool(false);
    result.text = answer;
    return result;
}

QJsonObject methodResultData(const DispatchResult &record, const QString &name)
{
    if (!record.result)
        return {};
    QJsonObject answer;
    if (!parseObject(record.text, answer))
        return {};
    if (!answer.value(QStringLiteral("result")).toBool(false))
        return {};
    const QJsonArray results = answer.value(QStringLiteral("methodsResult")).toArray();
    for (const QJsonValue &element : results) {
        if (!element.isObject())
            continue;
        const QJsonObject item = element.toObject();
        if (item.value(QStringLiteral("method")).toString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QJsonObject data;
        if (!parseObject(item.value(QStringLiteral("data")).toString(), data))
            return {};
        return data;
    }
    return {};
}

QJsonObject dispatchServiceResultData(const DispatchResult &record, const QString &name)
{
    const QJsonObject service = methodResultData(record, QStringLiteral("DispatchService"));
    if (service.isEmpty())
        return {};
    if (!service.value(QStringLiteral("result")).toBool(false))
        return {};
    const QJsonArray data = service.value(QStringLiteral("data")).toArray();
    for (const QJsonValue &element : data) {
        const QJsonObject item = element.toObject();
        if (item.value(QStringLiteral("method")).toString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QJsonObject result;
        if (!parseObject(item.value(QStringLiteral("result")).toString(), result))
            return {};
        return result;
    }
    return {};
}

} // namespace kaiyexdispatcher
