// The dock methods of KxYexOsmariHandler: queries, document operations and
// pictures. Each reads its request back from argument."originData" and its
// parameters from argument."params".
#include "core/context/kxyexosmarihandler.h"

#include "core/context/kcurrentfileinfobuilder.h"
#include "core/entry/kyexaigcboxentry.h"
#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mralite/kcloudsvrproxy.h"
#include "mralite/kfontlibrary.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "mralite/kxloggerlite.h"
#include "support/slides/kyexpictures.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidenotes.h"
#include "transport/shared/kyexbaselog.h"
#include "yexcore/abstractshape.h"
#include "vrx/khostconfig.h"
#include "yexcore/kyexdocumentextras.h"
#include "yexcore/kyexpictureapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

namespace {
const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");

// Gives the text of the reply's msg field. It is separate from the three-digit outcome handed to
// sendDockReply, so a method has to set both and keep them in agreement.
QString msgOf(bool ok)
{
    return ok ? kSuccess : kError;
}

// Finds the target through the sub-window id in the request, not through the active window, so an
// operation reaches the document the dock asked about even if the user has switched since. The
// result is null when no document has that id or when the document is not a presentation; callers
// test for it.
KComPtr<IKPresentation> presentationOfRequest(const KDockPanelEventMsg &request)
{
    KComPtr<IKDocument> document = findDocumentById(request.basicInfo.subwindowId);
    return document ? document.query<IKPresentation>() : KComPtr<IKPresentation>();
}

// A missing or non-map "params" comes back as an empty map, which is why the methods that need
// parameters test isEmpty() rather than looking for the key.
QVariantMap paramsOf(const QVariantMap &argument)
{
    return argument.value(QStringLiteral("params")).toMap();
}

// Accepts the original request both as a JSON object and as a variant map. If it is absent the
// result is an empty object, so the callers can serialise it without a check.
QJsonObject originOf(const QVariantMap &argument)
{
    const QVariant origin = argument.value(QStringLiteral("originData"));
    return origin.canConvert<QJsonObject>() ? origin.toJsonObject() : QJsonObject::fromVariantMap(origin.toMap());
}

// A null document, or one that offers no event source, is passed over quietly, so callers may hand
// in whatever their lookup gave them.
void raiseContentChanged(IUnknown *document)
{
    KComPtr<IKPresentationEventSource> source;
    if (document && SUCCEEDED(document->QueryInterface(mra_iidof<IKPresentationEventSource>(), source.putVoid()))
        && source)
        source->raiseEvent(2, 0);
}

// Every shape of the collection from the last to the first, group members
// collected in place.
void collectShapes(IKShapes *shapes, QVector<KComPtr<IKShape>> &out)
{
    // The collection counts from 1, hence the loop from count down to 1. With shapes 1, 2 (a group
    // of a and b) and 3, the output is 3, b, a, 1.
    int count = 0;
    if (!shapes || FAILED(shapes->getCount(&count)))
        return;
    for (int i = count; i >= 1; --i) {
        KComPtr<IKShape> shape;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            continue;
        KComPtr<IKShapes> members;
        int kind = 0;
        // A group is replaced by its members, and nested groups are opened by the recursion. If
        // the members cannot be fetched, the group itself is appended, so it is not lost from the
        // list.
        if (SUCCEEDED(shape->getType(&kind)) && kind == kShapeGroup
            && SUCCEEDED(shape->getGroupItems(members.put())) && members)
            collectShapes(members.get(), out);
        else
            out.append(shape);
    }
}

// The text ranges a font change goes to: the text body, every table cell,
// every SmartArt node.
QVector<KComPtr<IKTextRange>> textRangesOf(IKShape *shape, drawing::AbstractShape *drawing)
{
    QVector<KComPtr<IKTextRange>> ranges;
    // Appends a range when the shape, its text frame and the frame's range can all be had.
    // Anything else adds nothing, so the result may hold fewer ranges than there are cells, and it
    // never holds a null one.
    auto addFrame = [&ranges](IKShape *s) {
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> range;
        if (s && SUCCEEDED(s->getTextFrame(frame.put())) && frame && SUCCEEDED(frame->getTextRange(range.put()))
            && range)
            ranges.append(range);
    };
    // The three kinds are tried in this order and the first that fits decides, so a shape
    // reporting both a text body and a table is treated as a text body. A shape of none of these
    // kinds yields an empty list.
    if (drawing->hasTextBody()) {
        addFrame(shape);
    } else if (drawing->hasTable()) {
        KComPtr<IKTable> table;
        int rows = 0;
        int columns = 0;
        if (SUCCEEDED(shape->getTable(table.put())) && table && SUCCEEDED(table->getRowCount(&rows))
            && SUCCEEDED(table->getColumnCount(&columns))) {
            // Table cells are addressed from 0, unlike the slides, shapes and SmartArt nodes in
            // this code, which count from 1. A table of 2 rows and 3 columns is read as (0,0) to
            // (1,2) and gives at most six ranges.
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    KComPtr<IKShape> cell;
                    if (SUCCEEDED(table->getCellShape(r, c, cell.put())))
                        addFrame(cell.get());
                }
            }
        }
    } else if (drawing->hasSmartArt()) {
        KComPtr<IKSmartArtNodes> nodes;
        int count = 0;
        if (SUCCEEDED(shape->getSmartArtNodes(nodes.put())) && nodes && SUCCEEDED(nodes->getCount(&count))) {
            for (int i = 1; i <= count; ++i) {
                KComPtr<IKSmartArtNode> node;
                KComPtr<IKTextRange> range;
                // A node is itself asked for the text range interface; it does not go through a
                // text frame as a shape or a table cell does.
                if (SUCCEEDED(nodes->getItem(i, node.put())) && node
                    && SUCCEEDED(node->QueryInterface(mra_iidof<IKTextRange>(), range.putVoid())) && range)
                    ranges.append(range);
            }
        }
    }
    return ranges;
}

