/*
 * Runs a slide generation unattended and collects what it yields. A run reads an outline file,
 * gives it to the controller, applies pictures or a template through the controller's own methods,
 * then starts the generation and blocks in a nested event loop until pptGenerationFinished or the
 * deadline. exportPreviewImg writes the results under the save path that the run's start stored,
 * and emits that signal last. The outline handlers gather fragments in m_outline until an event
 * says the stream is finished, so the driver has to call resetOutline between two outlines.
 * Outline2Pptx reads service replies and records slide events in the same singleton.
 */
#include "generation/kyextesttool.h"

#include "transport/shared/kserviceerrorcode.h"
#include "generation/kgeneratepptcontroller.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexjsonutils.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexbaselog.h"

#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mralite/kjscore.h"
#include "yexcore/kyexslideexportapi.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

namespace KYexTestTool {

namespace {
const char kExportWho[] = "KYexTestTool::KGeneratePptAutoTest::exportPreviewImg";

// The result is empty when the controller, its document or the presentation interface is absent,
// so callers test the pointer before use.
KComPtr<IKPresentation> presentationOf(KGeneratePptController *controller)
{
    KComPtr<IKPresentation> p;
    IKDocument *doc = controller ? controller->document() : nullptr;
    if (doc)
        doc->QueryInterface(mra_iidof<IKPresentation>(), p.putVoid());
    return p;
}

void undoOneStep(KGeneratePptController *controller)
{
    if (KComPtr<IKPresentation> p = presentationOf(controller))
        p->undo(1);
}

// The nodes of outline elements: levels 1 and 2 in order, deeper levels
// under the node their "pageIndex" names.
QVector<OutlineNode> nodesOf(const QJsonArray &outline, const QJsonArray &pageInfo)
{
    // Deeper items are set aside first because "pageIndex" counts positions in the finished list
    // of level 1 and 2 nodes, from 0. With levels 1, 2, 2 in the outline, a level 3 item with
    // pageIndex 2 becomes a child of the third node. Level 4 items also hang directly under that
    // node, not under a level 3 one.
    QVector<OutlineNode> nodes;
    QVector<QPair<int, OutlineNode>> deeper;
    // An item without a "level" reads as level 0 and is dropped, since neither branch takes it.
    const auto take = [&](const QJsonObject &item, const QString &text) {
        const int level = item.value(QStringLiteral("level")).toInt();
        if (level == 1 || level == 2)
            nodes.append({level, text, {}});
        else if (level >= 3)
            deeper.append({item.value(QStringLiteral("pageIndex")).toInt(), OutlineNode{level, text, {}}});
    };
    for (const QJsonValue &v : outline)
        take(v.toObject(), v.toObject().value(QStringLiteral("content")).toString());
    for (const QJsonValue &v : pageInfo) {
        const QJsonObject item = v.toObject();
        const QString content = item.value(QStringLiteral("content")).toString();
        // A page entry without content is represented by its title.
        take(item, content.isEmpty() ? item.value(QStringLiteral("title")).toString() : content);
    }
    for (const auto &d : deeper) {
        // An index outside the list drops the item. A missing "pageIndex" reads as 0, which puts
        // the item under the first node.
        if (d.first >= 0 && d.first < nodes.size())
            nodes[d.first].children.append(d.second);
    }
    return nodes;
}

// QJsonObject hands out a copy of the array, so the longer one has to be inserted again. If "more"
// is no array, nothing is added, but the key exists afterwards.
void appendArray(QJsonObject &into, const QString &key, const QJsonValue &more)
{
    QJsonArray all = into.value(key).toArray();
    for (const QJsonValue &v : more.toArray())
        all.append(v);
    into.insert(key, all);
}
} // namespace

// The function-local static is built on first use and lasts until the process ends; the private
// constructor prevents a second instance.
KGeneratePptAutoTest *KGeneratePptAutoTest::instance()
{
    static KGeneratePptAutoTest harness;
    return &harness;
}

void KGeneratePptAutoTest::setController(KGeneratePptController *controller)
{
    // Held in a QPointer, which turns null when the controller is destroyed. That is why the run's
    // steps test it again.
    m_controller = controller;
}

void KGeneratePptAutoTest::setCallbacks(const OutlineReady &ready, const Error &error)
{
    m_ready = ready;
    m_error = error;
}

// The text is logged even when the driver has set no error callback.
void KGeneratePptAutoTest::reportError(const QString &text)
{
    logError(QStringLiteral("KYexTestTool::KGeneratePptAutoTest"), text);
    if (m_error)
        m_error(text);
}

QVector<LevelTextItem> KGeneratePptAutoTest::flatten(const QString &topic, const QVector<OutlineNode> &nodes)
{
    QVector<LevelTextItem> items{{0, topic}};
    // A std::function is used because the walk calls itself by name. Topic T with node A (level 1,
    // child a of level 3) and node B (level 1) gives T, A, a, B with levels 0, 1, 3, 1.
    std::function<void(const OutlineNode &)> walk = [&](const OutlineNode &node) {
        items.append({node.level, node.text});
        for (const OutlineNode &child : node.children)
            walk(child);
    };
    for (const OutlineNode &node : nodes)
        walk(node);
    return items;
}

// --- runs

bool KGeneratePptAutoTest::startRun(const QJsonObject &config, const QString &requestId, const char *who)
{
    // Each failure exit emits pptGenerationFinished before returning false, so listeners hear an
    // end even for a run that never began.
    if (!m_controller) {
        emit pptGenerationFinished();
        return false;
    }
    // Stored before the outline is opened, so a failed start changes the save path as well.
    // exportPreviewImg reads it later.
    m_savePath = getJsonString(config, QStringLiteral("savePath"));
    QFile file(getJsonString(config, QStringLiteral("outlinePath")));
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QString::fromLatin1(who), file.errorString());
        emit pptGenerationFinished();
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON is not enough: a file whose top level is an array is refused too, because the
    // outline is passed on as a map.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        logError(QString::fromLatin1(who), QStringLiteral("can not parse document"));
        emit pptGenerationFinished();
        return false;
    }
    // The tags are appended to those the run state already holds.
    m_controller->run().state().sceneTags += QStringList{
        QStringLiteral("Education"), QStringLiteral("Teaching courseware"), QStringLiteral("Lesson plan")};
    m_controller->requestGeneratePptx({{QStringLiteral("outline"), doc.object().toVariantMap()}});
    KJSVariant ignored;
    m_controller->requestThumbnailDataFromCustom({{QStringLiteral("requestId"), requestId}}, ignored);
    return true;
}

