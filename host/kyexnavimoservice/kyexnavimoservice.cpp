#include "kyexnavimoservice/kyexnavimoservice.h"
#include "kyexnavimoservice/kyexnavimoservicecontrol.h"

#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexlayoutapi.h"
#include "yexcore/kyexslidefile.h"
#include "yexcore/kyexslidelayoutapi.h"

#include <QDir>
#include <QFileInfo>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {
struct State
{
    QMutex mutex;
    int begins = 0;
    int ends = 0;
    void *owner = nullptr;
    const KNavimoServiceCallbackRecord *record = nullptr;
    QList<QString> async;
    QList<QString> sync;
    QHash<QString, QString> answers;
    bool hasSizeAnswer = false;
    int sizeAnswer = 0;
    bool answersDefaultPpt = false;
    int defaultPptCode = 0;
    QString defaultPptLocation;
};

State &state()
{
    static State s;
    return s;
}

QJsonObject firstItem(const QString &request)
{
    return QJsonDocument::fromJson(request.toUtf8()).object().value(QStringLiteral("methods")).toArray().at(0).toObject();
}

// The params of a request's first method item (sent as JSON text, or as an object).
QJsonObject paramsOf(const QJsonObject &item)
{
    const QJsonValue params = item.value(QStringLiteral("params"));
    if (params.isObject())
        return params.toObject();
    return QJsonDocument::fromJson(params.toString().toUtf8()).object();
}

QString methodOf(const QString &request)
{
    const QJsonObject root = QJsonDocument::fromJson(request.toUtf8()).object();
    return root.value(QStringLiteral("methods")).toArray().at(0).toObject().value(QStringLiteral("method")).toString();
}

QByteArray syncAnswer(State &s, const QString &request)
{
    auto it = s.answers.constFind(methodOf(request));
    if (it != s.answers.constEnd())
        return it.value().toUtf8();
    return QByteArrayLiteral("{\"result\":true}");
}

