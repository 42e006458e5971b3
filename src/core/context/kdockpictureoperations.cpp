#include "core/context/kdockpictureoperations.h"

#include "core/context/kdockundostep.h"
#include "mra/kcomptr.h"
#include "mralite/kxloggerlite.h"
#include "support/slides/kyexpictures.h"
#include "support/selection/kyexselection.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/files/kxdocdownloadmanger.h"
#include "yexcore/kyexpictureapi.h"

#include <QImage>
#include <QUrl>

#include <cmath>

KDockPictureOperations::KDockPictureOperations(KDockUndoStep &undoStep, Downloaded downloaded)
    : m_undoStep(undoStep), m_downloaded(std::move(downloaded))
{
}

KDockPictureOperations::~KDockPictureOperations() = default;

void KDockPictureOperations::reset()
{
    m_pictureDownloader.reset();
}

void KDockPictureOperations::downloadPicture(const PicDownTaskInfo &info)
{
    if (info.imageUrl.isEmpty())
        return;
    if (!m_pictureDownloader) {
        m_pictureDownloader = std::make_unique<KxDocDownloadManger>(
            nullptr, KxDocDownloadManger::TagCallback([this](const QVariant &tag, const QByteArray &bytes, bool ok) {
                m_downloaded(tag, bytes, ok);
            }));
    }
    // Pictures come only over https: the downloader answers anything else as
    // a failed download, without a request.
    m_pictureDownloader->downloadTagged(QVariant::fromValue(info), info.imageUrl);
}

bool KDockPictureOperations::setSlideBackgroundPicture(IKPresentation *presentation, const QByteArray &bytes)
{
    // Bytes that are no picture change nothing (not even the background's source).
    if (!presentation || bytes.isEmpty() || QImage::fromData(bytes).isNull())
        return false;
    KComPtr<IKSlide> slide;
    if (FAILED(currentViewSlide(slide.put())) || !slide) {
        KComPtr<IUnknown> active;
        if (FAILED(viewActiveObject(active.put())) || !active)
            return false;
        slide = active.query<IKSlide>();
    }
    if (!slide)
        return false;
    KComPtr<IKMediaObject> media;
    if (!addPictureMedia(bytes, media.put()) || !media)
        return false;
    KComPtr<IKSlideBackground> background = slide.query<IKSlideBackground>();
    if (!background)
        return false;
    // The slide must keep a background of its own: whatever it reports but
    // "own" (0) is switched to its own background.
    int follow = 0;
    if (SUCCEEDED(background->getFollowMasterBackground(&follow)) && follow != 0)
        background->setFollowMasterBackground(0);
    KComPtr<IKBackgroundFill> fill;
    if (FAILED(background->getBackgroundFill(fill.put())) || !fill)
        return false;
    float transparency = 0;
    fill->getTransparency(&transparency);
    const int percent = transparency == -1.0f ? -1 : int(std::floor(double(transparency) * 100 + 0.5));
    KComPtr<IKObjectFactory> factory = KComPtr<IKPresentation>(presentation).query<IKObjectFactory>();
    KComPtr<IKNewObject> picture;
    if (!factory || FAILED(factory->createObject(7, picture.put())) || !picture
        || FAILED(picture->setMedia(media.get())))
        return false;
    const HRESULT assigned = fill->setPicture(picture.get());
    // -1 is the host's "no value": it is not written back as a transparency.
    if (SUCCEEDED(assigned) && percent != 0 && percent != -1)
        fill->setTransparency(float(percent / 100.0));
    return SUCCEEDED(assigned);
}

bool KDockPictureOperations::applyPicture(IKPresentation *presentation, const QByteArray &bytes)
{
    KComPtr<IKSlide> slide;
    KComPtr<IKView> view;
    if (selectSlideInWindow(presentation, view.put()) && view) {
        KComPtr<IKSlideRange> range;
        int index = 0;
        if (SUCCEEDED(view->getSlideRange(range.put())) && range && SUCCEEDED(range->getCurrentIndex(&index))
            && index > 0)
            range->getItem(VARIANT::fromI8(index), slide.put());
    }
    if (!slide) {
        KComPtr<IUnknown> active;
        if (SUCCEEDED(viewActiveObject(active.put())) && active)
            slide = active.query<IKSlide>();
    }
    if (!slide)
        return false;
    KxLoggerLite::writeWarning(QStringLiteral("pic_insertPicture"), QStringLiteral("ensureTranControl"));
    bool success = false;
    // A selected picture is replaced in its own frame; so is a single shape
    // that takes no picture fill.
    KComPtr<IKInternalShape> single = selectedPictureToReplace();
    if (!single && !selectedPictureShape())
        selectedShapeInterface(single.put());
    if (single) {
        m_undoStep.begin(presentation, QStringLiteral("generatePicture"), QStringLiteral("changePicture"));
        success = fillShapeWithPicture(single.get(), bytes);
    } else if (canFillSelectedShape()) {
        m_undoStep.begin(presentation, QStringLiteral("generatePicture"), QStringLiteral("fillShape"));
        success = bool(insertPictureAtSelection(presentation, bytes));
    } else {
        m_undoStep.begin(presentation, QStringLiteral("generatePicture"), QStringLiteral("insertPicture"));
        success = bool(insertCenteredPicture(presentation, slide.get(), bytes));
    }
    m_undoStep.end(success);
    return success;
}