// The transition names the dock sends and the effect number of each.
const QMap<QString, int> &transitionTable()
{
    // Built once, on first use. Several names may share an effect number, so a name cannot be
    // recovered from its number. Since 0 is a real entry, test for a name with contains() and not
    // by comparing value() with 0. Iteration follows the sorted keys, not the order written here.
    static const QMap<QString, int> table{
        {QStringLiteral("无切换"), 0},  {QStringLiteral("平滑"), 69},   {QStringLiteral("淡出"), 20},
        {QStringLiteral("切出"), 17},   {QStringLiteral("擦除"), 55},   {QStringLiteral("形状"), 48},
        {QStringLiteral("溶解"), 19},   {QStringLiteral("新闻"), 22},   {QStringLiteral("快报"), 22},
        {QStringLiteral("轮辐"), 53},   {QStringLiteral("百叶窗"), 1},  {QStringLiteral("梳理"), 7},
        {QStringLiteral("抽出"), 41},   {QStringLiteral("分割"), 34},   {QStringLiteral("线条"), 28},
        {QStringLiteral("棋盘"), 5},    {QStringLiteral("推出"), 26},   {QStringLiteral("插入"), 9},
        {QStringLiteral("页面"), 74},   {QStringLiteral("卷曲"), 74},   {QStringLiteral("立方体"), 59},
        {QStringLiteral("框"), 63},     {QStringLiteral("飞机"), 68},   {QStringLiteral("开门"), 76},
        {QStringLiteral("剥离"), 78},   {QStringLiteral("随机"), 58}};
    return table;
}
} // namespace

// ---------------------------------------------------------------- queries

QString KxYexOsmariHandler::exportPresentationContent(const QJsonObject &message)
{
    // Armed before any check, so the modified signal is armed even when the export then returns an
    // empty string.
    m_notifyModifiedArmed = true;
    const KDockPanelEventMsg request = KDockPanelEventMsg::fromJson(message);
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    KComPtr<IKInternalObject> internal =
        presentation ? presentation.query<IKInternalObject>() : KComPtr<IKInternalObject>();
    // One test covers both a missing presentation and one that does not offer the internal
    // interface the extractor needs.
    if (!internal)
        return QString();
    // The two component switches get their defaults here; the remaining options keep those of
    // ExtractOption unless the request names them.
    ExtractOption options;
    options.enableComponent = false;
    options.embedComponent = true;
    const QJsonObject &business = request.businessInfo;
    // An absent key leaves the default alone, but a key that is present with another type counts
    // as false. So embed_component stays true when left out, and becomes false when sent as the
    // text "true".
    auto readBool = [&business](const char *key, bool &target) {
        if (business.contains(QLatin1String(key)))
            target = business.value(QLatin1String(key)).toBool(false);
    };
    // The same rule for numbers: an absent key keeps the default, while a value that is not a
    // whole JSON number, such as the text "3", becomes 0.
    auto readInt = [&business](const char *key, int &target) {
        if (business.contains(QLatin1String(key)))
            target = business.value(QLatin1String(key)).toInt(0);
    };
    readBool("enable_component", options.enableComponent);
    readBool("enable_background", options.enableBackground);
    readBool("embed_component", options.embedComponent);
    readBool("export_raw_data", options.exportRawData);
    readInt("beginExportIndex", options.beginIndex);
    readInt("endExportIndex", options.endIndex);
    QJsonObject content;
    ExtractPresContentJson(internal.get(), &content, options);
    return QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Indented));
}

