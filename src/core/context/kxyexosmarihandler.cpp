#include "core/context/kxyexosmarihandler.h"

#include "core/context/kcurrentfileinfobuilder.h"
#include "hoxel/kxmainwindow.h"
#include "hoxel/kxpanelist.h"
#include "mra/kcomptr.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "support/config/kyexdockpanelstate.h"
#include "transport/shared/kyexhostqueries.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexpictures.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "yexcore/abstractshape.h"
#include "yexcore/drawingpicture.h"

#include <QJsonDocument>
#include <QMetaMethod>

namespace {
const QString kComponent = QStringLiteral("yex");
const QString kSelectionSource = QStringLiteral("mraWindowSelectionChange");

KComPtr<IKDocument> documentOfObject(IUnknown *object)
{
    KComPtr<IKDocument> document;
    if (object)
        object->QueryInterface(mra_iidof<IKDocument>(), document.putVoid());
    return document;
}

uint32_t coreKindOf(IUnknown *object)
{
    KComPtr<IKCoreObject> core;
    uint32_t kind = 0;
    if (object && SUCCEEDED(object->QueryInterface(mra_iidof<IKCoreObject>(), core.putVoid())) && core)
        core->getCoreObjectKind(&kind);
    return kind;
}

// The view kind of the document's window; -1 without the window's view side.
int viewKindOf(IKDocument *document)
{
    KComPtr<IKDocumentWindow> window = firstWindowOf(document);
    KComPtr<IKWindowViewKind> side = window ? window.query<IKWindowViewKind>() : KComPtr<IKWindowViewKind>();
    int kind = 0;
    if (!side || FAILED(side->getViewKind(&kind)))
        return -1;
    return kind;
}

// The document of a selection object (its view, the view's window, its presentation).
KComPtr<IKDocument> documentOfSelection(IUnknown *sender)
{
    KComPtr<IKSelectionObject> selection;
    KComPtr<IKView> view;
    if (!sender || FAILED(sender->QueryInterface(mra_iidof<IKSelectionObject>(), selection.putVoid())) || !selection
        || FAILED(selection->getView(view.put())) || !view)
        return {};
    KComPtr<IKCoreView> core = view.query<IKCoreView>();
    KComPtr<IUnknown> windowObject;
    if (!core || FAILED(core->getWindowObject(windowObject.put())) || !windowObject)
        return {};
    KComPtr<IKDocumentWindow> window = windowObject.query<IKDocumentWindow>();
    KComPtr<IKPresentation> presentation;
    if (!window || FAILED(window->getPresentation(presentation.put())) || !presentation)
        return {};
    return presentation.query<IKDocument>();
}

QVariantMap emptySelection()
{
    return {{QStringLiteral("method"), QStringLiteral("sigSelectionChanged")},
            {QStringLiteral("selectionContent"), QString()},
            {QStringLiteral("selectionLen"), 0}};
}

QVariantMap noteStatus(int index)
{
    return {{QStringLiteral("method"), QStringLiteral("updateNoteStatus")}, {QStringLiteral("index "), index}};
}
} // namespace

KxYexOsmariHandler::KxYexOsmariHandler()
    : m_tracker(*this, this)
    , m_pictures(m_undoStep, [this](const QVariant &tag, const QByteArray &bytes, bool ok) {
        onPictureDownloaded(tag, bytes, ok);
    })
{
    qRegisterMetaType<PicDownTaskInfo>("PicDownTaskInfo");
    IKApplication *app = hostCoreApplication();
    KComPtr<IKCoreObject> core;
    if (app && SUCCEEDED(app->QueryInterface(mra_iidof<IKCoreObject>(), core.putVoid())) && core
        && registerToCoreObject(core.get()))
        m_coreNotify = core.get();
}

KxYexOsmariHandler::~KxYexOsmariHandler()
{
    m_tracker.detachAll();
    unregisterFromAll();
    m_tracker.releaseWindowObject();
    delete m_toast.data();
    m_undoStep.reset();
    m_pictures.reset();
}

const QStringList &KxYexOsmariHandler::dockMethodNames()
{
    static const QStringList names{
        QStringLiteral("getWordCount"),     QStringLiteral("applyImage"),
        QStringLiteral("setFullAnimation"), QStringLiteral("modifyFont"),
        QStringLiteral("insertSpeech"),     QStringLiteral("createPptFromOutline"),
        QStringLiteral("createSlidesFromOutline"), QStringLiteral("documentOperation"),
        QStringLiteral("getDocWordCount"),  QStringLiteral("getSlideNumber"),
        QStringLiteral("gotoSlide"),        QStringLiteral("getCurrentSlide"),
        QStringLiteral("showToast"),        QStringLiteral("getSelectMessage"),
        QStringLiteral("deleteSelection")};
    return names;
}

