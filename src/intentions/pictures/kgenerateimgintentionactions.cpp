// Picture actions of the picture intention: a picture from the page put on
// the slide (replacing the selected picture, filling the selected shape or
// as a new centred picture) or as the slide background, copied to the
// clipboard, or saved to a file.
#include "intentions/pictures/kgenerateimgintention.h"

#include "intentions/pictures/kpicturesave.h"
#include "mra/kcomptr.h"
#include "transport/shared/kyexhostqueries.h"
#include "support/slides/kyexpictures.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/edits/ktransactioncontroller.h"
#include "yexcore/abstractshape.h"
#include "yexcore/kyexpictureapi.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {
// One tag name marks both the picture shapes inserted here and the slides whose background was
// set, each time with the value "1", so changing it affects both kinds.
const char *const kGeneratedTag = "yex_generatepicture";


// The slide to work on: the view's current slide, else the view's active object.
KComPtr<IKSlide> workSlide()
{
    KComPtr<IKSlide> slide;
    if (SUCCEEDED(currentViewSlide(slide.put())) && slide)
        return slide;
    // Without a current slide the view's active object is tried. The query gives an empty pointer
    // when that object is not a slide, so callers must test the result before using it.
    KComPtr<IUnknown> active;
    if (SUCCEEDED(viewActiveObject(active.put())) && active)
        return active.query<IKSlide>();
    return KComPtr<IKSlide>();
}

// Tagging is best effort: a null shape, a shape without a drawing counterpart or one without a tag
// list stays untagged, and the insertion still counts as done.
void tagGeneratedPicture(IKShape *shape)
{
    drawing::AbstractShape *drawn = shape ? drawingShapeOf(shape) : nullptr;
    if (drawing::TagList *tags = drawn ? drawn->tagList(true) : nullptr)
        tags->set(QLatin1String(kGeneratedTag), QStringLiteral("1"));
}
} // namespace

// Missing "data" decodes to an empty array. Qt's default decoding skips characters outside the
// base64 alphabet instead of failing, so a non-empty result does not prove that the bytes are a
// picture.
QByteArray KGenerateImgIntention::pictureOfParams(const QVariantMap &params)
{
    return QByteArray::fromBase64(params.value(QStringLiteral("data")).toString().toUtf8());
}

// Names the scope and opens it; the scope must not be null. The caller has to close it with end(),
// passing whether the change succeeded, on each path that follows.
void KGenerateImgIntention::changeInTransaction(KTransactionController *scope, const char *changeId)
{
    scope->setName(QCoreApplication::translate("kyexnavimo_translate", "generatePicture", changeId));
    scope->begin(0);
}

// Fills params for the caller even when it returns false. The check on "data" is for non-empty
// text and not for decodable content, so the decoded bytes still have to be judged by whoever uses
// them.
bool KGenerateImgIntention::actionPicture(const QVariantMap &message, const QString &method, QVariantMap &params)
{
    params = message.value(QStringLiteral("params")).toMap();
    if (params.isEmpty()) {
        sendErrorMsg(m_bubbleId, method, QStringLiteral("params not find"));
        return false;
    }
    if (params.value(QStringLiteral("data")).toString().isEmpty()) {
        sendErrorMsg(m_bubbleId, method, QStringLiteral("data not empty"));
        return false;
    }
    return true;
}

void KGenerateImgIntention::insertPicture(const QVariantMap &message)
{
    QVariantMap p;
    if (!actionPicture(message, QStringLiteral("insertPicture"), p))
        return;
    const QByteArray picture = pictureOfParams(p);
    // A case-sensitive substring test: any type containing "setBackGround" goes to the slide
    // background, and a missing or different type goes to the selection.
    const bool background = p.value(QStringLiteral("type")).toString().contains(QLatin1String("setBackGround"));
    reportPictureActionFailure(insertPictureIntoSlide(m_transaction.get(), picture, background), background);
}

// Checks host, scope and view before any transaction is opened, so a refusal leaves nothing to
// close. The selection path opens and ends its own transaction; the background path gets its one
// here, because setSlideBackgroundPicture opens none.
int KGenerateImgIntention::insertPictureIntoSlide(KTransactionController *scope, const QByteArray &picture, bool background)
{
    if (!hostCoreApplication() || !scope)
        return PicActionFailed;
    if (!appStateBelow2())
        return PicActionWrongView;
    if (!background)
        return applyPictureToSelection(scope, picture);
    changeInTransaction(scope, "changebackground");
    const int code = setSlideBackgroundPicture(scope->host(), picture);
    scope->end(code == PicActionDone);
    return code;
}

// The order of the cases decides: a selected picture is replaced first, then a fillable selected
// shape is used, and otherwise a new picture is centred on the slide. The slide is required for
// all three, and it is checked before a transaction begins, so PicActionNoSlide returns with none
// open.
int KGenerateImgIntention::applyPictureToSelection(KTransactionController *scope, const QByteArray &picture)
{
    KComPtr<IKSlide> slide = workSlide();
    if (!slide)
        return PicActionNoSlide;
    // A selected picture is replaced in its own frame.
    const KComPtr<IKInternalShape> internal = selectedPictureToReplace();
    bool ok = false;
    if (internal) {
        changeInTransaction(scope, "changePicture");
        ok = fillShapeWithPicture(internal.get(), picture);
    } else if (canFillSelectedShape()) {
        changeInTransaction(scope, "fillShape");
        KComPtr<IKShape> shape = insertPictureAtSelection(scope->host(), picture);
        if (shape)
            tagGeneratedPicture(shape.get());
        ok = bool(shape);
    } else {
        changeInTransaction(scope, "insertPicture");
        KComPtr<IKShape> shape = insertCenteredPicture(scope->host(), slide.get(), picture);
        if (shape)
            tagGeneratedPicture(shape.get());
        ok = bool(shape);
    }
    // All three branches have opened the transaction by now, so this single end() closes whichever
    // was begun and hands over its outcome.
    scope->end(ok);
    return ok ? PicActionDone : PicActionFailed;
}