void KxYexOsmariHandler::getCurrentSlide(const QVariantMap &argument)
{
    // Reports the slide shown in the very view the request names, since one presentation may have
    // several windows on different slides. The window is found by comparing view addresses, and
    // its view then gives the slide. Index 0 stands for "not found" through the whole method and
    // turns into outcome 012 at the end.
    KDockPanelEventMsg request = requestOf(argument);
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    int index = 0;
    KComPtr<IKDocumentWindows> windows;
    int count = 0;
    if (presentation && SUCCEEDED(presentation->getWindows(windows.put())) && windows
        && SUCCEEDED(windows->getCount(&count))) {
        bool ok = false;
        // The id must read as a decimal number and equal the document's own sub-window number. If
        // either fails, sameWindow stops the loop from running at all, match stays null and the
        // index remains 0.
        const quint64 wanted = request.basicInfo.subwindowId.toULongLong(&ok, 10);
        KComPtr<IKDocument> document = presentation.query<IKDocument>();
        uint64_t number = 0;
        const bool sameWindow = ok && document && SUCCEEDED(document->getSubWindowNumber(&number)) && number == wanted;
        KComPtr<IKDocumentWindow> match;
        for (int i = 1; sameWindow && i <= count; ++i) {
            KComPtr<IKDocumentWindow> window;
            KComPtr<IKView> view;
            // The view's address in the form the file information gives it.
            KComPtr<IKHostView> hostView;
            if (SUCCEEDED(windows->getItem(i, window.put())) && window && SUCCEEDED(window->getView(view.put()))
                && view && SUCCEEDED(view->QueryInterface(mra_iidof<IKHostView>(), hostView.putVoid())) && hostView
                && objectAddressText(hostView.get()) == request.basicInfo.viewId)
                match = window;
        }
        KComPtr<IKView> view;
        KComPtr<IKSlide> slide;
        // The index is put back to 0 if the last call fails, because the reply takes 0 as the sign
        // of failure and must not carry a value left behind by a failed call.
        if (match && SUCCEEDED(match->getView(view.put())) && view && SUCCEEDED(view->getSlide(slide.put())) && slide
            && FAILED(slide->getSlideIndex(&index)))
            index = 0;
    }
    QJsonObject result = resultObject(request);
    result.insert(QStringLiteral("index "), index);
    request.businessInfo = result;
    sendDockReply(request, index == 0 ? QStringLiteral("012") : QString());
}

void KxYexOsmariHandler::getSlideNumber(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    QJsonObject result = resultObject(request);
    // This is the number of slides in the presentation, not the position of the current one;
    // getCurrentSlide gives that. Without a presentation the answer is 0.
    result.insert(QStringLiteral("slideNumber"), qint64(presentation ? slideCount(presentation.get()) : 0));
    request.businessInfo = result;
    sendDockReply(request, QString());
}

void KxYexOsmariHandler::getWordCount(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    QJsonObject result = resultObject(request);
    QString outcome = QStringLiteral("000");
    // No words are counted here: result is 0 for a blank presentation and 1 for one with content.
    // A missing presentation also answers 1, so the outcome 012 is what tells it apart from a
    // filled one.
    if (!presentation) {
        outcome = QStringLiteral("012");
        result.insert(QStringLiteral("result"), 1);
    } else {
        result.insert(QStringLiteral("result"), isPresentationBlank(presentation.get()) ? 0 : 1);
    }
    request.businessInfo = result;
    sendDockReply(request, outcome);
}

void KxYexOsmariHandler::getDocWordCount(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    qint64 total = 0;
    KComPtr<IKSlides> slides;
    int count = 0;
    if (presentation && SUCCEEDED(presentationSlides(presentation.get(), slides.put())) && slides
        && SUCCEEDED(slides->getCount(&count))) {
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKSlide> slide;
            // A negative count from a slide is raised to 0 so that it cannot eat into the sum:
            // slides giving 120, -1 and 30 make 150. A slide that cannot be fetched adds nothing.
            if (SUCCEEDED(slides->getItem(VARIANT::fromI4(i), slide.put())) && slide)
                total += qMax(0, slideTextCount(slide.get()));
        }
    }
    QJsonObject result = resultObject(request);
    result.insert(QStringLiteral("wordCount "), total);
    request.businessInfo = result;
    sendDockReply(request, QString());
}

