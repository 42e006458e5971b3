// The frame of the picture intention: construction and destruction, the
// entry points from the assistant, the page dispatcher and channel, the
// shape and slide size, the source tag, preset data, the error toast and the
// account change.
#include "intentions/pictures/kgenerateimgintention.h"

#include "core/entry/kyexnavimo.h"
#include "core/intentions/kintentionregistry.h"
#include "intentions/pictures/kgenerateimg.h"
#include "intentions/pictures/kgenerateimgclient.h"
#include "intentions/pictures/kgenpichistory.h"
#include "intentions/pictures/kgenpicusage.h"
#include "mra/kcomptr.h"
#include "mralite/kaccountsdk.h"
#include "mralite/kcoreapplication.h"
#include "support/edits/ktransactioncontroller.h"
#include "transport/shared/kyexhostqueries.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/slides/kyexpictures.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexshapetext.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexhostdocument.h"
#include "yexcore/abstractshape.h"
#include "yexcore/drawingpicture.h"

#include <QDir>
#include <QMetaMethod>

namespace {
const KIntentionFactoryItem<KGenerateImgIntention> s_generateImgItem(u"KGenerateImgIntention",
                                                                     u"yex_ai_generate_img_intention");
constexpr int64_t kShapeEventCode = 0x80000403LL;

// A substring test: an entry such as "menu_background" counts, and a missing entry gives false.
bool entryIsBackground(const QVariantMap &params)
{
    return params.value(QStringLiteral("entry")).toString().contains(QLatin1String("background"));
}
} // namespace

// The allow-list is checked before the meta-object, because indexOfSlot also finds private and
// inherited slots, which a page could otherwise call by name. The result tells whether the slot
// was invoked, not whether its work succeeded.
bool invokeMessageMethod(IIntention *target, const QVariantMap &message, const QStringList &pageMethods)
{
    const QString name = message.value(QStringLiteral("method")).toString();
    if (!target || name.isEmpty() || !pageMethods.contains(name))
        return false;
    const QByteArray signature = QMetaObject::normalizedSignature((name + QStringLiteral("(QVariantMap)")).toLatin1().constData());
    const int index = target->metaObject()->indexOfSlot(signature.constData());
    if (index < 0)
        return false;
    return target->metaObject()->method(index).invoke(target, Qt::DirectConnection, Q_ARG(QVariantMap, message));
}

// Each name must be spelled like a slot that takes one QVariantMap; one that matches no such slot
// makes the dispatch fail, and the page gets the "fuc call error" reply.
const QStringList &KGenerateImgIntention::pageMethods()
{
    static const QStringList methods = {
        QStringLiteral("requestShapeInfo"), QStringLiteral("requestPromptOptimize"),
        QStringLiteral("requestGeneratePic"), QStringLiteral("insertPicture"),
        QStringLiteral("downPicture"),      QStringLiteral("copyPicture"),
        QStringLiteral("requestCSource"),   QStringLiteral("showErrorMsg"),
        QStringLiteral("requestPresetData")};
    return methods;
}

KGenerateImgIntention::KGenerateImgIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent)
    : IIntention(intentionCode, navimo, parent)
    , m_history(new KGenPicHistory(this))
    , m_usage(std::make_unique<KGenPicUsage>(m_document))
    , m_viewer(std::make_unique<KPictureViewerRequests>(QStringLiteral("KGenerateImgIntention::receiveNotifyEvent")))
{
    m_billingKey = QStringLiteral("zep_yex_generate_picture");
    // The document is its own core object: one registration hears both the
    // selection and the shape notifications.
    if (KComPtr<IKCoreObject> core = documentCoreObject())
        m_filterRegistered = SUCCEEDED(core->registerNotifyFilter(this));
    // qobject_cast gives null when there is no application object or it is of another class;
    // account changes then go unheard.
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    if (KAccountSDK *sdk = app ? app->getAccountSDK() : nullptr)
        connect(sdk, &KAccountSDK::currentAccountChanged, this, &KGenerateImgIntention::onCurrentAccountChanged);
}

KGenerateImgIntention::~KGenerateImgIntention()
{
    // Removed just when the registration succeeded, and while the object still exists, so that the
    // document does not notify an intention that is gone.
    if (m_filterRegistered) {
        if (KComPtr<IKCoreObject> core = documentCoreObject())
            core->removeNotifyFilter(this);
    }
    // Only the intention's own folder goes: the generation folder is shared
    // with the other features of the add-on.
    removePictureTempDir(intentionId());
    delete m_worker;
}

QString KGenerateImgIntention::ownTempDir() const
{
    return pictureTempDir(intentionId());
}

void KGenerateImgIntention::removePictureTempDir(const QString &intentionId)
{
    // The empty test has to come first: QDir takes an empty path as the current directory, and
    // removeRecursively would then delete that folder's contents.
    const QString own = pictureTempDir(intentionId);
    if (!own.isEmpty() && QDir(own).exists())
        QDir(own).removeRecursively();
}