// An empty path or one that is no file skips the picture quietly, and the run goes on without it.
// The same map serves both calls: the picture is chosen first, then applied by the named method.
void KGeneratePptAutoTest::pickPicture(const QString &path, int type, const char *applyMethod, int logoPosition)
{
    if (path.isEmpty() || !QFileInfo(path).isFile() || !m_controller)
        return;
    QVariantMap args{{QStringLiteral("type"), type},
                     {QStringLiteral("requestId"), QStringLiteral("zep_custom_picture")},
                     {QStringLiteral("defaultPath"), path},
                     {QStringLiteral("filePath"), path}};
    // Only type 3, the logo, carries a position; the 0 that callers pass for the other types is
    // not used.
    if (type == 3)
        args.insert(QStringLiteral("position"), logoPosition);
    KJSVariant ignored;
    m_controller->choosePicture(args, ignored);
    // Tested again because choosePicture may end with the controller gone.
    if (m_controller)
        m_controller->callJsApi(QString::fromLatin1(applyMethod), args, ignored);
}

bool KGeneratePptAutoTest::waitForRun()
{
    if (!m_controller) {
        emit pptGenerationFinished();
        return false;
    }
    m_controller->getSlidesNum();
    KJSVariant ignored;
    if (FAILED(m_controller->generatePptFromTemplate({}, ignored))) {
        emit pptGenerationFinished();
        return false;
    }
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Both the finish signal and the deadline quit the loop; this flag tells afterwards which one
    // it was.
    bool finished = false;
    // The loop is the connection's context object, so the connection ends with this function and
    // the lambda cannot touch the captured locals later.
    connect(this, &KGeneratePptAutoTest::pptGenerationFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(m_runTimeoutMs);
    loop.exec();
    // A timeout ends only the wait. The controller gets no stop request from here.
    if (!finished)
        logError(QStringLiteral("KYexTestTool::KGeneratePptAutoTest"), QStringLiteral("the run did not end in time"));
    return finished;
}

bool KGeneratePptAutoTest::generatePptWithBgLogo(const QJsonObject &config)
{
    if (!startRun(config, QStringLiteral("zep_20240722_123456789012"),
                  "KYexTestTool::KGeneratePptAutoTest::generatePptWithBgLogo"))
        return false;
    pickPicture(getJsonString(config, QStringLiteral("bgImgPath")), 1, "applyBackgroundFromCustom", 0);
    // A config without "logoPosition" passes -1 as the position.
    pickPicture(getJsonString(config, QStringLiteral("logoPath")), 3, "applyLogoFromCustom",
                getJsonInt(config, QStringLiteral("logoPosition"), -1));
    pickPicture(getJsonString(config, QStringLiteral("coverImgPath")), 2, "applyCoverFromCustom", 0);
    return waitForRun();
}

bool KGeneratePptAutoTest::generatePptWithUploadTemplate(const QJsonObject &config)
{
    if (!startRun(config, QStringLiteral("zep_20240722_123456789013"),
                  "KYexTestTool::KGeneratePptAutoTest::generatePptWithUploadTemplate"))
        return false;
    const QString path = getJsonString(config, QStringLiteral("filePath"));
    // The request id repeats the one given to startRun, so both thumbnail requests carry the same
    // id. Without a usable template file the run continues with the outline alone.
    if (!path.isEmpty() && QFileInfo(path).isFile() && m_controller) {
        KJSVariant ignored;
        m_controller->requestThumbnailData(
            {{QStringLiteral("filePath"), path}, {QStringLiteral("requestId"), QStringLiteral("zep_20240722_123456789013")}},
            ignored);
    }
    return waitForRun();
}

void KGeneratePptAutoTest::finishRun()
{
    emit pptGenerationFinished();
}

// Every way out undoes one step and then calls finishRun, so the undo has been done by the time a
// waiting run is told of the end.
void KGeneratePptAutoTest::exportPreviewImg()
{
    KComPtr<IKPresentation> p = presentationOf(m_controller);
    // Without the run's folder (no user folder) no picture is exported.
    const QString base = generatePptTempDir();
    const QString folder = base.isEmpty() ? QString()
        : QDir(base).filePath(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral("/service"));
    QStringList pictures;
    if (p && !folder.isEmpty() && QDir().mkpath(folder)) {
        const int count = slideCount(p.get());
        // Slide numbers start at 1 and name the pictures. If slide 2 cannot be exported,
        // slide_1.png and slide_3.png remain and the numbers still match the slides.
        for (int number = 1; number <= count; ++number) {
            KComPtr<IKSlide> slide;
            getSlideAt(p.get(), number, slide.put());
            KComPtr<IKSlideImage> image;
            if (!slide || FAILED(slide->QueryInterface(mra_iidof<IKSlideImage>(), image.putVoid())) || !image)
                continue;
            const QString path = QDir(folder).filePath(QStringLiteral("slide_%1.png").arg(number));
            // A success code alone does not count; the picture must also exist on disk, because it
            // is copied below.
            if (SUCCEEDED(image->exportAs(path, QStringLiteral("PNG"))) && QFileInfo::exists(path))
                pictures << path;
        }
    }
    // Without a single picture the presentation is not saved either.
    if (pictures.isEmpty()) {
        undoOneStep(m_controller);
        finishRun();
        return;
    }
    for (const QString &picture : pictures) {
        const QFileInfo info(picture);
        // The pictures lie in a folder named "service", so that name is repeated under the save
        // path: slide_1.png goes to service/slide_1.png there.
        const QDir target(QDir(m_savePath).filePath(info.dir().dirName()));
        if (m_savePath.isEmpty() || !QDir().mkpath(target.path())) {
            undoOneStep(m_controller);
            logError(QString::fromLatin1(kExportWho), QStringLiteral("Failed to create directory"));
            finishRun();
            return;
        }
        const QString copy = target.filePath(info.fileName());
        // QFile::copy does not overwrite, so a picture from an earlier run has to go first.
        QFile::remove(copy);
        if (!QFile::copy(picture, copy))
            logError(QString::fromLatin1(kExportWho), QStringLiteral("Failed to copy image"));
    }
    KComPtr<IKPresentationSaveAs> saver;
    // Saving comes before the undo below; otherwise the saved presentation would lack the step
    // being undone.
    if (!p || FAILED(p->QueryInterface(mra_iidof<IKPresentationSaveAs>(), saver.putVoid())) || !saver
        || FAILED(saver->saveAs(QDir(m_savePath).filePath(QStringLiteral("generate")))))
        logError(QString::fromLatin1(kExportWho), QStringLiteral("Failed to save the presentation"));
    undoOneStep(m_controller);
    finishRun();
}

// --- streamed outlines

void KGeneratePptAutoTest::handleDoc2OutlineStreamData(const QString &, const QString &text)
{
    // Text that is no JSON object parses to an empty object. It has no "finish" key and so adds
    // nothing to the outline.
    const QJsonObject event = QJsonDocument::fromJson(text.toUtf8()).object();
    if (!event.contains(QStringLiteral("finish"))) {
        if (event.contains(QStringLiteral("topic")))
            m_outline.insert(QStringLiteral("topic"), event.value(QStringLiteral("topic")).toString());
        appendArray(m_outline, QStringLiteral("outline"), event.value(QStringLiteral("outline")));
        return;
    }
    // In this stream an event with "finish" brings no outline of its own: true closes the outline,
    // false is ignored.
    if (!event.value(QStringLiteral("finish")).toBool())
        return;
    // This stream has no page list, so deeper levels can come only from the outline array itself.
    const QVector<OutlineNode> nodes = nodesOf(m_outline.value(QStringLiteral("outline")).toArray(), QJsonArray());
    if (m_ready)
        m_ready(flatten(m_outline.value(QStringLiteral("topic")).toString(), nodes));
}

void KGeneratePptAutoTest::handleTheme2Outline(const QString &, const QString &text)
{
    if (!m_ready && !m_error)
        return;
    const QJsonObject event = QJsonDocument::fromJson(text.toUtf8()).object();
    // Unlike the document stream, every event here must carry both "finish" and "code"; the value
    // of "finish" marks the last one.
    if (!event.contains(QStringLiteral("finish")) || !event.contains(QStringLiteral("code"))) {
        reportError(QStringLiteral("theme2Outline: error, do not find key: finish, code"));
        return;
    }
    const int code = event.value(QStringLiteral("code")).toInt();
    if (code != 0) {
        reportError(QStringLiteral("theme2Outline error: %1").arg(code));
        return;
    }
    const QString topic = event.value(QStringLiteral("topic")).toString();
    const QString known = m_outline.value(QStringLiteral("topic")).toString();
    // A second topic would mix two outlines in m_outline. An event without a topic passes, as does
    // the first topic after a reset.
    if (!topic.isEmpty() && !known.isEmpty() && topic != known) {
        reportError(QStringLiteral("KGeneratePptAutoTest::handleTheme2Outline: error, different topic: %1 and %2")
                        .arg(known, topic));
        return;
    }
    if (!topic.isEmpty())
        m_outline.insert(QStringLiteral("topic"), topic);
    // Appended before "finish" is looked at, because the last event may bring a fragment too.
    appendArray(m_outline, QStringLiteral("outline"), event.value(QStringLiteral("outline")));
    appendArray(m_outline, QStringLiteral("pageInfo"), event.value(QStringLiteral("pageInfo")));
    if (!event.value(QStringLiteral("finish")).toBool())
        return;
    const QVector<OutlineNode> nodes = nodesOf(m_outline.value(QStringLiteral("outline")).toArray(),
                                               m_outline.value(QStringLiteral("pageInfo")).toArray());
    if (m_ready)
        m_ready(flatten(m_outline.value(QStringLiteral("topic")).toString(), nodes));
}

// --- replies of the theme and slide-generation requests

void Outline2Pptx::onRequestThemeFinish(const QString &, const QByteArray &body)
{
    // Returns void, which lets the checks below write "return fail(...)". They go from the outside
    // of the reply inwards, and only the first failure is reported.
    const auto fail = [this](const char *text) {
        if (m_callbacks.themeError)
            m_callbacks.themeError(QString::fromLatin1(text));
    };
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonObject reply = doc.object();
    if (!doc.isObject() || KServiceErrorCode::number(reply) != 1000000)
        return fail("request theme faild, error code");
    if (!reply.contains(QStringLiteral("data")))
        return fail("request theme faild, donot has data filed");
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (!data.contains(QStringLiteral("records")))
        return fail("request theme faild, donot has data.records filed");
    const QJsonArray records = data.value(QStringLiteral("records")).toArray();
    if (records.isEmpty())
        return fail("request theme faild, records is empty");
    QVector<ThemeRecord> themes;
    for (const QJsonValue &v : records) {
        const QJsonObject r = v.toObject();
        ThemeRecord theme;
        // A record without a usable "cat", "tdx" or "id" keeps the ThemeRecord default for that
        // field, for example "custom".
        theme.cat = r.value(QStringLiteral("cat")).isString() ? r.value(QStringLiteral("cat")).toString() : theme.cat;
        theme.tdx = getJsonInt(r, QStringLiteral("tdx"), theme.tdx);
        theme.id = getJsonInt(r, QStringLiteral("id"), theme.id);
        themes.append(theme);
    }
    if (m_callbacks.themesReady)
        m_callbacks.themesReady(themes);
}

void Outline2Pptx::onRequestPptxFinish(const QString &, const QByteArray &body)
{
    const QJsonDocument whole = QJsonDocument::fromJson(body);
    const int code = whole.object().value(QStringLiteral("code")).toInt();
    // A failure arrives as one JSON object with "error" and a non-zero code. A streamed body of
    // several lines does not parse as a whole, so its code reads 0 and it goes on to the line
    // loop. An empty body is reported as error 0.
    if (body.isEmpty() || (whole.isObject() && whole.object().contains(QStringLiteral("error")) && code != 0)) {
        if (m_callbacks.generationError)
            m_callbacks.generationError(QStringLiteral("onGeneratePptFinished::error %1").arg(code));
        return;
    }
    for (const QByteArray &line : body.split('\n')) {
        if (!line.startsWith("data:"))
            continue;
        // Cuts from the first to the last brace, which drops the prefix and a trailing carriage
        // return: data: {"data":{}} becomes {"data":{}}. A line without such a pair is skipped.
        const int first = line.indexOf('{');
        const int last = line.lastIndexOf('}');
        if (first < 0 || last < first)
            continue;
        const QJsonObject event = QJsonDocument::fromJson(line.mid(first, last - first + 1)).object();
        if (!event.contains(QStringLiteral("data")))
            continue;
        // Recorded before the finish callback runs, so that callback already finds this event in
        // events().
        KGeneratePptAutoTest::instance()->appendEvent(event);
        if (event.value(QStringLiteral("type")).toString() == QLatin1String("generate_pptx_finish")
            && m_callbacks.generationFinished)
            m_callbacks.generationFinished();
    }
}

} // namespace KYexTestTool