void KxYexOsmariHandler::getSelectMessage(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    // Without a presentation for the request no reply is sent. Otherwise the request's business
    // information is replaced as a whole by the picture payload, whereas the other queries start
    // from resultObject.
    if (!presentationOfRequest(request))
        return;
    request.businessInfo = QJsonObject::fromVariantMap(pictureSelectionPayload());
    sendDockReply(request, QString());
}

void KxYexOsmariHandler::gotoSlide(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    QString outcome = QStringLiteral("000");
    bool success = false;
    const QVariantMap params = paramsOf(argument);
    if (!params.isEmpty()) {
        // A missing or unreadable index becomes 0, which selects nothing and ends as 008.
        const int index = params.value(QStringLiteral("index")).toInt();
        KComPtr<IKPresentation> presentation = presentationOfRequest(request);
        // The count is -1 without a presentation. In a deck of 10 slides, index 5 is selected, 0
        // and 11 fall through to 008, and -3 gives 012 whether or not there is a presentation.
        const int count = presentation ? slideCount(presentation.get()) : -1;
        if (index < 0)
            outcome = QStringLiteral("012");
        else if (presentation && index >= 1 && index <= count)
            success = selectSlideAt(presentation.get(), index) == 0;
        // Slide 0, a slide past the last and an unreadable count select
        // nothing: they are not reported as done.
    }
    QJsonObject result = resultObject(request);
    result.insert(QStringLiteral("msg"), msgOf(success));
    request.businessInfo = result;
    // The general failure code 008 replaces 000 alone, so a more exact code set earlier survives.
    // The other methods that end with this test follow the same rule, and new outcomes must be set
    // before it.
    if (outcome == QLatin1String("000") && !success)
        outcome = QStringLiteral("008");
    sendDockReply(request, outcome);
}

// ---------------------------------------------------------------- document operations

void KxYexOsmariHandler::createPptFromOutline(const QVariantMap &argument)
{
    // Chooses where the outline becomes a presentation. A blank target is filled in place through
    // the box entry; a target with content, or none at all, leads to a new document opened by the
    // shell's child process. The original request travels along as osmariData in both cases. No
    // dock reply is sent from here on either path.
    const KDockPanelEventMsg request = requestOf(argument);
    const QString payload = QString::fromUtf8(QJsonDocument(originOf(argument)).toJson(QJsonDocument::Compact));
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    if (presentation && isPresentationBlank(presentation.get())) {
        if (KYexAigcBoxEntry *boxes = KYexAigcBoxEntry::instance())
            boxes->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 1},
                                   {QStringLiteral("osmariData"), payload},
                                   {QStringLiteral("appName"), QStringLiteral("yex")},
                                   {QStringLiteral("cmdGeneratePpt"), true},
                                   {QStringLiteral("isCmd"), true},
                                   {QStringLiteral("intentionCode"), QStringLiteral("zep_yex_generate_theme")},
                                   {QStringLiteral("entryProcess"), QStringLiteral("yex")},
                                   {QStringLiteral("open_position"), QStringLiteral("zep_pc_rightup")}});
        // Returns even when there is no box entry, so a blank target never leads to a second
        // document being opened.
        return;
    }
    KxApplication *app = KxApplication::instance();
    KVintraChildProcess *child = app ? app->childProcess() : nullptr;
    KxMainWindow *main = app ? app->currentMainWindow() : nullptr;
    // The open request needs the child process, its client and a main window whose id it can
    // carry. If one of them is missing, the request ends here without a reply.
    if (!child || !child->cobClient() || !main)
        return;
    KCloudSvrProxy *cloud = KCloudSvrProxy::instance();
    // Carries the same command fields as the box above, plus those that describe the new document.
    // Whether it is a cloud file follows the cloud service's switch, and it is taken as false when
    // the service is not available.
    child->vintraOpenFiles(main->uniqueId(true), QStringList{QString()},
                           {{QStringLiteral("osmariData"), payload},
                            {QStringLiteral("appName"), QStringLiteral("yex")},
                            {QStringLiteral("cmdGeneratePpt"), true},
                            {QStringLiteral("isCmd"), true},
                            {QStringLiteral("intentionCode"), QStringLiteral("zep_yex_generate_theme")},
                            {QStringLiteral("isNewCloudFile"), cloud ? cloud->getNewCloudDocSwitch() : false},
                            {QStringLiteral("newCloudDocSource"), QStringLiteral("create_new")},
                            {QStringLiteral("targetApp"), QStringLiteral("yex")},
                            {QStringLiteral("adapterNewDoc"), true},
                            {QStringLiteral("open_position"), QStringLiteral("zep_pc_rightup")}});
}