KLiteToastWidget *KxYexOsmariHandler::toast() const
{
    return m_toast.data();
}

// ---------------------------------------------------------------- dispatch

void KxYexOsmariHandler::invokeDockMethod(const QJsonObject &message)
{
    const KDockPanelEventMsg event = KDockPanelEventMsg::fromJson(message);
    QString method;
    QVariantMap argument;
    if (!event.businessInfo.isEmpty()) {
        method = event.businessInfo.value(QStringLiteral("method")).toString();
        if (method.isEmpty())
            return;
        argument = event.businessInfo.toVariantMap();
    } else {
        method = event.eventName;
    }
    argument.insert(QStringLiteral("originData"), QVariant(message));
    // Only the dock methods are callable by the dock's names.
    if (!dockMethodNames().contains(method))
        return;
    const QByteArray signature = QMetaObject::normalizedSignature((method + QStringLiteral("(QVariantMap)")).toLatin1().constData());
    if (metaObject()->indexOfMethod(signature.constData()) < 0)
        return;
    QMetaObject::invokeMethod(this, method.toLatin1().constData(), Qt::DirectConnection,
                              Q_ARG(const QVariantMap &, argument));
}

KDockPanelEventMsg KxYexOsmariHandler::requestOf(const QVariantMap &argument)
{
    const QVariant origin = argument.value(QStringLiteral("originData"));
    const QJsonObject json =
        origin.canConvert<QJsonObject>() ? origin.toJsonObject() : QJsonObject::fromVariantMap(origin.toMap());
    return KDockPanelEventMsg::fromJson(json);
}

QJsonObject KxYexOsmariHandler::resultObject(const KDockPanelEventMsg &request)
{
    return {{QStringLiteral("event_name"), request.businessInfo.value(QStringLiteral("method")).toString()}};
}

QString KxYexOsmariHandler::makeReplyCode(const KDockPanelEventMsg &event, const QString &outcome)
{
    const KCurrentFileInfo &info = event.basicInfo;
    const QString first = !info.localDocId.isEmpty()    ? QStringLiteral("001")
                          : !info.cloudFileId.isEmpty() ? QStringLiteral("002")
                                                        : QStringLiteral("000");
    const QString third = !outcome.isEmpty() && outcome != QLatin1String("000")
                              ? outcome
                              : (info.isAllowModify ? QStringLiteral("000") : QStringLiteral("001"));
    return first + QStringLiteral("004") + third;
}

void KxYexOsmariHandler::sendDockReply(const KDockPanelEventMsg &event, const QString &outcome)
{
    KDockPanelReplyMsg reply;
    reply.code = makeReplyCode(event, outcome);
    reply.taskId = event.taskId;
    reply.msgFinished = true;
    reply.basicInfo = event.basicInfo;
    reply.businessInfo = event.businessInfo;
    sendToDock(reply.toJson(), event.basicInfo);
}

void KxYexOsmariHandler::sendDockEvent(const QVariantMap &payload)
{
    KDockPanelEventMsg event;
    event.stream = false;
    event.msgFinished = true;
    event.taskId = newUuidKey();
    event.eventName = payload.value(QStringLiteral("method")).toString();
    KComPtr<IKDocument> active = findDocumentById(activeWindowIdText());
    event.basicInfo = active ? makeCurrentFileInfo(active.get(), kComponent) : KCurrentFileInfo();
    event.businessInfo = QJsonObject::fromVariantMap(payload);
    sendToDock(event.toJson(), event.basicInfo);
}

void KxYexOsmariHandler::sendToDock(const QJsonObject &message, const KCurrentFileInfo &info)
{
    KxApplication *app = KxApplication::instance();
    KVintraChildProcess *child = app ? app->childProcess() : nullptr;
    if (!child)
        return;
    child->sendOsMariDockPanelMsg(message, kComponent, findMainWindowOfFileInfo(info));
}

// ---------------------------------------------------------------- documents

void KxYexOsmariHandler::connectDocumentEvents(const QString &subwindowId)
{
    KComPtr<IKDocument> document = findDocumentById(subwindowId);
    if (!document || m_tracker.recordOf(document.get()))
        return;
    m_suspended = false;
    m_tracker.attachDocument(document.get());
}

// ---------------------------------------------------------------- notifications

