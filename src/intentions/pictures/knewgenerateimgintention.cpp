/*
 * Serves the picture page on two paths: callFunction runs a listed slot and hands back its value,
 * while receiveNotifyEvent opens the viewer or passes the message on to a listed slot that acts
 * through signals, toasts or picture operations. Host notifications enter at OnFilterNotify and
 * lead to buildShapeInfo, which the page's own size requests use too. These paths share the
 * picture mode and the last size seen, which decides whether a message goes out. Picture bytes are
 * handled by static helpers of KGenerateImgIntention, and their outcome is told here as a toast.
 */
#include "intentions/pictures/knewgenerateimgintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "intentions/pictures/kgenerateimgintention.h"
#include "intentions/pictures/kpicturesave.h"
#include "intentions/pictures/kpictureviewerrequests.h"
#include "mralite/kaccountsdk.h"
#include "mralite/kcoreapplication.h"
#include "mralite/klitewidgets.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexhostqueries.h"
#include "support/slides/kyexpictures.h"
#include "support/config/kyexremoteconfig.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/shared/kyexidentifiers.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/shared/kyexhostdocument.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexdockapi.h"
#include "yexcore/kyexselectionapi.h"

#include <QMutex>
#include <QMutexLocker>

#include <functional>
#include <utility>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>