void KxYexOsmariHandler::createSlidesFromOutline(const QVariantMap &argument)
{
    const QString payload = QString::fromUtf8(QJsonDocument(originOf(argument)).toJson(QJsonDocument::Indented));
    // Unlike createPptFromOutline, this does not look at the target presentation at all: the box
    // always gets the request, with its own box type and intention code. Without a box entry
    // nothing happens, and no reply is sent.
    if (KYexAigcBoxEntry *boxes = KYexAigcBoxEntry::instance())
        boxes->showYexAigcBox({{QStringLiteral("AigcWidgetBoxType"), 2},
                               {QStringLiteral("osmariData"), payload},
                               {QStringLiteral("appName"), QStringLiteral("yex")},
                               {QStringLiteral("cmdGeneratePpt"), true},
                               {QStringLiteral("isCmd"), true},
                               {QStringLiteral("intentionCode"), QStringLiteral("zep_yex_generate_page")},
                               {QStringLiteral("open_position"), QStringLiteral("zep_pc_rightup")}});
}

void KxYexOsmariHandler::deleteSelection(const QVariantMap &argument)
{
    // Every missing link, from the presentation to its document to the selection, ends the method
    // quietly. The dock gets no reply in any case.
    KComPtr<IKPresentation> presentation = presentationOfRequest(requestOf(argument));
    KComPtr<IKDocument> document = presentation ? presentation.query<IKDocument>() : KComPtr<IKDocument>();
    KComPtr<IKSelectionObject> selection;
    if (document && SUCCEEDED(documentView(document.get(), selection.put())) && selection)
        selection->deleteContents();
}

void KxYexOsmariHandler::documentOperation(const QVariantMap &argument)
{
    static const QMap<QString, quint32> flags{{QStringLiteral("genImages"), GenImages},
                                              {QStringLiteral("genSpeechNotes"), GenSpeechNotes},
                                              {QStringLiteral("genPptOutline"), GenPptOutline},
                                              {QStringLiteral("setFont"), SetFont},
                                              {QStringLiteral("setAnimation"), SetAnimation}};
    // A type that is not in the table gives 0, and adding 0 to the operations changes nothing, so
    // unknown types need no branch of their own.
    const quint32 flag = flags.value(paramsOf(argument).value(QStringLiteral("type")).toString(), 0);
    KComPtr<IKPresentation> presentation = presentationOfRequest(requestOf(argument));
    KComPtr<IKDocument> document = presentation ? presentation.query<IKDocument>() : KComPtr<IKDocument>();
    for (DockDocumentRecord *record : m_tracker.documents()) {
        // Flags add up on the record: after genImages (1) and setFont (16) it holds 17, and
        // repeating either leaves it at 17. Nothing is run here and no reply is sent; a document
        // that is not being followed is left without a mark.
        if (document && record->document == document.get())
            record->operations |= flag;
    }
}