int KxYexOsmariHandler::OnFilterNotify(mraNotify *notify)
{
    if (m_suspended || !notify || !notify->source || !isDockPanelShown())
        return 1;
    IKCoreObject *sender = notify->source;
    switch (notify->type) {
    case kNotifyDocumentChanged:
        if (KComPtr<IKDocument> document = documentOfObject(sender))
            emit sigDocumentModified(document.get());
        break;
    case kNotifySaved:
        if (documentOfObject(sender))
            sendDockEvent({{QStringLiteral("method"), QStringLiteral("presentationAfterSave")}});
        break;
    case kNotifyClosing: {
        if (m_coreNotify && static_cast<IUnknown *>(sender) == static_cast<IUnknown *>(m_coreNotify)) {
            unregisterFromCoreObject(m_coreNotify);
            m_coreNotify = nullptr;
        }
        KComPtr<IKDocument> document = documentOfObject(sender);
        while (DockDocumentRecord *record = m_tracker.recordOf(document.get())) {
            emit sigDocumentModified(document.get());
            m_tracker.detachDocument(record);
        }
        break;
    }
    case kNotifySelectionChanged:
        if (KComPtr<IKDocument> document = documentOfObject(sender))
            selectionChanged(document.get());
        break;
    case kNotifyNotesChanged:
        if (coreKindOf(sender) == kCoreKindNotesObject)
            notesObjectChanged(sender);
        break;
    case kNotifyObjectEvent:
        if (coreKindOf(sender) == kCoreKindSelection)
            selectionObjectChanged(sender, true);
        break;
    case kNotifyCloudFileId:
        cloudFileIdKnown(reinterpret_cast<IUnknown *>(notify->param));
        break;
    case kNotifyNotesSlideChanged:
    case kNotifyNotesPaneChanged:
        if (KComPtr<IKDocument> document = documentOfObject(sender))
            pushNoteStatus(m_tracker.recordOf(document.get()), 0);
        break;
    case kNotifySelectionObjectChanged:
        if (coreKindOf(sender) == kCoreKindSelection)
            selectionObjectChanged(sender, false);
        break;
    default:
        break;
    }
    return 1;
}

HRESULT KxYexOsmariHandler::onPresentationEvent(IUnknown *sender, int kind)
{
    if (m_suspended || kind != 2)
        return S_OK;
    KComPtr<IKDocument> document = documentOfObject(sender);
    pushNoteStatus(m_tracker.recordOf(document.get()), 0);
    return S_OK;
}

void KxYexOsmariHandler::pushNoteStatus(DockDocumentRecord *record, int index)
{
    if (record && (record->operations & GenSpeechNotes))
        sendDockEvent(noteStatus(index));
}

void KxYexOsmariHandler::selectionChanged(IKDocument *document)
{
    if (m_notifyModifiedArmed) {
        m_notifyModifiedArmed = false;
        emit sigDocumentModified(document);
    }
    DockDocumentRecord *record = m_tracker.recordOf(document);
    if (!record)
        return;
    QVariantMap payload = selectionPayload(document);
    const int length = payload.value(QStringLiteral("selectionLen")).toInt();
    if (length != 0) {
        const QString text = payload.value(QStringLiteral("selectionContent")).toString();
        if (length == record->lastSelectionLength && text == record->lastSelectionText)
            return;
        payload.insert(QStringLiteral("source"), kSelectionSource);
        sendDockEvent(payload);
        record->lastSelectionLength = length;
        record->lastSelectionText = text;
    }
    if (selectedDrawingShape() || selectedPictureShape()) {
        record->operations |= GenImages;
        if (selectedDrawingShape())
            sendDockEvent(pictureSelectionPayload());
    }
    if (viewKindOf(document) == 2)
        pushNoteStatus(record, 0);
}

void KxYexOsmariHandler::selectionObjectChanged(IUnknown *selection, bool pictureToo)
{
    KComPtr<IKDocument> document = documentOfSelection(selection);
    DockDocumentRecord *record = m_tracker.recordOf(document.get());
    if (!record)
        return;
    if (!pictureToo) {
        QVariantMap payload = selectionPayload(document.get());
        const int length = payload.value(QStringLiteral("selectionLen")).toInt();
        const QString text = payload.value(QStringLiteral("selectionContent")).toString();
        if (length != record->lastSelectionLength || text != record->lastSelectionText) {
            payload.insert(QStringLiteral("source"), kSelectionSource);
            sendDockEvent(payload);
            record->lastSelectionLength = length;
            record->lastSelectionText = text;
        }
        return;
    }
    if (selectedDrawingShape() || selectedPictureShape()) {
        record->operations |= GenImages;
        sendDockEvent(pictureSelectionPayload());
    } else if (record->operations & GenImages) {
        sendDockEvent(pictureSelectionPayload());
    }
    if (record->lastSelectionLength != 0) {
        QVariantMap payload = emptySelection();
        payload.insert(QStringLiteral("source"), kSelectionSource);
        sendDockEvent(payload);
        record->lastSelectionLength = 0;
        record->lastSelectionText.clear();
    }
}

