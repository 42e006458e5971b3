/*
 * Implements the library's C entry points, and the control functions that script their answers and
 * read back the calls, over one State. Opening or copying a file registers a handle, Dispatch and
 * GetBufferSizeForDispatch build their replies through answerFor, and CloseYexFile drops the
 * handle. The entry points and control functions take the state's mutex, which is not recursive.
 * Helpers that are given a State expect it to be held already and must not call a function that
 * locks.
 */
#include "kaiyexservice/kaiyexservice.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kaiyexservice/kaiyexrecognition_p.h"

#include <QCoreApplication>
#include <QDir>

#include "yexcore/kyexhostcontrol.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexhostcontrol.h"

#include <algorithm>
#include <functional>
#include <cstring>

namespace {
// The file calls get no buffer size from their caller, so the buffer must hold at least this many
// bytes. A longer answer is cut to 1023 bytes and the closing zero.
constexpr size_t kFileAnswerSize = 1024;

struct State
{
    // Guards the members below; hold it for reads too.
    QMutex mutex;
    int begins = 0;
    int beginsWithApp = 0;
    void *app = nullptr;
    int ends = 0;
    // Scripted answers, keyed by the name that requestName gives: the inner method for a
    // dispatched request.
    QHash<QString, QString> answers;
    // A flag of its own, so that an empty text can be a default answer as well.
    bool hasDefaultAnswer = false;
    QString defaultAnswer;
    bool hasSizeAnswer = false;
    int sizeAnswer = 0;
    int copyCode = 0;
    int copySlideCount = 1;
    // Used for copies to a target file; a document in memory has its address as handle. reset()
    // leaves the counter running, so it does not hand out an earlier number again.
    uint64_t nextHandle = 0x1000;
    // Path by handle for both kinds of open file. This map decides whether CloseYexFile knows a
    // handle.
    QHash<uint64_t, QString> open;
    // Copies opened in memory (no target path), by handle: the document itself.
    QHash<uint64_t, KComPtr<IKPresentation>> documents;
    QList<kaiyexservice::Call> calls;
    QString exportFolder;
    bool recognitionFromDocuments = false;
};

State &state()
{
    static State s;
    return s;
}

QString text(const char *p)
{
    return p ? QString::fromUtf8(p) : QString();
}

// Expects the lock to be held. The process id in the default name keeps the pictures of two
// running processes apart.
QString exportFolder(const State &s)
{
    if (!s.exportFolder.isEmpty())
        return s.exportFolder;
    return QDir::temp().filePath(QStringLiteral("kaiyexservice-%1").arg(QCoreApplication::applicationPid()));
}

// Handled in two places: Dispatch writes the tags, and answerFor makes the reply.
const QString kAddTags = QStringLiteral("addTagByAiRecResultV2");


// Writes the slide tags ("MRA_WM_SLIDE_TYPE" from each entry's "type", on
// slide "slide_index", else "index" + 1) and the unit tags of the entry's
// "units" ([{"shape_id", "type"}], "MRA_WM_UNIT_TYPE") of the recognition.
void writeRecognitionTags(IKPresentation *presentation, const QString &request)
{
    // Parses the request down to the data of its first api. A request without "apis" has no
    // entries here, so no tags are written.
    const QJsonObject item = QJsonDocument::fromJson(request.toUtf8()).object().value(QStringLiteral("methods")).toArray().at(0).toObject();
    const QJsonObject inner = QJsonDocument::fromJson(item.value(QStringLiteral("params")).toString().toUtf8()).object();
    const QJsonObject data = inner.value(QStringLiteral("apis")).toArray().at(0).toObject().value(QStringLiteral("data")).toObject();
    KComPtr<IKSlides> slides;
    if (FAILED(presentation->getSlides(slides.put())) || !slides)
        return;
    for (const QJsonValue &v : data.value(QStringLiteral("ai_Rec_Result")).toArray()) {
        const QJsonObject e = v.toObject();
        // "slide_index" counts from 1 and "index" from 0: a "slide_index" of 3 and an "index" of 2
        // both mean the third slide.
        const int index = e.contains(QStringLiteral("slide_index")) ? e.value(QStringLiteral("slide_index")).toInt()
                                                                   : e.value(QStringLiteral("index")).toInt() + 1;
        KComPtr<IKSlide> slide;
        KComPtr<IKTags> tags;
        if (FAILED(slides->getItem(VARIANT::fromI4(index), slide.put())) || !slide
            || FAILED(slide->getTags(tags.put())) || !tags)
            continue;
        tags->add(QStringLiteral("MRA_WM_SLIDE_TYPE"), e.value(QStringLiteral("type")).toString());
        KComPtr<IKShapes> shapes;
        // The result needs no check, since tagIn takes a null list as one without a match.
        slide->getShapes(shapes.put());
        for (const QJsonValue &u : e.value(QStringLiteral("units")).toArray()) {
            const uint32_t id = uint32_t(u.toObject().value(QStringLiteral("shape_id")).toInt());
            // Units may sit inside groups: look through the members too.
            std::function<bool(IKShapes *)> tagIn = [&](IKShapes *list) {
                int n = 0;
                if (!list || FAILED(list->getCount(&n)))
                    return false;
                for (int i = 1; i <= n; ++i) {
                    KComPtr<IKShape> shape;
                    uint32_t sid = 0;
                    if (FAILED(list->getItem(VARIANT::fromI4(i), shape.put())) || !shape || FAILED(shape->getId(&sid)))
                        continue;
                    if (sid == id) {
                        KComPtr<IKTags> unitTags;
                        if (SUCCEEDED(shape->getTags(unitTags.put())) && unitTags)
                            unitTags->add(QStringLiteral("MRA_WM_UNIT_TYPE"), u.toObject().value(QStringLiteral("type")).toString());
                        // Ends the search through all levels at the first shape with the id, even
                        // when its tags could not be reached.
                        return true;
                    }
                    // A shape is compared before its members, so a group with the id gets the tag
                    // itself. A shape without group items fails this call, and that ends the
                    // descent.
                    KComPtr<IKShapes> members;
                    if (SUCCEEDED(shape->getGroupItems(members.put())) && tagIn(members.get()))
                        return true;
                }
                return false;
            };
            tagIn(shapes.get());
        }
    }
}

// The order of the sources matters: scripted answer, document opened in memory, recognition, the
// tag method, scripted default, and last a plain success. The lock must be held.
QByteArray answerFor(State &s, uint64_t handle, const QString &request)
{
    const QString name = kaiyexservice::requestName(request);
    auto it = s.answers.constFind(name);
    // Goes out exactly as it was set, without a wrapper or the request's handle.
    if (it != s.answers.constEnd())
        return it.value().toUtf8();
    QByteArray own;
    // value() gives a null pointer for a handle without a document in memory, and
    // freePresentationAnswer then declines.
    if (kaiyexservice::freePresentationAnswer(handle, s.documents.value(handle).get(), request, exportFolder(s), &own))
        return own;
    // With the switch off, the recognition methods not served above fall through to the default
    // answers.
    if (s.recognitionFromDocuments
        && kaiyexservice::recognitionAnswer(handle, request, exportFolder(s), &own, s.documents.value(handle).get()))
        return own;
    if (name == kAddTags) {
        // Looks among the application's open documents, not in s.documents, just as Dispatch does
        // before it writes the tags.
        const bool known = bool(kaiyexservice::presentationAt(handle).get());
        return QJsonDocument(QJsonObject{{"result", known}, {"msg", known ? "" : "unknown presentation"},
                                         {"handle", double(handle)}, {"methodsResult", QJsonArray()}})
            .toJson(QJsonDocument::Compact);
    }
    if (s.hasDefaultAnswer)
        return s.defaultAnswer.toUtf8();
    // A method that nothing above serves still gets "result" true, with an empty result list.
    QJsonObject answer{{"result", true}, {"msg", ""}, {"handle", double(handle)}, {"methodsResult", QJsonArray()}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Cuts the answer to fit and closes it with a zero byte: with size 8, a 20-byte answer gives 7
// bytes and the zero. A null buffer or size 0 writes nothing; the size test also keeps size - 1
// from wrapping round.
void writeAnswer(char *buffer, size_t size, const QByteArray &answer)
{
    if (!buffer || size == 0)
        return;
    const size_t n = std::min(size - 1, size_t(answer.size()));
    std::memcpy(buffer, answer.constData(), n);
    buffer[n] = '\0';
}

QByteArray handleAnswer(bool ok, uint64_t handle, const QString &msg)
{
    QJsonObject answer{{"result", ok}, {"msg", msg}, {"handle", double(handle)}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// The entry points that take a request or file call this before they do their work, so failed
// calls are in the log too. A size of 0 means that the entry has no buffer.
void record(State &s, const QString &entry, uint64_t handle, const QString &request,
            const QString &second = QString(), uint64_t size = 0)
{
    kaiyexservice::Call call;
    call.entry = entry;
    call.handle = handle;
    call.request = request;
    call.second = second;
    call.bufferSize = size;
    s.calls.append(call);
}
} // namespace

extern "C" {

void BeginYexDynamicLib()
{
    QMutexLocker lock(&state().mutex);
    ++state().begins;
}

// The pointer is just stored and given back by lastApp(); it is not used here.
void BeginYexDynamicLibWithApp(void *app)
{
    QMutexLocker lock(&state().mutex);
    ++state().beginsWithApp;
    state().app = app;
}

void EndYexDynamicLib()
{
    QMutexLocker lock(&state().mutex);
    ++state().ends;
}

#ifndef KAIYEX_WITHOUT_BUFFER_SIZE
// Left out of the build when KAIYEX_WITHOUT_BUFFER_SIZE is defined, so that the library lacks this
// symbol.
int GetBufferSizeForDispatch(uint64_t handle, const char *request, const char *second)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    record(s, QStringLiteral("GetBufferSizeForDispatch"), handle, text(request), text(second));
    if (s.hasSizeAnswer)
        return s.sizeAnswer;
    // One byte more for the closing zero: a 40-byte answer gives 41, and writeAnswer then copies
    // it uncut. The answer is really built to measure it, so slide edits and picture exports run
    // here and again in Dispatch. Work that must happen once belongs in Dispatch, as the
    // recognition tags do.
    return answerFor(s, handle, text(request)).size() + 1;
}
#endif

void Dispatch(uint64_t handle, const char *request, const char *second, char *buffer, uint64_t size)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    record(s, QStringLiteral("Dispatch"), handle, text(request), text(second), size);
    const QString req = text(request);
    // A scripted answer for this method also keeps the tags from being written. The writing is
    // done here and not in answerFor, so asking for the size does not change the presentation.
    if (kaiyexservice::requestName(req) == kAddTags && !s.answers.contains(kAddTags)) {
        if (const KComPtr<IKPresentation> p = kaiyexservice::presentationAt(handle))
            writeRecognitionTags(p.get(), req);
    }
    writeAnswer(buffer, size, answerFor(s, handle, req));
}

// The third argument is not used. For this entry the log's request field holds the path.
void ReadYexFile(const char *path, const char *extra, uint64_t, char *answer)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    const QString file = text(path);
    record(s, QStringLiteral("ReadYexFile"), 0, file, text(extra), kFileAnswerSize);
    if (!QFileInfo(file).isFile()) {
        writeAnswer(answer, kFileAnswerSize, handleAnswer(false, 0, QStringLiteral("file not found")));
        return;
    }
    // The slide file is read into memory: the handle is the document's address.
    KComPtr<IKPresentation> document = KYexHostControl::openFreeSlideFile(file);
    if (!document) {
        writeAnswer(answer, kFileAnswerSize, handleAnswer(false, 0, QStringLiteral("not a slide file")));
        return;
    }
    const uint64_t handle = uint64_t(reinterpret_cast<quintptr>(static_cast<IUnknown *>(document.get())));
    // The stored pointer holds the document while its handle is open, which keeps the address
    // valid as a handle. CloseYexFile or reset() lets it go.
    s.documents.insert(handle, document);
    s.open.insert(handle, file);
    writeAnswer(answer, kFileAnswerSize, handleAnswer(true, handle, QString()));
}

// The target chooses the mode: without one the source is opened in memory and its address is the
// handle, with one the file is copied on disk and gets a counter handle. In both, "msg" is JSON
// text with "code" and "slideCount", so a reader parses it separately.
void CopyYexFile(const char *source, const char *target, const char *extra, char *answer)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    const QString from = text(source);
    const QString to = text(target);
    record(s, QStringLiteral("CopyYexFile"), 0, from, to, kFileAnswerSize);
    Q_UNUSED(extra);
    if (to.isEmpty()) {
        // Opened in memory: the handle is the document object's address.
        KComPtr<IKPresentation> document =
            QFileInfo(from).isFile() ? KYexHostControl::openFreeSlideFile(from) : KComPtr<IKPresentation>();
        if (!document) {
            const QJsonObject msg{{"code", 1}, {"slideCount", 0}};
            writeAnswer(answer, kFileAnswerSize,
                        handleAnswer(false, 0, QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact))));
            return;
        }
        KComPtr<IKSlides> slides;
        // Stays 0 when the slides can't be reached. This is the document's real count, while a
        // copy on disk reports the scripted copySlideCount.
        int count = 0;
        if (SUCCEEDED(document->getSlides(slides.put())) && slides)
            slides->getCount(&count);
        const uint64_t handle = uint64_t(reinterpret_cast<quintptr>(static_cast<IUnknown *>(document.get())));
        s.documents.insert(handle, document);
        s.open.insert(handle, from);
        const QJsonObject msg{{"code", s.copyCode}, {"slideCount", count}};
        writeAnswer(answer, kFileAnswerSize,
                    handleAnswer(true, handle, QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact))));
        return;
    }
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(to);
    if (!QFileInfo(from).isFile() || !QFile::copy(from, to)) {
        const QJsonObject msg{{"code", 1}, {"slideCount", 0}};
        writeAnswer(answer, kFileAnswerSize,
                    handleAnswer(false, 0, QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact))));
        return;
    }
    // The first copy gets 4096, the next 4097. No document is stored for it, so
    // freePresentationAnswer does not serve this handle.
    const uint64_t handle = s.nextHandle++;
    s.open.insert(handle, to);
    const QJsonObject msg{{"code", s.copyCode}, {"slideCount", s.copySlideCount}};
    writeAnswer(answer, kFileAnswerSize,
                handleAnswer(true, handle, QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact))));
}