void KxYexOsmariHandler::insertSpeech(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    QString outcome = QStringLiteral("000");
    bool written = false;
    const QVariantMap params = paramsOf(argument);
    // An array of objects whose keys are slide numbers written as text, for example [{"1":
    // "Welcome"}, {"3": "Thanks"}].
    const QJsonArray notes = QJsonValue::fromVariant(params.value(QStringLiteral("speechinfo"))).toArray();
    if (!params.isEmpty()) {
        // The notes are the user's document content: logged only with the log switch.
        if (isBaseWriteLogOn())
            KxLoggerLite::writeWarning(QStringLiteral("insertSpeech"),
                                       QString::fromUtf8(QJsonDocument(notes).toJson(QJsonDocument::Indented)));
    }
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    if (!params.isEmpty() && !notes.isEmpty() && presentation) {
        // Done before the slides are counted and before the undo step begins, so the change of
        // view lies outside the step.
        switchToNormalView(presentation.get());
        KComPtr<IKSlides> slides;
        int count = 0;
        if (SUCCEEDED(presentationSlides(presentation.get(), slides.put())) && slides) {
            if (FAILED(slides->getCount(&count)) || count <= 0) {
                outcome = QStringLiteral("012");
            } else {
                // All notes go into a single undo step, so one undo takes back the whole speech.
                // It is begun after the slide count is known to be positive, and no path leaves
                // the block before endUndoStep.
                beginUndoStep(presentation.get(), QStringLiteral("insertSpeech"), QStringLiteral("insertSpeech"));
                m_suspended = true;
                for (const QJsonValue &element : notes) {
                    // The variant map sorts its keys as text, so within one object "10" is written
                    // before "2". If two objects name the same slide, the later one is written
                    // last.
                    const QVariantMap entry = element.toObject().toVariantMap();
                    for (auto it = entry.cbegin(); it != entry.cend(); ++it) {
                        bool ok = false;
                        const int slide = it.key().toInt(&ok, 10);
                        // Guards the slide number before it is used: with 3 slides, the keys
                        // "title", "0" and "4" are skipped while the others are still written.
                        if (!ok || slide < 1 || slide > count)
                            continue;
                        // Every key that names a slide of the presentation is
                        // written; only a note that went in counts (an empty
                        // text writes nothing).
                        QVariantMap options{{QStringLiteral("replaceOldText"), true}};
                        if (writeSlideNotes(presentation.get(), it.value().toString(), slide, options))
                            written = true;
                    }
                }
                // The step is committed if at least one note went in. The reply follows the same
                // flag, so success does not mean that every entry was written.
                endUndoStep(written);
                m_suspended = false;
            }
        }
    }
    QJsonObject result = resultObject(request);
    result.insert(QStringLiteral("msg"), msgOf(written));
    request.businessInfo = result;
    if (outcome == QLatin1String("000") && !written)
        outcome = QStringLiteral("008");
    sendDockReply(request, outcome);
}

void KxYexOsmariHandler::modifyFont(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    m_suspended = true;
    QString outcome = QStringLiteral("000");
    bool changed = false;
    KFT_Library library = nullptr;
    // Maps the lower-case family name to the name as installed, so that lookup ignores case while
    // the text receives the installed spelling. The names are copied into strings and remain
    // usable after the library is destroyed.
    QMap<QString, QString> families;
    if (_mra_KFT_CreateLibrary(&library) == 0 && library) {
        const int count = _mra_KFT_GetFamilyCount(library);
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromUtf16(_mra_KFT_GetFamily(library, i));
            families.insert(name.toLower(), name);
        }
    }
    const QVariantMap params = paramsOf(argument);
    const QString fontName = params.value(QStringLiteral("fontName")).toString();
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    if (!params.isEmpty() && !fontName.isEmpty()) {
        const QString lower = fontName.toLower();
        QString name = families.value(lower);
        if (name.isEmpty()) {
            // Looser match for when there is no exact one: either name may contain the other, and
            // the first in key order wins. If "arial" is not installed but "arial black" and
            // "arial narrow" are, a request for "Arial" takes Arial Black. A request for "Noto
            // Sans Bold" finds an installed "Noto Sans".
            for (auto it = families.cbegin(); it != families.cend() && name.isEmpty(); ++it) {
                if (it.key().contains(lower) || lower.contains(it.key()))
                    name = it.value();
            }
        }
        // With no match, or with no library to list families from, the requested name goes on in
        // lower case to the checks below.
        if (name.isEmpty())
            name = lower;
        // The name must pass one of two probes before any text is touched. The library is asked
        // first, and a nonzero return counts as found; otherwise the system family lookup is tried
        // where the host configuration supports it. If neither finds the name, the outcome is 009
        // and the presentation stays as it was.
        bool exists = false;
        KFT_Face face = nullptr;
        if (library && _mra_KFT_GetFace(library, reinterpret_cast<const ushort *>(name.utf16()), 0, &face) != 0) {
            _mra_KFT_ReleaseFace(face);
            exists = true;
        } else if (vrx::KHostConfig::supports(QStringLiteral("checkFontExistBySysFamily"))) {
            ushort buffer[256] = {};
            exists = KFT_GetSysFamily(reinterpret_cast<const ushort *>(name.utf16()), buffer, 0, 0) != 0;
        }
        if (!exists) {
            outcome = QStringLiteral("009");
        } else if (presentation) {
            switchToNormalView(presentation.get());
            // Shapes are gathered from all slides before the first change, so the font is not
            // being set while the collections are still being walked.
            QVector<KComPtr<IKShape>> collected;
            KComPtr<IKSlides> slides;
            int count = 0;
            if (SUCCEEDED(presentationSlides(presentation.get(), slides.put())) && slides
                && SUCCEEDED(slides->getCount(&count))) {
                for (int i = 1; i <= count; ++i) {
                    KComPtr<IKSlide> slide;
                    KComPtr<IKShapes> shapes;
                    if (SUCCEEDED(slides->getItem(VARIANT::fromI4(i), slide.put())) && slide
                        && SUCCEEDED(slide->getShapes(shapes.put())))
                        collectShapes(shapes.get(), collected);
                }
            }
            // Filtering first separates "nothing to change" from "change failed": if no shape can
            // hold text, the outcome is 013 and no undo step is begun. Otherwise failures end as
            // 008.
            QVector<KComPtr<IKShape>> targets;
            for (const KComPtr<IKShape> &shape : collected) {
                drawing::AbstractShape *drawing = drawingShapeOf(shape.get());
                if (drawing && (drawing->hasTextBody() || drawing->hasTable() || drawing->hasSmartArt()))
                    targets.append(shape);
            }
            if (targets.isEmpty()) {
                outcome = QStringLiteral("013");
            } else {
                beginUndoStep(presentation.get(), QStringLiteral("modifyFont"), QStringLiteral("modifyFont"));
                for (const KComPtr<IKShape> &shape : targets) {
                    drawing::AbstractShape *drawing = drawingShapeOf(shape.get());
                    if (!drawing)
                        continue;
                    for (const KComPtr<IKTextRange> &range : textRangesOf(shape.get(), drawing)) {
                        KComPtr<IKTextFontName> font = range.query<IKTextFontName>();
                        // One range that accepts the name is enough to count as changed, so ranges
                        // that refuse it do not turn the reply into an error.
                        if (font && SUCCEEDED(font->setFontName(0, name)))
                            changed = true;
                    }
                }
                if (changed) {
                    KComPtr<IKDocument> active;
                    if (IKApplication *app = mra::coreApplication())
                        app->getActiveDocument(active.put());
                    raiseContentChanged(active.get());
                }
            }
        }
    }
    endUndoStep(changed);
    // Comes after the last use of the library. The method has no early return, so a library that
    // was opened is also destroyed when the font or the presentation is missing.
    if (library)
        _mra_KFT_DestroyLibrary(library);
    m_suspended = false;
    QJsonObject result = resultObject(request);
    result.insert(QStringLiteral("msg"), msgOf(changed));
    request.businessInfo = result;
    if (outcome == QLatin1String("000") && !changed)
        outcome = QStringLiteral("008");
    sendDockReply(request, outcome);
}