void KxYexOsmariHandler::notesObjectChanged(IUnknown *object)
{
    KComPtr<IKNotesObject> notes;
    KComPtr<IKDocument> document;
    if (FAILED(object->QueryInterface(mra_iidof<IKNotesObject>(), notes.putVoid())) || !notes
        || FAILED(notes->getDocument(document.put())) || !document)
        return;
    DockDocumentRecord *record = m_tracker.recordOf(document.get());
    if (!record || !(record->operations & GenSpeechNotes))
        return;
    int index = -1;
    notes->getSlideIndex(&index);
    if (index != -1)
        sendDockEvent(noteStatus(index));
}

void KxYexOsmariHandler::cloudFileIdKnown(IUnknown *documentObject)
{
    KComPtr<IKDocument> document = documentOfObject(documentObject);
    DockDocumentRecord *record = m_tracker.recordOf(document.get());
    if (!record || record->cloudIdSent)
        return;
    const KCurrentFileInfo info = makeCurrentFileInfo(document.get(), kComponent);
    if (info.cloudFileId.isEmpty())
        return;
    KDockPanelEventMsg event;
    event.taskId = newUuidKey();
    event.eventName = QStringLiteral("NAVIMO_SYNC_CLOUD_FILEID");
    event.basicInfo = info;
    sendToDock(event.toJson(), info);
    record->cloudIdSent = true;
}

QVariantMap KxYexOsmariHandler::selectionPayload(IKDocument *document) const
{
    const int kind = viewKindOf(document);
    if (kind < 0)
        return {};
    if (kind != 1 && kind != 2)
        return emptySelection();
    KxApplication *app = KxApplication::instance();
    if (KxMainWindow *main = app ? app->currentMainWindow() : nullptr) {
        const KxPaneList *panes = KxPaneList::of(main);
        const KxPane *pane = panes ? panes->firstPaneOfKind(1) : nullptr;
        if (pane && pane->view && kxviews::isEditing(pane->view))
            return emptySelection();
    }
    KComPtr<IKSelectionObject> view;
    if (FAILED(documentView(document, view.put())) || !view)
        return {};
    KComPtr<IKDocumentWindow> window = firstWindowOf(document);
    KComPtr<IKDocumentWindowEx> windowEx = window ? window.query<IKDocumentWindowEx>() : KComPtr<IKDocumentWindowEx>();
    KComPtr<IKSelection> selection;
    KComPtr<IKTextRange> range;
    if (!windowEx || FAILED(windowEx->getSelection(selection.put())) || !selection
        || FAILED(selection->getTextRange(range.put())) || !range)
        return emptySelection();
    KComPtr<IKShapeRangeEx> shapes;
    if (SUCCEEDED(selection->getShapeRange(shapes.put())) && shapes) {
        KComPtr<IKShape> first = kyexselection::rangeItem(shapes.get(), 1);
        drawing::AbstractShape *drawingShape = first ? drawingShapeOf(first.get()) : nullptr;
        if (drawingShape && !drawingShape->hasTextBody())
            return emptySelection();
    }
    BSTR text;
    range->getText(&text);
    text.replace(QChar(0x000B), QChar(0x000D));
    int start = 0;
    int length = 0;
    if (KComPtr<IKTextRangeEx> ex = range.query<IKTextRangeEx>())
        ex->getStart(&start);
    range->getLength(&length);
    if (!text.isEmpty() && (text.endsWith(QChar('\r')) || text.endsWith(QChar('\n')))) {
        text.chop(1);
        --length;
    }
    return {{QStringLiteral("method"), QStringLiteral("sigSelectionChanged")},
            {QStringLiteral("selectionContent"), text},
            {QStringLiteral("selectionLen"), length},
            {QStringLiteral("selectionStart"), start}};
}

QVariantMap KxYexOsmariHandler::pictureSelectionPayload() const
{
    int status = 0;
    drawing::AbstractShape *shape = selectedDrawingShape();
    if (shape) {
        status = 1;
    } else if (KComPtr<IKDrawingShape> picture = selectedPictureShape()) {
        shape = picture->drawingShape();
        status = 2;
    }
    if (!shape)
        return {{QStringLiteral("method"), QStringLiteral("selectedPicChange")}, {QStringLiteral("status"), 0}};
    QSize size;
    const drawing::FrameRect frame = shape->frameTwips();
    if (frame.width() > 0 && frame.height() > 0)
        size = QSize(int(frame.width() / 15.0), int(frame.height() / 15.0));
    else
        size = blipOriginalSize(shape->pictureBlip());
    return {{QStringLiteral("method"), QStringLiteral("selectedPicChange")},
            {QStringLiteral("status"), status},
            {QStringLiteral("size"),
             QVariantMap{{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}}}};
}

// ---------------------------------------------------------------- undo steps

void KxYexOsmariHandler::beginUndoStep(IKPresentation *presentation, const QString &text, const QString &identifier)
{
    m_undoStep.begin(presentation, text, identifier);
}

void KxYexOsmariHandler::endUndoStep(bool commit)
{
    m_undoStep.end(commit);
}