namespace {
// The item takes effect by being constructed during static initialization; nothing else in the
// file refers to it.
const KIntentionFactoryItem<KNewGenerateImgIntention>
    s_newGenerateImgItem(u"KNewGenerateImgIntention", u"kwebaigenerateimage_yex_ai_generate_img_intention");

// Only the presence of a "data" text is tested, not whether it decodes to a picture, so the steps
// after it still have to cope with bytes that are none.
bool hasPicture(const QVariantMap &params)
{
    return !params.isEmpty() && !params.value(QStringLiteral("data")).toString().isEmpty();
}

// The object elements of a remote array as compact JSON text ("[]" without one).
QString remoteObjectListText(qint64 project, const QString &key)
{
    QJsonArray list;
    const RemoteConfigValuePtr item = remoteConfigItem(project, key);
    if (isRemoteArray(item)) {
        // Null elements and those of another kind are dropped, so a remote [{"a":1}, 5, {"b":2}]
        // comes out as [{"a":1},{"b":2}].
        for (const RemoteConfigValuePtr &element : item->elements) {
            if (element && element->kind == RemoteConfigValue::Object)
                list.append(QJsonObject::fromVariantMap(configValueToJsonValue(element).toObject().toVariantMap()));
        }
    }
    // The compact form matters to the callers: an empty array is then exactly "[]", the text they
    // give KeptConfigText as the empty answer. Indented output would contain line breaks, would
    // not match, and the empty answer would be kept.
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString remotePlaceholder()
{
    const RemoteConfigValuePtr item = remoteConfigItem(62014, QStringLiteral("prompt_placeholder"));
    // The test for members has to come before first(), which needs a container that is not empty.
    if (!item || item->kind != RemoteConfigValue::Object || item->members.isEmpty())
        return QString();
    const RemoteConfigValuePtr first = item->members.first(); // the lowest key
    if (!first)
        return QString();
    return configValueToJsonValue(first).toVariant().toString();
}
} // namespace

KNewGenerateImgIntention::KNewGenerateImgIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : IIntention(intentionCode, navimo, parent)
    , m_viewer(std::make_unique<KPictureViewerRequests>(QStringLiteral("KNewGenerateImgIntention::receiveNotifyEvent")))
{
    m_billingKey = QStringLiteral("zep_yex_generate_picture");
    // The window hears the selection object's events, the document its
    // selection changes; without the window neither is listened to.
    if (KComPtr<IKCoreObject> window = windowCoreObject()) {
        // Each object is remembered only when its registration succeeded, so the destructor takes
        // off just the filters that were really added.
        if (SUCCEEDED(window->registerNotifyFilter(this)))
            m_windowListened = window;
        KComPtr<IKCoreObject> document = documentCoreObject();
        // The pointer comparison keeps this filter from being registered twice on one object,
        // should document and window be the same.
        if (document && document.get() != window.get() && SUCCEEDED(document->registerNotifyFilter(this)))
            m_documentListened = document;
    }
    // qobject_cast gives null for a missing application object or one of another class; the
    // account signal is then simply not connected.
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    if (KAccountSDK *sdk = app ? app->getAccountSDK() : nullptr)
        connect(sdk, &KAccountSDK::currentAccountChanged, this, &KNewGenerateImgIntention::onCurrentAccountChanged);
}

KNewGenerateImgIntention::~KNewGenerateImgIntention()
{
    // The kept pointers are used rather than a new lookup, because the window or document found
    // now could be another one than at registration, or none.
    if (m_windowListened)
        m_windowListened->removeNotifyFilter(this);
    if (m_documentListened)
        m_documentListened->removeNotifyFilter(this);
    // Only the intention's own folder goes: the generation folder is shared
    // with the other features of the add-on.
    KGenerateImgIntention::removePictureTempDir(intentionId());
}

// Can be null: m_toast is a QPointer that starts out empty and clears itself when the widget is
// deleted.
KLiteToastWidget *KNewGenerateImgIntention::toast() const
{
    return m_toast;
}

// Derived from intentionId(), the same key the destructor passes to removePictureTempDir.
QString KNewGenerateImgIntention::ownTempDir() const
{
    return KGenerateImgIntention::pictureTempDir(intentionId());
}

// onCurrentAccountChanged is a public slot too but stands in neither list: it is driven by the
// account signal, not by the page.
const QStringList &KNewGenerateImgIntention::messageMethods()
{
    static const QStringList methods = {QStringLiteral("requestShapeInfo"), QStringLiteral("insertPicture"),
                                        QStringLiteral("downloadPicture"),  QStringLiteral("copyPicture"),
                                        QStringLiteral("requestCSource"),   QStringLiteral("showToast")};
    return methods;
}

// Each name needs a slot that takes one QVariantMap and returns a QVariant, because callFunction
// looks it up by that signature and reads the result as that type. requestShapeInfo returns a
// QVariantMap and would not fit here.
const QStringList &KNewGenerateImgIntention::valueMethods()
{
    static const QStringList methods = {
        QStringLiteral("getImageStyleList"),   QStringLiteral("getRatioList"),
        QStringLiteral("getDocumentInfo"),     QStringLiteral("getGenerateRelativeInfo"),
        QStringLiteral("getCurrentImageInfo"), QStringLiteral("readPresetData"),
        QStringLiteral("getPromptPlaceHolder")};
    return methods;
}

// The same text as m_billingKey in the constructor, but a literal of its own, so a change to one
// does not reach the other.
const char *KNewGenerateImgIntention::defaultFunctionCode()
{
    return "zep_yex_generate_picture";
}

KComPtr<IKCoreObject> KNewGenerateImgIntention::documentCoreObject() const
{
    return m_document ? KComPtr<IKDocument>(m_document).query<IKCoreObject>() : KComPtr<IKCoreObject>();
}

// Depends on presentation(), so it is null without a transaction controller or when the host gives
// no window. The constructor then registers no filter at all, not even on the document.
KComPtr<IKCoreObject> KNewGenerateImgIntention::windowCoreObject() const
{
    KComPtr<IKDocumentWindow> window;
    if (!presentation() || FAILED(presentationWindow(presentation(), window.put())) || !window)
        return {};
    return window.query<IKCoreObject>();
}

// Compares views, not selection objects: the sender's view must be the very view of this
// presentation's window. A selection in another window gives false, and so does each lookup that
// fails.
bool KNewGenerateImgIntention::isOwnWindowSelection(IKCoreObject *sender) const
{
    uint32_t kind = 0;
    if (!sender || FAILED(sender->getCoreObjectKind(&kind)) || kind != kCoreKindSelection)
        return false;
    KComPtr<IKSelectionObject> selection = KComPtr<IKCoreObject>(sender).query<IKSelectionObject>();
    KComPtr<IKView> senderView;
    if (!selection || FAILED(selection->getView(senderView.put())) || !senderView)
        return false;
    KComPtr<IKDocumentWindow> window;
    KComPtr<IKView> ownView;
    if (!presentation() || FAILED(presentationWindow(presentation(), window.put())) || !window
        || FAILED(window->getView(ownView.put())))
        return false;
    return ownView && ownView.get() == senderView.get();
}

IKPresentation *KNewGenerateImgIntention::presentation() const
{
    return m_transaction ? m_transaction->host() : nullptr;
}

// ---- entry points

QVariant KNewGenerateImgIntention::callFunction(const QString &, const QVariantMap &call)
{
    // The slot is chosen by "method" inside the call; the name argument is not used.
    const QString name = call.value(QStringLiteral("method")).toString();
    // A call without a method name is answered with an empty text, an unlisted one with an invalid
    // QVariant, so the two cases can be told apart.
    if (name.isEmpty())
        return QVariant(QString());
    if (!valueMethods().contains(name))
        return QVariant();
    // indexOfSlot compares normalized signatures, in which a const reference is written as the
    // plain type: "getRatioList" is looked up as "getRatioList(QVariantMap)". Writing "const
    // QVariantMap &" here would find nothing.
    const int index = metaObject()->indexOfSlot((name + QStringLiteral("(QVariantMap)")).toLatin1().constData());
    if (index < 0)
        return QVariant();
    QVariant result;
    // The direct connection runs the slot before invoke returns, so result is filled by then. The
    // whole call is passed on, since some slots repeat its "method" in their answer.
    metaObject()->method(index).invoke(this, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                       Q_ARG(QVariantMap, call));
    return result;
}

// Clicks take the same route as page notifications, so a click named "open_image_viewer" opens the
// viewer too.
bool KNewGenerateImgIntention::handleEntryPanelClick(const QString &clickName, const QVariantMap &event)
{
    return receiveNotifyEvent(clickName, event);
}

bool KNewGenerateImgIntention::receiveNotifyEvent(const QString &event, const QVariantMap &data)
{
    // This is the one event name that counts. For the others only data is handed on, together with
    // the list of permitted methods.
    if (event == QLatin1String("open_image_viewer")) {
        m_viewer->open(data, m_navimo);
        return true;
    }
    return invokeMessageMethod(this, data, messageMethods());
}

// ---- shape information

QVariantMap KNewGenerateImgIntention::pageMessage(const QVariantMap &message)
{
    return {{QStringLiteral("ai_func_key"), QStringLiteral("yex_ai_generate_img")},
            {QStringLiteral("plugin_name"), QStringLiteral("kwebaigenerateimage")},
            {QStringLiteral("custom_params"), message}};
}

// Besides returning the message it may send it, and it updates the remembered size.
// requestShapeInfo, getCurrentImageInfo and OnFilterNotify share that memory, so a size one of
// them has already sent is not sent again for another.
QVariantMap KNewGenerateImgIntention::buildShapeInfo(const QVariantMap &call)
{
    const QString method = call.value(QStringLiteral("method")).toString();
    if (!m_navimo)
        return QVariantMap();
    const QSize slide = slideSizeInPixels(presentation());
    // "type" is 1 here and 0 in buildBackgroundInfo, which distinguishes the two answers. The
    // slide's size is included even when nothing is selected.
    QVariantMap params{{QStringLiteral("type"), 1},
                       {QStringLiteral("slideHeight"), slide.height()},
                       {QStringLiteral("slideWidth"), slide.width()}};
    int width = 0;
    int height = 0;
    if (drawing::AbstractShape *shape = selectedDrawingShape()) {
        const QSize size = KGenerateImgIntention::drawingShapeSize(shape);
        width = size.width();
        height = size.height();
        params.insert(QStringLiteral("width"), width);
        params.insert(QStringLiteral("height"), height);
    } else if (KComPtr<IKDrawingShape> picture = selectedPictureShape()) {
        // The first selected item says whether the picture fills the shape.
        KComPtr<IKSelectedShapes> shapes;
        selectionObject(shapes.put());
        KComPtr<IKInternalShape> first;
        // Kind 0 is also the fallback: an empty selection, an item without internal info or a kind
        // that cannot be read all give "fill". Another kind gives an empty text.
        int kind = 0;
        if (shapes && SUCCEEDED(shapes->getItem(1, first.put())) && first) {
            KComPtr<IKInternalShapeInfo> info = first.query<IKInternalShapeInfo>();
            if (!info || FAILED(info->getInternalKind(&kind)))
                kind = 0;
        }
        params.insert(QStringLiteral("replaceType"), kind == 0 ? QStringLiteral("fill") : QString());
        width = KGenerateImgIntention::drawingShapeSize(picture->drawingShape()).width();
    }
    const QVariantMap message{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    // The first run sends in any case. After that, a drawing shape going from 400x300 to 400x200
    // causes a message, while a further event at 400x200 does not. With nothing selected the size
    // counts as 0x0, which is sent once as well.
    if (!m_shapeSizeKnown || width != m_lastShapeWidth || height != m_lastShapeHeight) {
        // The size is stored before the signal goes out, so a receiver that leads straight back
        // into this method finds it known and causes no second message.
        m_shapeSizeKnown = true;
        m_lastShapeWidth = width;
        m_lastShapeHeight = height;
        emit sigSendMsg(pageMessage(message));
    }
    // Returned whether or not it was sent, as getCurrentImageInfo needs the contents for its
    // answer in both cases.
    return message;
}

// Unlike buildShapeInfo it sends nothing and leaves the remembered size alone; width and height
// are those of the slide.
QVariantMap KNewGenerateImgIntention::buildBackgroundInfo(const QVariantMap &call) const
{
    const QSize slide = slideSizeInPixels(presentation());
    return {{QStringLiteral("method"), call.value(QStringLiteral("method")).toString()},
            {QStringLiteral("params"), QVariantMap{{QStringLiteral("width"), slide.width()},
                                                   {QStringLiteral("height"), slide.height()},
                                                   {QStringLiteral("type"), 0}}}};
}

QVariantMap KNewGenerateImgIntention::requestShapeInfo(const QVariantMap &call)
{
    const QVariantMap params = call.value(QStringLiteral("params")).toMap();
    // Empty params leave the mode as an earlier request set it. Otherwise an "entry" containing
    // "background" switches picture mode off, and another or missing entry switches it on.
    // OnFilterNotify reads the mode later.
    if (!params.isEmpty())
        m_pictureMode = !params.value(QStringLiteral("entry")).toString().contains(QLatin1String("background"));
    return m_pictureMode ? buildShapeInfo(call) : buildBackgroundInfo(call);
}

QVariant KNewGenerateImgIntention::getCurrentImageInfo(const QVariantMap &call)
{
    // For a new size this also emits the message, so the page can get the same contents twice: as
    // a signal and as this answer.
    const QVariantMap message = buildShapeInfo(call);
    return QVariantMap{{QStringLiteral("ai_func_key"), QStringLiteral("yex_ai_generate_img")},
                       {QStringLiteral("plugin_name"), QStringLiteral("kwebaigenerateimage")},
                       {QStringLiteral("method"), message.value(QStringLiteral("method"))},
                       {QStringLiteral("custom_params"), message}};
}

// Returns 1 on every path, whether or not the notification was used.
int KNewGenerateImgIntention::OnFilterNotify(mraNotify *notify)
{
    if (!notify || !notify->source || !m_navimo)
        return 1;
    const KComPtr<IKCoreObject> core = documentCoreObject();
    // No page call stands behind a notification, so one is made up: buildShapeInfo copies its
    // "method", and the page receives the message under the name getCurrentImageInfo.
    const QVariantMap call{{QStringLiteral("method"), QStringLiteral("getCurrentImageInfo")}};
    if (notify->type == kNotifySelectionChanged) {
        // Only a selected drawing shape leads on from here; a cleared selection or a selected
        // picture sends nothing by this branch.
        if (core && notify->source == core.get() && selectedDrawingShape())
            buildShapeInfo(call);
    } else if (notify->type == kNotifyObjectEvent && m_pictureMode) {
        // Object events may come from other senders, so the sender is checked before the selection
        // is measured.
        if (isOwnWindowSelection(notify->source))
            buildShapeInfo(call);
    }
    return 1;
}

// ---- document, configuration and page texts

namespace {
// A configuration text kept for the process once it has been read with a
// value: a read before the remote configuration has arrived gives the empty
// answer, which is not kept, so a later call reads again.
class KeptConfigText
{
public:
    // empty must be exactly what read returns when there is no value, otherwise that answer would
    // be kept for good.
    KeptConfigText(std::function<QString()> read, QString empty)
        : m_read(std::move(read))
        , m_empty(std::move(empty))
    {
    }
    QString value()
    {
        // The lock is held while m_read runs, so simultaneous first calls read one after the
        // other. m_read must not call value() on the same object, because QMutex is not recursive
        // by default and the thread would block itself.
        QMutexLocker lock(&m_mutex);
        if (!m_kept) {
            const QString text = m_read();
            if (text == m_empty)
                return text;
            m_text = text;
            // From here on m_read is not called again, so a later change of the remote
            // configuration does not show until the process is restarted.
            m_kept = true;
        }
        return m_text;
    }

private:
    QMutex m_mutex;
    std::function<QString()> m_read;
    QString m_empty;
    QString m_text;
    bool m_kept = false;
};
} // namespace

QVariant KNewGenerateImgIntention::getImageStyleList(const QVariantMap &)
{
    // Being a function static, the kept text is shared by all instances of the intention and
    // outlives each of them.
    static KeptConfigText list([] { return remoteObjectListText(59765, QStringLiteral("styleRecommand")); },
                               QStringLiteral("[]"));
    return list.value();
}

QVariant KNewGenerateImgIntention::getRatioList(const QVariantMap &)
{
    static KeptConfigText list([] { return remoteObjectListText(62014, QStringLiteral("t2iRatio")); },
                               QStringLiteral("[]"));
    return list.value();
}

QVariant KNewGenerateImgIntention::getPromptPlaceHolder(const QVariantMap &)
{
    // A null QString equals an empty one, so both count as the empty answer and are read again
    // next time.
    static KeptConfigText text(remotePlaceholder, QString());
    return text.value();
}

QVariant KNewGenerateImgIntention::getDocumentInfo(const QVariantMap &)
{
    CloudFileEntry entry;
    BSTR integrity;
    if (m_navimo && m_document) {
        m_document->getCloudFileEntry(&entry);
        m_document->getIntegrityCheckValue(&integrity);
    }
    return QVariantMap{{QStringLiteral("fileId"), entry.cloudFileId}, {QStringLiteral("icv"), QString(integrity)}};
}

QVariant KNewGenerateImgIntention::getGenerateRelativeInfo(const QVariantMap &)
{
    // The answer is then an empty map without the two keys, not a map with empty texts.
    if (!m_navimo)
        return QVariantMap();
    // The page words its pictures after the whole presentation and the slide.
    QString presentationText;
    activePresentationText(presentationText);
    return QVariantMap{{QStringLiteral("mainInfo"), presentationText},
                       {QStringLiteral("info"), currentSlideText()}};
}

QVariant KNewGenerateImgIntention::readPresetData(const QVariantMap &call)
{
    QObject *command = hostdoc::tpCommand();
    if (!command)
        return QVariantMap();
    // A command without this property gives an invalid QVariant and so an empty text, whereas a
    // missing command gives an empty map.
    return QVariantMap{{QStringLiteral("method"), call.value(QStringLiteral("method")).toString()},
                       {QStringLiteral("preset_data"), command->property("preset_data").toString()}};
}

void KNewGenerateImgIntention::requestCSource(const QVariantMap &call)
{
    const QVariantMap p = call.value(QStringLiteral("params")).toMap();
    const QString source = hostdoc::aiNavimoMapValue(p.value(QStringLiteral("intentionCode")).toString(),
                                                     p.value(QStringLiteral("productName")).toString());
    // The slot has no return value to carry the answer, so it goes to the page as a message of its
    // own.
    emit sigSendMsg(pageMessage({{QStringLiteral("method"), QStringLiteral("updateCSource")},
                                 {QStringLiteral("params"), QVariantMap{{QStringLiteral("cSource"), source}}}}));
}

void KNewGenerateImgIntention::onCurrentAccountChanged()
{
    // The message has to go out before the request to destroy: a receiver of sigRequestDestroy may
    // delete this object, so nothing should use it after that signal.
    emit sigSendMsg(
        pageMessage({{QStringLiteral("method"), QStringLiteral("accountChange")},
                     {QStringLiteral("params"), QVariantMap{{QStringLiteral("status"), QStringLiteral("accountChange")}}}}));
    emit sigRequestDestroy(intentionId());
}

// ---- toasts

void KNewGenerateImgIntention::showToast(const QVariantMap &call)
{
    const QVariantMap p = call.value(QStringLiteral("params")).toMap();
    const QString text = p.value(QStringLiteral("msg")).toString();
    if (p.isEmpty() || text.isEmpty())
        return;
    // contains() is asked so that an explicit 0 is respected: {"msg":"x"} is shown with type 2,
    // {"msg":"x","msgType":0} with type 0.
    showToastMessage(text, 1, p.contains(QStringLiteral("msgType")) ? p.value(QStringLiteral("msgType")).toInt() : 2);
}

// The toasts of this class all come through here and so share the one m_toast.
void KNewGenerateImgIntention::showToastMessage(const QString &text, int anchor, int messageType)
{
    KGenerateImgIntention::showToastWith(m_toast, m_navimo ? m_document : nullptr, text, anchor, messageType);
}

// ---- picture operations

void KNewGenerateImgIntention::insertPicture(const QVariantMap &call)
{
    const QVariantMap p = call.value(QStringLiteral("params")).toMap();
    if (!hasPicture(p))
        return;
    const QByteArray picture = KGenerateImgIntention::pictureOfParams(p);
    // A case-sensitive search within "type"; a missing or different type means an ordinary picture
    // on the slide.
    const bool background = p.value(QStringLiteral("type")).toString().contains(QLatin1String("setBackGround"));
    // The flag is needed twice, because the failure text depends on it as well.
    reportPictureResult(KGenerateImgIntention::insertPictureIntoSlide(m_transaction.get(), picture, background), background);
}

void KNewGenerateImgIntention::reportPictureResult(int code, bool background)
{
    const QString text = KGenerateImgIntention::pictureActionFailureText(code, background);
    // An empty text means there is nothing to tell for this code, so no toast appears.
    if (!text.isEmpty())
        showToastMessage(text, 1, 2);
}

// The texts are looked up in the translation context of KGenerateImgIntention; this class's own
// tr() would search another context.
void KNewGenerateImgIntention::copyPicture(const QVariantMap &call)
{
    const QVariantMap p = call.value(QStringLiteral("params")).toMap();
    if (!hasPicture(p))
        return;
    // Data that is no picture is not confirmed as copied.
    if (KGenerateImgIntention::copyPictureToClipboard(KGenerateImgIntention::pictureOfParams(p)))
        showToastMessage(KGenerateImgIntention::tr("copy success"), 0, 4);
    else
        showToastMessage(KGenerateImgIntention::tr("copy failed, please retry"), 0, 2);
}

void KNewGenerateImgIntention::downloadPicture(const QVariantMap &call)
{
    const QVariantMap p = call.value(QStringLiteral("params")).toMap();
    // The result is dropped, as savePictureAs shows the failure toast itself.
    if (hasPicture(p))
        savePictureAs(KGenerateImgIntention::pictureOfParams(p));
}

int KNewGenerateImgIntention::savePictureAs(const QByteArray &picture)
{
    // Kept apart from result, which says only whether the picture was saved; the toast depends on
    // this flag alone.
    bool failed = false;
    const int result = picturesave::savePictureAs(picture, &failed);
    // A picture that could not be written is told, not passed over in silence.
    if (failed)
        showToastMessage(KGenerateImgIntention::tr("failed to download, please retry later"), 1, 2);
    return result;
}