void CloseYexFile(uint64_t handle, char *answer)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    record(s, QStringLiteral("CloseYexFile"), handle, QString(), QString(), kFileAnswerSize);
    // remove() returns how many entries went, so a second close of the same handle answers
    // "result" false with handle 0.
    const bool known = s.open.remove(handle) > 0;
    s.documents.remove(handle);
    writeAnswer(answer, kFileAnswerSize, handleAnswer(known, known ? handle : 0, QString()));
}

} // extern "C"

namespace kaiyexservice {

// Members are set back one by one, because State holds a QMutex and can't be assigned as a whole.
// A new member needs its own line here. The handle counter is left as it is, and clearing the
// documents drops the pointers to those still open.
void reset()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.begins = s.beginsWithApp = s.ends = 0;
    s.app = nullptr;
    s.answers.clear();
    s.hasDefaultAnswer = false;
    s.defaultAnswer.clear();
    s.hasSizeAnswer = false;
    s.sizeAnswer = 0;
    s.copyCode = 0;
    s.copySlideCount = 1;
    s.open.clear();
    s.documents.clear();
    s.calls.clear();
    s.exportFolder.clear();
    s.recognitionFromDocuments = false;
}

void setRecognitionFromDocuments(bool on)
{
    QMutexLocker lock(&state().mutex);
    state().recognitionFromDocuments = on;
}