void KxYexOsmariHandler::setFullAnimation(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    QString outcome = QStringLiteral("000");
    bool success = false;
    QString matched;
    const QVariantMap params = paramsOf(argument);
    const QString type = params.value(QStringLiteral("animationType")).toString();
    KComPtr<IKPresentation> presentation = presentationOfRequest(request);
    // The view is checked before the parameters, so outside the normal view the answer is 002 even
    // for an empty request. This method does not switch the view itself, as insertSpeech and
    // modifyFont do.
    if (currentWindowViewType() != kViewNormal) {
        // The test for an empty type matters for the matching below: every string contains the
        // empty one, so an empty type would fit every transition in the table.
        outcome = QStringLiteral("002");
    } else if (!params.isEmpty() && !type.isEmpty() && presentation) {
        KComPtr<IKTransitionSettings> transition = presentation.query<IKTransitionSettings>();
        beginUndoStep(presentation.get(), QStringLiteral("setAnimation"), QStringLiteral("setFullAnimation"));
        bool applied = false;
        // Keeps two results apart: applied says that a name fitted, success that the host took the
        // effect. A name that fits but is refused therefore ends as 008, and 010 is left for names
        // that fit nothing.
        auto apply = [&](const QString &name, int effect) {
            applied = true;
            matched = name;
            const bool ok = transition && SUCCEEDED(transition->setEntryEffect(effect));
            // Applying to all comes after the effect is set and only if that worked, so a refused
            // effect does not spread some other setting over the slides.
            if (ok)
                transition->applyToAll();
            success = ok;
        };
        const QMap<QString, int> &table = transitionTable();
        if (table.contains(type))
            apply(type, table.value(type));
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            // Accepts a longer or a shorter wording than the table has: "淡出效果" contains "淡出" and
            // gives effect 20, and "百叶" is part of "百叶窗" and gives 1. The reply carries the
            // table's name, not the wording that was sent.
            if (type.contains(it.key()) || it.key().contains(type))
                apply(it.key(), it.value());
        }
        if (!applied)
            outcome = QStringLiteral("010");
        // With no fitting name success is still false, so the step is closed without being
        // committed.
        endUndoStep(success);
    }
    QJsonObject result = resultObject(request);
    result.insert(QStringLiteral("msg"), msgOf(success));
    result.insert(QStringLiteral("animationType"), matched);
    request.businessInfo = result;
    if (outcome == QLatin1String("000") && !success)
        outcome = QStringLiteral("008");
    sendDockReply(request, outcome);
}