// Builds the path without creating the folder: id "7" gives "picture_7" under the base folder. An
// empty base yields an empty path, which callers have to test.
QString KGenerateImgIntention::pictureTempDir(const QString &intentionId)
{
    const QString base = generatePptTempDir();
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("picture_") + intentionId);
}

KComPtr<IKCoreObject> KGenerateImgIntention::documentCoreObject() const
{
    return m_document ? KComPtr<IKDocument>(m_document).query<IKCoreObject>() : KComPtr<IKCoreObject>();
}

IKPresentation *KGenerateImgIntention::presentation() const
{
    return m_transaction ? m_transaction->host() : nullptr;
}

const char *KGenerateImgIntention::defaultFunctionCode()
{
    return "zep_yex_generate_picture";
}

// ---- entry and dispatch

void KGenerateImgIntention::handleRequest(const knavimo::KNavimoIpcResult &request)
{
    const QVariantMap &m = request.resultMap;
    // The bubble id goes in before the dispatch, as the called slots and the error reply below
    // take it from m_bubbleId.
    setIntentionBubbleId(m.value(QStringLiteral("bubble_id")).toString());
    const QVariantMap params = m.value(QStringLiteral("params")).toMap();
    // A message without params leaves the flag from the previous entry in place.
    if (!params.isEmpty())
        m_background = entryIsBackground(params);
    if (!invokeMessageMethod(this, m, pageMethods()) && m_callbackReceiver)
        sendErrorMsg(m_bubbleId, QStringLiteral("fuc call error"), QStringLiteral("function or params not match"));
}

// Returns true even when the dispatch fails, since the page learns of that through sendErrorMsg.
// The background flag is left to requestShapeInfo, which reads it from the same message.
bool KGenerateImgIntention::handleMethodMessage(const QVariantMap &message)
{
    setIntentionBubbleId(message.value(QStringLiteral("bubble_id")).toString());
    if (!invokeMessageMethod(this, message, pageMethods()))
        sendErrorMsg(m_bubbleId, QStringLiteral("fuc call error"), QStringLiteral("function or params not match"));
    return true;
}

bool KGenerateImgIntention::handleEntryPanelClick(const QString &clickName, const QVariantMap &params)
{
    return receiveNotifyEvent(clickName, params);
}

QVariant KGenerateImgIntention::callFunction(const QString &name, const QVariantMap &args)
{
    return receiveNotifyEvent(name, args) ? QVariant(true) : QVariant();
}

// ---- page channel

void KGenerateImgIntention::sendToPage(const QVariantMap &message)
{
    if (!m_callbackReceiver)
        return;
    // The caller's map is const, so the key goes into a copy; insert replaces an "ai_func_key"
    // already present.
    QVariantMap copy = message;
    copy.insert(QStringLiteral("ai_func_key"), QStringLiteral("yex_ai_generate_img"));
    postToHostCallback(copy);
}

void KGenerateImgIntention::sendErrorMsg(const QString &bubbleId, const QString &method, const QString &content)
{
    sendToPage({{QStringLiteral("method"), QStringLiteral("sendErrorMsg")},
                {QStringLiteral("bubble_id"), bubbleId},
                {QStringLiteral("params"), QVariantMap{{QStringLiteral("method"), method},
                                                       {QStringLiteral("content"), content}}}});
}

void KGenerateImgIntention::showErrorMsg(const QVariantMap &message)
{
    const QVariantMap p = message.value(QStringLiteral("params")).toMap();
    if (p.isEmpty()) {
        sendErrorMsg(m_bubbleId, QStringLiteral("showErrorMsg"), QStringLiteral("params not find"));
        return;
    }
    const QString text = p.value(QStringLiteral("msg")).toString();
    if (text.isEmpty()) {
        sendErrorMsg(m_bubbleId, QStringLiteral("showErrorMsg"), QStringLiteral("msg not empty"));
        return;
    }
    // contains is asked instead of the value, so an explicit "msgType" 0 stays 0 and a missing one
    // becomes 2.
    showPicToast(text, 0, p.contains(QStringLiteral("msgType")) ? p.value(QStringLiteral("msgType")).toInt() : 2);
}

// ---- shape and slide size

void KGenerateImgIntention::requestShapeInfo(const QVariantMap &message)
{
    const QVariantMap params = message.value(QStringLiteral("params")).toMap();
    if (!params.isEmpty())
        m_background = entryIsBackground(params);
    if (!m_background) {
        updateShapeInfo();
        return;
    }
    // For a background the picture's target is the whole slide, marked by "type" 0 where
    // updateShapeInfo sends 1. This reply bypasses the comparison with the last size, so it is
    // built for each such request.
    const QSize slide = slideSizeInPixels(presentation());
    sendToPage({{QStringLiteral("method"), QStringLiteral("updateShapeInfo")},
                {QStringLiteral("params"), QVariantMap{{QStringLiteral("width"), slide.width()},
                                                       {QStringLiteral("height"), slide.height()},
                                                       {QStringLiteral("type"), 0}}}});
}