bool fire(const kyexnavimoservice::Result &result)
{
    KNavimoServiceResultCallback callback = nullptr;
    {
        QMutexLocker lock(&state().mutex);
        if (state().record)
            callback = state().record->callback;
    }
    if (!callback)
        return false;
    // The library owns these buffers only for the duration of the call.
    QByteArray text = result.text;
    QByteArray extraText = result.extra;
    KNavimoServiceBuffer buffer{text.constData(), int32_t(text.size())};
    KNavimoServiceEnvelope envelope{nullptr, &buffer};
    KNavimoServiceExtra extra{extraText.constData(), int32_t(extraText.size())};
    int32_t taskId = result.taskId;
    callback(result.hasTaskId ? &taskId : nullptr, result.nullEnvelope ? nullptr : &envelope,
             result.hasExtra ? &extra : nullptr);
    std::memset(text.data(), 'X', size_t(text.size()));
    return true;
}
QString firstText(const QJsonObject &node)
{
    const QString own = node.value(QStringLiteral("text")).toString();
    if (!own.isEmpty())
        return own;
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray()) {
        const QString text = firstText(child.toObject());
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// The answer of a "GenerateDefaultPPTFromOutline" request as scripted; empty
// for other requests or without a script.
QByteArray defaultPptAnswer(const QString &request)
{
    const QJsonObject item =
        QJsonDocument::fromJson(request.toUtf8()).object().value(QStringLiteral("methods")).toArray().at(0).toObject();
    if (item.value(QStringLiteral("method")).toString() != QLatin1String("GenerateDefaultPPTFromOutline"))
        return QByteArray();
    int code = 0;
    QString location;
    {
        QMutexLocker lock(&state().mutex);
        if (!state().answersDefaultPpt)
            return QByteArray();
        code = state().defaultPptCode;
        location = state().defaultPptLocation;
    }
    QJsonObject params = item.value(QStringLiteral("params")).toObject();
    if (params.isEmpty())
        params = QJsonDocument::fromJson(item.value(QStringLiteral("params")).toString().toUtf8()).object();
    const int slideIndex = params.value(QStringLiteral("slideIndex")).toInt();
    QString fileUrl = location;
    if (code == 0 && QFileInfo(location).isDir()) {
        KYexSlideFile file;
        const QJsonObject shape{{"id", 2}, {"text", firstText(params.value(QStringLiteral("outline")).toObject())}};
        file.setPresentation(QJsonObject{{"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray{shape}}}}}});
        fileUrl = QDir(location).filePath(QStringLiteral("default_%1.pptx").arg(slideIndex));
        if (!file.write(fileUrl))
            code = 1;
    }
    const QJsonObject result{{"isFinish", true}, {"slideIndex", slideIndex}, {"code", code}, {"file_url", fileUrl}};
    const QJsonObject answer{{"dispatchId", params.value(QStringLiteral("dispatchId"))}, {"result", result}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// The host's new-layout catalog: the name of the layout a new-layout id
// (a group of ten variants) makes.
QString newLayoutName(int id)
{
    static const char *const names[] = {"标题与副标题", "多项卡片", "总结多项卡片", "多项内容与文本"};
    const int group = id / 10;
    return group >= 1 && group <= 4 ? QString::fromUtf8(names[group - 1]) : QString();
}

// The layout of the design named so, made when it has none of that name.
KComPtr<IKCustomLayout> layoutNamed(IKPresentation *presentation, const QString &master, const QString &name)
{
    KComPtr<IKDesigns> designs;
    int count = 0;
    if (FAILED(presentation->getDesigns(designs.put())) || !designs || FAILED(designs->getCount(&count)))
        return {};
    for (int d = 1; d <= count; ++d) {
        KComPtr<IKDesign> design;
        BSTR designName;
        KComPtr<IKCustomLayouts> layouts;
        if (FAILED(designs->getItem(VARIANT::fromI4(d), design.put())) || !design || FAILED(design->getName(&designName))
            || (!master.isEmpty() && QString(designName) != master) || FAILED(design->getCustomLayouts(layouts.put()))
            || !layouts)
            continue;
        int layoutCount = 0;
        layouts->getCount(&layoutCount);
        for (int l = 1; l <= layoutCount; ++l) {
            KComPtr<IKCustomLayout> layout;
            BSTR layoutName;
            if (SUCCEEDED(layouts->getItem(VARIANT::fromI4(l), layout.put())) && layout
                && SUCCEEDED(layout->getName(&layoutName)) && QString(layoutName) == name)
                return layout;
        }
        KComPtr<IKCustomLayoutsEdit> edit;
        KComPtr<IKCustomLayout> made;
        if (FAILED(layouts->QueryInterface(mra_iidof<IKCustomLayoutsEdit>(), edit.putVoid())) || !edit
            || FAILED(edit->addLayout(2, layoutCount + 1, made.put())) || !made || FAILED(made->setName(name)))
            return {};
        return made;
    }
    return {};
}

// What the host does for "ReplaceLayoutAndSlide" in the core (extra
// "coreReplace"): the new layout the id names is made in the slide's master
// (once) and given to the slide (its 0-based "slideIndex") of the document
// "handle" names, when that is the active presentation's document.
void replaceLayoutAndSlide(const QString &request)
{
    const QJsonObject item = QJsonDocument::fromJson(request.toUtf8()).object().value(QStringLiteral("methods")).toArray().at(0).toObject();
    if (item.value(QStringLiteral("method")).toString() != QLatin1String("ReplaceLayoutAndSlide"))
        return;
    QJsonObject params = item.value(QStringLiteral("params")).toObject();
    if (params.isEmpty())
        params = QJsonDocument::fromJson(item.value(QStringLiteral("params")).toString().toUtf8()).object();
    const QJsonObject extra = params.value(QStringLiteral("extra")).toObject();
    const QString name = newLayoutName(extra.value(QStringLiteral("MRA_WM_NEWLAYOUT_ID")).toString().toInt());
    const KComPtr<IKPresentation> presentation = KYexHostControl::activePresentation();
    if (!extra.value(QStringLiteral("coreReplace")).toBool() || name.isEmpty() || !presentation)
        return;
    const KComPtr<IKDocument> document = KYexHostControl::documentOf(presentation.get());
    if (!document || params.value(QStringLiteral("handle")).toString() != QString::number(quint64(quintptr(document.get()))))
        return;
    const KComPtr<IKCustomLayout> layout = layoutNamed(presentation.get(), extra.value(QStringLiteral("masterName")).toString(), name);
    KComPtr<IKCustomLayoutId> layoutId;
    int id = 0;
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKSlideInterface> target;
    if (!layout || FAILED(layout->QueryInterface(mra_iidof<IKCustomLayoutId>(), layoutId.putVoid())) || !layoutId
        || FAILED(layoutId->getLayoutId(&id)) || FAILED(presentation->getSlides(slides.put())) || !slides
        || FAILED(slides->getItem(VARIANT::fromI4(params.value(QStringLiteral("slideIndex")).toInt() + 1), slide.put()))
        || !slide || FAILED(slide->QueryInterface(mra_iidof<IKSlideInterface>(), target.putVoid())) || !target)
        return;
    target->applyLayout(id);
}

} // namespace

extern "C" {

void Begin(const KNavimoServiceCallbackRecord *record, void *owner)
{
    QMutexLocker lock(&state().mutex);
    ++state().begins;
    state().record = record;
    state().owner = owner;
}

void End()
{
    QMutexLocker lock(&state().mutex);
    ++state().ends;
}

void Dispatch(void *, const KNavimoServiceBuffer *request, void *)
{
    if (!request || !request->text)
        return;
    const QString text = QString::fromUtf8(request->text, request->length);
    {
        QMutexLocker lock(&state().mutex);
        state().async.append(text);
    }
    replaceLayoutAndSlide(text);
    kyexnavimoservice::Result answer;
    answer.text = defaultPptAnswer(text);
    if (!answer.text.isEmpty())
        fire(answer);
}

void DispatchSync(const char *request, char *buffer, int size)
{
    QMutexLocker lock(&state().mutex);
    const QString text = QString::fromUtf8(request ? request : "");
    state().sync.append(text);
    if (!buffer || size <= 0)
        return;
    const QByteArray answer = syncAnswer(state(), text);
    const size_t n = std::min(size_t(size) - 1, size_t(answer.size()));
    std::memcpy(buffer, answer.constData(), n);
    buffer[n] = '\0';
}

int GetDispatchBufferSize(const char *request)
{
    QMutexLocker lock(&state().mutex);
    if (state().hasSizeAnswer)
        return state().sizeAnswer;
    return syncAnswer(state(), QString::fromUtf8(request ? request : "")).size() + 1;
}

} // extern "C"

namespace kyexnavimoservice {

void reset()
{
    QMutexLocker lock(&state().mutex);
    State &s = state();
    s.begins = s.ends = 0;
    s.owner = nullptr;
    s.async.clear();
    s.sync.clear();
    s.answers.clear();
    s.hasSizeAnswer = false;
    s.answersDefaultPpt = false;
    s.defaultPptCode = 0;
    s.defaultPptLocation.clear();
    // The callback record stays: the add-on registered it for the process.
}

int beginCount()
{
    QMutexLocker lock(&state().mutex);
    return state().begins;
}

int endCount()
{
    QMutexLocker lock(&state().mutex);
    return state().ends;
}

void *lastOwner()
{
    QMutexLocker lock(&state().mutex);
    return state().owner;
}

bool hasCallback()
{
    QMutexLocker lock(&state().mutex);
    return state().record && state().record->callback;
}

QList<QString> asyncRequests()
{
    QMutexLocker lock(&state().mutex);
    return state().async;
}

QList<QString> syncRequests()
{
    QMutexLocker lock(&state().mutex);
    return state().sync;
}

void setSyncAnswer(const QString &method, const QString &answer)
{
    QMutexLocker lock(&state().mutex);
    state().answers.insert(method, answer);
}

void setBufferSizeAnswer(int size)
{
    QMutexLocker lock(&state().mutex);
    state().hasSizeAnswer = true;
    state().sizeAnswer = size;
}

void setDefaultPptAnswer(int code, const QString &location)
{
    QMutexLocker lock(&state().mutex);
    state().answersDefaultPpt = true;
    state().defaultPptCode = code;
    state().defaultPptLocation = location;
}

QList<QByteArray> requestParams(const QString &method)
{
    QList<QByteArray> out;
    for (const QString &request : asyncRequests()) {
        const QJsonObject item = firstItem(request);
        if (item.value(QStringLiteral("method")).toString() == method)
            out.append(QJsonDocument(paramsOf(item)).toJson(QJsonDocument::Compact));
    }
    return out;
}

QString lastDispatchId(const QString &method)
{
    const QList<QByteArray> params = requestParams(method);
    return params.isEmpty() ? QString()
                            : QJsonDocument::fromJson(params.last()).object().value(QStringLiteral("dispatchId")).toString();
}

QList<QString> stoppedDispatchIds()
{
    QList<QString> out;
    for (const QByteArray &params : requestParams(QStringLiteral("StopDispatchTask")))
        out.append(QJsonDocument::fromJson(params).object().value(QStringLiteral("dispatchId")).toString());
    return out;
}

bool pushFlowReport(const QString &dispatchId, const QByteArray &reportJson)
{
    QJsonObject answer{{"dispatchId", dispatchId}};
    answer.insert(QStringLiteral("result"), QJsonDocument::fromJson(reportJson).object());
    Result result;
    result.text = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    return fire(result);
}

bool fireResult(const Result &result)
{
    return fire(result);
}

bool fireResultOnThread(const Result &result)
{
    bool fired = false;
    std::thread worker([&] { fired = fire(result); });
    worker.join();
    return fired;
}

} // namespace kyexnavimoservice