// An empty folder brings back the default under the temporary directory.
void setExportFolder(const QString &folder)
{
    QMutexLocker lock(&state().mutex);
    state().exportFolder = folder;
}

QString exportFolder()
{
    QMutexLocker lock(&state().mutex);
    // The leading :: names the helper that takes a State; it does not lock, so it can be called
    // with the lock held.
    return ::exportFolder(state());
}

int beginCount()
{
    QMutexLocker lock(&state().mutex);
    return state().begins;
}

int beginWithAppCount()
{
    QMutexLocker lock(&state().mutex);
    return state().beginsWithApp;
}

void *lastApp()
{
    QMutexLocker lock(&state().mutex);
    return state().app;
}

int endCount()
{
    QMutexLocker lock(&state().mutex);
    return state().ends;
}

// Replaces an earlier answer for the same name. The text is the complete reply, so it needs the
// nesting that its reader expects.
void setDispatchAnswer(const QString &name, const QString &answer)
{
    QMutexLocker lock(&state().mutex);
    state().answers.insert(name, answer);
}

// Takes no lock itself, since setDispatchAnswer locks on each call and a second lock in the same
// thread would hang.
void scriptRecognition(const QStringList &previews, const QStringList &backgrounds, const QString &paramsJson)
{
    auto compact = [](const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    auto answer = [&](const QString &method, const QJsonObject &data) {
        // The handle in these replies is 1, whatever handle the request carries.
        return compact(QJsonObject{{"result", true}, {"handle", 1},
                                   {"methodsResult", QJsonArray{QJsonObject{{"method", method}, {"data", compact(data)}}}}});
    };
    auto pictures = [](const QStringList &paths) {
        return QJsonObject{{"result", true}, {"data", QJsonObject{{"slides", QJsonArray::fromStringList(paths)}}}};
    };
    // paramsJson goes in as text, unparsed, in the place where serviceAnswer puts its compact
    // result. The reply is therefore named "DispatchService" outside, while the two picture
    // replies use the direct form.
    const QJsonObject params{{"result", true},
                             {"data", QJsonArray{QJsonObject{{"method", "getAiRecRequestParams"}, {"result", paramsJson}}}}};
    setDispatchAnswer(QStringLiteral("getAiRecRequestParams"), answer(QStringLiteral("DispatchService"), params));
    setDispatchAnswer(QStringLiteral("GeneratePreviewImg"), answer(QStringLiteral("GeneratePreviewImg"), pictures(previews)));
    setDispatchAnswer(QStringLiteral("GenerateBackgroundImage"),
                      answer(QStringLiteral("GenerateBackgroundImage"), pictures(backgrounds)));
}

void setDefaultDispatchAnswer(const QString &answer)
{
    QMutexLocker lock(&state().mutex);
    state().hasDefaultAnswer = true;
    state().defaultAnswer = answer;
}

void setBufferSizeAnswer(int size)
{
    QMutexLocker lock(&state().mutex);
    state().hasSizeAnswer = true;
    state().sizeAnswer = size;
}

// Dropping the flag is enough: the size is then measured from the real answer again.
void clearBufferSizeAnswer()
{
    QMutexLocker lock(&state().mutex);
    state().hasSizeAnswer = false;
}

// The code goes into "msg" of successful copies in both modes and does not make the copy fail;
// "result" stays true. The slide count is used for copies on disk.
void setCopyResult(int code, int slideCount)
{
    QMutexLocker lock(&state().mutex);
    state().copyCode = code;
    state().copySlideCount = slideCount;
}

// The handles come from a hash, so their order is not fixed.
QList<uint64_t> openHandles()
{
    QMutexLocker lock(&state().mutex);
    return state().open.keys();
}

// Returns a copy taken under the lock, so the caller can walk it while further calls are logged.
QList<Call> calls()
{
    QMutexLocker lock(&state().mutex);
    return state().calls;
}

QList<Call> callsOf(const QString &entry)
{
    QMutexLocker lock(&state().mutex);
    QList<Call> out;
    // The const view keeps the loop from detaching the list when a copy from calls() still shares
    // its data.
    for (const Call &c : qAsConst(state().calls))
        if (c.entry == entry)
            out.append(c);
    return out;
}

} // namespace kaiyexservice