// Gives pixels at 96 dpi, where one pixel is 15 twips (1440 / 96): a frame 100 points wide is 2000
// twips and becomes 133, the fraction being cut. A null shape gives QSize(), whose sides are -1
// and not 0.
QSize KGenerateImgIntention::drawingShapeSize(drawing::AbstractShape *shape)
{
    if (!shape)
        return QSize();
    // The geometry's box in twips (points × 20), divided by 15.
    const QRectF frame = shape->geometryRect();
    if (frame.isValid())
        return QSize(int(frame.width() * 20 / 15), int(frame.height() * 20 / 15));
    // A frame with a zero or negative side is not valid, so the picture's original size, also in
    // twips, stands in for it.
    const QSize twips = blipOriginalSize(shape->pictureBlip());
    return QSize(twips.width() / 15, twips.height() / 15);
}

// Reports the selection in a fixed order of preference: a drawn shape with its size, else a
// picture with "replaceType", else the slide size alone. Runs on the page's request and from
// OnFilterNotify.
void KGenerateImgIntention::updateShapeInfo()
{
    const QSize slide = slideSizeInPixels(presentation());
    QVariantMap params{{QStringLiteral("type"), 1},
                       {QStringLiteral("slideHeight"), slide.height()},
                       {QStringLiteral("slideWidth"), slide.width()}};
    int w = 0;
    int h = 0;
    if (drawing::AbstractShape *shape = selectedDrawingShape()) {
        const QSize size = drawingShapeSize(shape);
        w = size.width();
        h = size.height();
        params.insert(QStringLiteral("width"), w);
        params.insert(QStringLiteral("height"), h);
    } else if (KComPtr<IKDrawingShape> picture = selectedPictureShape()) {
        KComPtr<IKInternalShape> internal;
        selectedShapeInterface(internal.put());
        // The temporary KComPtr lives until the end of this full expression, so the raw pointer
        // stays valid while drawingShapeOf runs.
        drawing::AbstractShape *drawn = internal ? drawingShapeOf(KComPtr<IKShape>(internal.query<IKShape>()).get()) : nullptr;
        w = drawingShapeSize(drawn).width();
        // "fill" marks a selected picture for which no internal shape was found.
        params.insert(QStringLiteral("replaceType"), internal ? QString() : QStringLiteral("fill"));
    }
    // Notifications can repeat without a change of size: a second event for a 96 by 54 shape sends
    // nothing. m_shapeInfoSent lets the very first report through even when it is 0 by 0, as with
    // nothing selected.
    if (m_shapeInfoSent && w == m_lastShapeWidth && h == m_lastShapeHeight)
        return;
    sendToPage({{QStringLiteral("method"), QStringLiteral("updateShapeInfo")}, {QStringLiteral("params"), params}});
    m_shapeInfoSent = true;
    m_lastShapeWidth = w;
    m_lastShapeHeight = h;
}

int KGenerateImgIntention::OnFilterNotify(mraNotify *notify)
{
    if (!notify || !notify->source)
        return 1;
    const KComPtr<IKCoreObject> core = documentCoreObject();
    if (notify->type == kNotifySelectionChanged) {
        // source is not null at this point, so a missing core object cannot match it. Deselecting
        // sends nothing, because a drawing shape has to be selected.
        if (notify->source == core.get() && selectedDrawingShape())
            updateShapeInfo();
    } else if (notify->type == kNotifyObjectEvent && !m_background) {
        // This branch is closed for a background entry, whose size comes from the slide and not
        // from a shape.
        if (notify->param == kShapeEventCode && core && notify->source == core.get())
            updateShapeInfo();
    }
    return 1;
}

// ---- source tag, preset data, account

void KGenerateImgIntention::requestCSource(const QVariantMap &message)
{
    const QVariantMap p = message.value(QStringLiteral("params")).toMap();
    const QString cSource = hostdoc::aiNavimoMapValue(p.value(QStringLiteral("intentionCode")).toString(),
                                                      p.value(QStringLiteral("productName")).toString());
    sendToPage({{QStringLiteral("method"), QStringLiteral("updateCSource")},
                {QStringLiteral("params"), QVariantMap{{QStringLiteral("cSource"), cSource}}}});
}

// The unnamed parameter has to stay, since the dispatcher looks for a slot taking a QVariantMap.
void KGenerateImgIntention::requestPresetData(const QVariantMap &)
{
    QObject *command = hostdoc::tpCommand();
    if (!command) {
        // Still reaches the page when one is listening, as sendToPage adds "ai_func_key" to the
        // empty map.
        sendToPage(QVariantMap());
        return;
    }
    // "preset_data" lies beside "method" here and not inside "params"; an unset property gives an
    // empty text.
    sendToPage({{QStringLiteral("method"), QStringLiteral("requestPresetData")},
                {QStringLiteral("preset_data"), command->property("preset_data").toString()}});
}

void KGenerateImgIntention::onCurrentAccountChanged()
{
    emit sigRequestDestroy(intentionId());
    sendToPage({{QStringLiteral("method"), QStringLiteral("accountChange")},
                {QStringLiteral("params"), QVariantMap{{QStringLiteral("status"), QStringLiteral("accountChange")}}}});
}

// ---- usage base fields