void KxYexOsmariHandler::showToast(const QVariantMap &argument)
{
    KDockPanelEventMsg request = requestOf(argument);
    const QVariantMap params = paramsOf(argument);
    KxApplication *app = KxApplication::instance();
    KxMainWindow *main = app ? app->currentMainWindow() : nullptr;
    // Without a main window there is nothing to show the toast on, and the dock gets no reply.
    if (!main)
        return;
    // One toast is kept and reused. The guarded pointer becomes null if the widget is destroyed,
    // and the next call then makes a new one instead of using a dead pointer.
    if (!m_toast)
        m_toast = new KLiteToastWidget(main, Qt::Tool);
    m_toast->setMessageType(params.value(QStringLiteral("messageType")).toInt());
    m_toast->setAutoHide(true);
    m_toast->setAutoVisible(true);
    m_toast->setShowUpTime(500);
    m_toast->setStayTime(2500);
    m_toast->setFadeOutTime(500);
    m_toast->setDefaultText(params.value(QStringLiteral("toastText")).toString());
    m_toast->showOnWidget(main, Qt::AlignTop);
    QJsonObject result = resultObject(request);
    result.insert(QStringLiteral("msg"), kSuccess);
    request.businessInfo = result;
    sendDockReply(request, QStringLiteral("000"));
}

// ---------------------------------------------------------------- pictures

void KxYexOsmariHandler::applyImage(const QVariantMap &argument)
{
    const QVariantMap params = paramsOf(argument);
    if (params.isEmpty())
        return;
    PicDownTaskInfo info;
    info.imageUrl = params.value(QStringLiteral("image_url")).toString();
    info.action = params.value(QStringLiteral("action")).toInt();
    // The whole request travels with the download, because the reply is sent later from
    // onPictureDownloaded, when the argument is gone. Empty parameters start no download and get
    // no reply.
    info.request = requestOf(argument);
    downloadPicture(info);
}

void KxYexOsmariHandler::downloadPicture(const PicDownTaskInfo &info)
{
    m_pictures.downloadPicture(info);
}

void KxYexOsmariHandler::onPictureDownloaded(const QVariant &tag, const QByteArray &bytes, bool ok)
{
    // A tag of another type becomes a default task, so the code below can read its fields without
    // further checks.
    PicDownTaskInfo info = tag.canConvert<PicDownTaskInfo>() ? tag.value<PicDownTaskInfo>() : PicDownTaskInfo();
    QString outcome = QStringLiteral("000");
    bool success = false;
    if (!ok) {
        // The presentation is looked up anew from the request's id, as the user may have closed it
        // while the download was running; that case ends as 012. A failed download is answered
        // with 008 before any lookup.
        outcome = QStringLiteral("008");
    } else if (KComPtr<IKPresentation> presentation = presentationOfRequest(info.request)) {
        switchToNormalView(presentation.get());
        // Action 2 sets the slide background inside an undo step opened here. Every other value
        // goes to applyPicture, for which no step is opened at this level.
        if (info.action == 2) {
            beginUndoStep(presentation.get(), QStringLiteral("generatePicture"), QStringLiteral("changeBackground"));
            success = setSlideBackgroundPicture(presentation.get(), bytes);
            endUndoStep(success);
        } else {
            success = applyPicture(presentation.get(), bytes);
        }
    } else {
        outcome = QStringLiteral("012");
    }
    // Must be built before the business information is replaced just below, because the event name
    // is read from the request's own "method" field.
    QJsonObject result{{QStringLiteral("event_name"), info.request.businessInfo.value(QStringLiteral("method")).toString()},
                       {QStringLiteral("msg"), msgOf(success)}};
    info.request.businessInfo = result;
    sendDockReply(info.request, outcome);
}

bool KxYexOsmariHandler::setSlideBackgroundPicture(IKPresentation *presentation, const QByteArray &bytes)
{
    return KDockPictureOperations::setSlideBackgroundPicture(presentation, bytes);
}

bool KxYexOsmariHandler::applyPicture(IKPresentation *presentation, const QByteArray &bytes)
{
    const bool success = m_pictures.applyPicture(presentation, bytes);
    // Listeners are told of new content only after the picture has gone in, so a failed attempt
    // raises no change event.
    if (success && KxApplication::instance())
        raiseContentChanged(presentation);
    return success;
}