// The caller must have a transaction open, since this changes the slide step by step and may
// return PicActionFailed halfway. The media and the background object are obtained before the
// first call that changes the slide's background, so a failure there leaves that background as it
// was.
int KGenerateImgIntention::setSlideBackgroundPicture(IKPresentation *window, const QByteArray &picture)
{
    if (!window || picture.isEmpty())
        return PicActionFailed;
    KComPtr<IKSlide> slide = workSlide();
    if (!slide)
        return PicActionNoSlide;
    KComPtr<IKMediaObject> media;
    if (!addPictureMedia(picture, media.put()) || !media)
        return PicActionFailed;
    KComPtr<IKSlideBackground> background = slide.query<IKSlideBackground>();
    if (!background)
        return PicActionFailed;
    // The slide stops showing its master's background, whatever it read.
    background->setFollowMasterBackground(0);
    KComPtr<IKBackgroundFill> fill;
    if (FAILED(background->getBackgroundFill(fill.put())) || !fill)
        return PicActionFailed;
    // The transparency is read before the picture is set and written back afterwards, rounded to
    // whole percent: 0.256 becomes 26 and returns as 0.26. A value that could not be read, or that
    // rounds to 0, is not written back.
    float transparency = 0;
    int percent = 0;
    if (SUCCEEDED(fill->getTransparency(&transparency)))
        percent = transparency == -1.0f ? -1 : qRound(transparency * 100);
    KComPtr<IKObjectFactory> factory = KComPtr<IKPresentation>(window).query<IKObjectFactory>();
    KComPtr<IKNewObject> object;
    if (!factory || FAILED(factory->createObject(7, object.put())) || !object || FAILED(object->setMedia(media.get()))
        || FAILED(fill->setPicture(object.get())))
        return PicActionFailed;
    if (percent != 0)
        fill->setTransparency(percent / 100.0f);
    // The picture is already in place here, so a slide without tags still reports PicActionDone.
    KComPtr<IKTags> tags;
    if (SUCCEEDED(slide->getTags(tags.put())) && tags)
        tags->add(QLatin1String(kGeneratedTag), QStringLiteral("1"));
    return PicActionDone;
}

// Doubles as the success test: reportPictureActionFailure takes an empty text as nothing to
// report. A new failure code therefore needs its own case here, or it passes silently.
QString KGenerateImgIntention::pictureActionFailureText(int code, bool background)
{
    QString text;
    switch (code) {
    case PicActionNoSlide:
        text = background ? tr("set background failed, please select slide and retry")
                          : tr("change picture failed, please select one picture and retry");
        break;
    case PicActionWrongView:
        text = tr("insert failed. The current view does not support this operation. Please switch to Normal View "
                  "and try again");
        break;
    case PicActionFailed:
        text = background ? tr("set background failed, please retry") : tr("change picture failed, please retry");
        break;
    default:
        break;
    }
    return text;
}

void KGenerateImgIntention::reportPictureActionFailure(int code, bool background)
{
    const QString text = pictureActionFailureText(code, background);
    if (text.isEmpty())
        return;
    showPicToast(text, 1, 2);
    sendErrorMsg(m_bubbleId, QStringLiteral("insertPicture"), QStringLiteral("insert pic error"));
}

void KGenerateImgIntention::copyPicture(const QVariantMap &message)
{
    QVariantMap p;
    if (!actionPicture(message, QStringLiteral("copyPicture"), p))
        return;
    // Data that is no picture leaves an empty image on the clipboard: the
    // user is told that the copy failed instead of being told it worked.
    if (copyPictureToClipboard(pictureOfParams(p)))
        showPicToast(tr("copy success"), 0, 4);
    else
        showPicToast(tr("copy failed, please retry"), 0, 2);
}

bool KGenerateImgIntention::copyPictureToClipboard(const QByteArray &picture)
{
    // The format is detected from the bytes. Whatever it was, the clipboard gets the picture
    // twice, as encoded PNG data and as a Qt image, so that programs reading either form can paste
    // it.
    const QImage image = QImage::fromData(picture);
    bool copied = false;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        copied = !image.isNull() && image.save(&buffer, "PNG");
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("PNG"), png);
        mime->setImageData(image);
        // The clipboard takes ownership of the mime object, so it must not be deleted or reused
        // here.
        clipboard->setMimeData(mime, QClipboard::Clipboard);
    }
    return copied;
}

void KGenerateImgIntention::downPicture(const QVariantMap &message)
{
    QVariantMap p;
    if (!actionPicture(message, QStringLiteral("downPicture"), p))
        return;
    savePicture(pictureOfParams(p));
}

// The failure flag, and not the returned result, decides whether the user and the page are told.
// The result is passed on unchanged, and downPicture ignores it.
int KGenerateImgIntention::savePicture(const QByteArray &picture)
{
    bool failed = false;
    const int result = picturesave::savePictureAs(picture, &failed);
    if (failed) {
        showPicToast(tr("failed to download, please retry later"), 1, 2);
        sendErrorMsg(m_bubbleId, QStringLiteral("downPicture"), QStringLiteral("down pic error"));
    }
    return result;
}
