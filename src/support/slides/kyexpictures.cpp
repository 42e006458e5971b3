#include "support/slides/kyexpictures.h"

#include "support/selection/kyexselection.h"
#include "support/selection/kyexshapetext.h"

#include "yexcore/abstractshape.h"
#include "yexcore/drawingpicture.h"

#include <cmath>
#include <cstring>

namespace {

const int kMediaPicture = 5;
const int kObjectPicture = 7;
const int kPictureFormat = 5;

bool takesPictureFill(int kind)
{
    return kind == 1 || kind == 2 || kind == 5;
}

int firstItemKind()
{
    KComPtr<IKShape> item;
    int kind = 0;
    if (FAILED(firstSelectedItem(item.put())) || !item || FAILED(item->getType(&kind)))
        return 0;
    return kind;
}

} // namespace

bool addPictureMedia(const QByteArray &bytes, IKMediaObject **out)
{
    if (!out)
        return false;
    *out = nullptr;
    IKMediaManage *manager = _dg_GetMediaManage();
    if (!manager || bytes.isEmpty())
        return false;
    HGLOBAL block = _XGblAlloc(kGmemMoveable | kGmemZeroInit, size_t(bytes.size()));
    if (!block)
        return false;
    void *data = _XGblLock(block);
    if (!data) {
        _XGblFree(block);
        return false;
    }
    std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    _XGblUnlock(block);
    // With ownership 1 the manager takes the block; a refused block stays ours.
    if (FAILED(manager->addMedia(kMediaPicture, block, 1, out)) || !*out) {
        _XGblFree(block);
        return false;
    }
    return true;
}

KComPtr<IKShape> insertPictureAtSelection(IKPresentation *presentation, const QByteArray &bytes)
{
    if (!presentation || bytes.isEmpty())
        return {};
    KComPtr<IKShape> item;
    if (FAILED(firstSelectedItem(item.put())) || !item)
        return {};
    KComPtr<IKShapeEx> ex = item.query<IKShapeEx>();
    KComPtr<IUnknown> container;
    if (!ex || FAILED(ex->getInsertionContainer(container.put())) || !container)
        return {};
    KComPtr<IKMediaObject> media;
    if (!addPictureMedia(bytes, media.put()))
        return {};
    KComPtr<IKObjectInsertion> insertion = container.query<IKObjectInsertion>();
    KComPtr<IKObjectFactory> factory = KComPtr<IKPresentation>(presentation).query<IKObjectFactory>();
    KComPtr<IKNewObject> picture;
    if (!insertion || !factory || FAILED(factory->createObject(kObjectPicture, picture.put())) || !picture
        || FAILED(picture->setMedia(media.get())) || FAILED(insertion->insertObject(picture.get())))
        return {};
    return item;
}

QRectF coverCrop(const QRectF &frame, const QRectF &picture)
{
    if (std::fabs(picture.width()) <= 1e-12 || std::fabs(picture.height()) <= 1e-12)
        return QRectF();
    const double ratio = picture.height() / picture.width();
    double w = 0;
    double h = 0;
    if (frame.height() < frame.width() * ratio) {
        w = frame.width();
        h = frame.width() * ratio;
    } else {
        w = frame.height() / ratio;
        h = frame.height();
    }
    QRectF c(0, 0, w, h);
    c.moveCenter(picture.center());
    return QRectF((frame.left() - c.left()) / c.width(), (frame.top() - c.top()) / c.height(),
                  (c.right() - frame.right()) / c.width(), (c.bottom() - frame.bottom()) / c.height());
}

bool fillShapeWithPicture(IUnknown *shape, const QByteArray &bytes)
{
    if (!shape || bytes.isEmpty())
        return false;
    KComPtr<IKMediaObject> media;
    if (!addPictureMedia(bytes, media.put()))
        return false;
    KComPtr<IKShape> host = KComPtr<IUnknown>(shape).query<IKShape>();
    drawing::AbstractShape *d = host ? drawingShapeOf(host.get()) : nullptr;
    const QRectF frame = d ? d->geometryRect() : QRectF();
    KComPtr<IKFillFormat> fill = KComPtr<IUnknown>(shape).query<IKFillFormat>();
    if (!fill || FAILED(fill->userPicture(media.get())))
        return false;
    rvn::RelativeRect source;
    if (!d)
        return true;
    drawing::Fill picture = d->mutablePicture();
    const QRectF r = d->geometryRect();
    if (std::fabs(r.width()) > 1e-12 && std::fabs(r.height()) > 1e-12) {
        const QRectF crop = coverCrop(frame, r);
        source.left = crop.left();
        source.top = crop.top();
        source.right = crop.width();
        source.bottom = crop.height();
        d->setGeometryRect(frame);
    }
    if (picture.isValid())
        picture.setSourceRectangle(source);
    return true;
}

QSize slideSizeInPixels(IKPresentation *presentation)
{
    KComPtr<IUnknown> internal;
    if (!presentation || FAILED(queryInternalObject(presentation, internal.put())) || !internal)
        return QSize(1280, 720);
    KComPtr<IKInternalObject> object = internal.query<IKInternalObject>();
    int width = 0;
    int height = 0;
    if (!object || FAILED(object->getPageSize(&width, &height)))
        return QSize(1280, 720);
    return QSize(int(double(width) / 15.0), int(double(height) / 15.0));
}

void pictureShapeSize(QSize *out, IKPresentation *presentation)
{
    if (out)
        *out = slideSizeInPixels(presentation);
}

QSize slideSizePixels(IKDocument *document)
{
    KComPtr<IKPresentation> presentation;
    if (!document
        || FAILED(document->QueryInterface(mra_iidof<IKPresentation>(), reinterpret_cast<void **>(presentation.put())))
        || !presentation)
        return QSize(1280, 720);
    return slideSizeInPixels(presentation.get());
}

KComPtr<IKShape> insertCenteredPicture(IKPresentation *presentation, IKSlide *slide, const QByteArray &bytes)
{
    if (!slide)
        return {};
    KComPtr<IKShapes> shapes;
    if (FAILED(slide->getShapes(shapes.put())) || !shapes)
        return {};
    KComPtr<IKPictureAdder> adder = shapes.query<IKPictureAdder>();
    const QImage image = QImage::fromData(bytes);
    if (!adder || image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    QSize page;
    pictureShapeSize(&page, presentation);
    const double W = page.width();
    const double H = page.height();
    double w = image.width();
    double h = image.height();
    if (w > W || h > H) {
        // scaled down by the tighter side, so that the picture fits the slide
        const double scale = qMin(W / w, H / h);
        w *= scale;
        h *= scale;
    }
    KComPtr<IKShape> picture;
    if (FAILED(adder->addPicture(image, kPictureFormat, float((W - w) * 0.5 * 0.75), float((H - h) * 0.5 * 0.75),
                                 float(w * 0.75), float(h * 0.75), picture.put())))
        return {};
    return picture;
}

QSize blipOriginalSize(const drawing::Blip &blip)
{
    if (blip.svg().isValid()) {
        const QSizeF s = blip.svg().getOrgSize();
        return QSize(int(s.width()), int(s.height()));
    }
    const rvn::VariantImage image = blip.image();
    return QSize(int(image.orgWidth()), int(image.orgHeight()));
}

HRESULT fitPictureToFrame(drawing::AbstractShape *shape, const QImage *image)
{
    if (!shape)
        return E_INVALIDARG;
    if (!shape->isPicture())
        return S_FALSE;
    double w = 0;
    double h = 0;
    if (image) {
        const double dpiX = vrx::logicalDpiX();
        const double dpiY = vrx::logicalDpiY();
        if (dpiX <= 0 || dpiY <= 0 || image->width() <= 0 || image->height() <= 0)
            return E_FAIL;
        w = int(image->width() / dpiX * 1440 + 0.5);
        h = int(image->height() / dpiY * 1440 + 0.5);
    } else {
        const drawing::Blip blip = shape->hasSvgBlip() ? shape->svgBlip() : shape->pictureBlip();
        if (blip.svg().isValid()) {
            w = int(blip.svg().getOrgSize().width() + 0.5);
            h = int(blip.svg().getOrgSize().height() + 0.5);
        } else {
            const rvn::VariantImage raster = blip.image();
            if (raster.isNull())
                return E_FAIL;
            w = int(raster.orgWidth() + 0.5);
            h = int(raster.orgHeight() + 0.5);
        }
    }
    // A natural size with a zero side has no aspect ratio to keep.
    if (w <= 0 || h <= 0)
        return E_FAIL;
    drawing::FrameRect f = shape->frameTwips();
    const double fw = f.width();
    const double fh = f.height();
    if (fw == 0 || fh == 0)
        return E_FAIL;
    const double ratio = h / w;
    if (fw >= w && fh >= h) {
        f.left += int(std::trunc((fw - w) * 0.5));
        f.right = int(std::trunc(f.left + w));
        f.top += int(std::trunc((fh - h) * 0.5));
        f.bottom = int(std::trunc(f.top + h));
    } else if (fh / fw > ratio) {
        const double nh = ratio * fw;
        f.top += int(std::trunc((fh - nh) * 0.5));
        f.bottom = int(std::trunc(f.top + nh));
    } else {
        const double nw = fh / ratio;
        f.left += int(std::trunc((fw - nw) * 0.5));
        f.right = int(std::trunc(f.left + nw));
    }
    if (!shape->setFrameTwips(f, 7))
        return E_FAIL;
    shape->setLock(drawing::kLockAspectRatio, true);
    return S_OK;
}

KComPtr<IKDrawingShape> selectedPictureShape()
{
    if (!takesPictureFill(firstItemKind()))
        return {};
    KComPtr<IKSelectedShapes> shapes;
    selectionObject(shapes.put());
    int count = 0;
    KComPtr<IKInternalShape> shape;
    if (!shapes || FAILED(shapes->getCount(&count)) || count != 1 || FAILED(shapes->getItem(1, shape.put())) || !shape)
        return {};
    KComPtr<IKInternalShapeInfo> info = shape.query<IKInternalShapeInfo>();
    int excluded = KFALSE;
    if (!info || FAILED(info->getExclusionFlag(&excluded)) || excluded == KTRUE)
        return {};
    KComPtr<IKDrawingShape> drawing;
    if (FAILED(shape->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawing.putVoid())) || !drawing
        || !drawing->drawingShape() || drawing->drawingShape()->refusesPictureFill())
        return {};
    return drawing;
}

KComPtr<IKInternalShape> selectedPictureToReplace()
{
    KComPtr<IKInternalShape> shape;
    selectedSingleShape(shape.put());
    KComPtr<IKDrawingShape> drawing;
    if (!shape || FAILED(shape->queryDrawingShape(mra_iidof<IKDrawingShape>(), drawing.putVoid())) || !drawing
        || !drawing->drawingShape() || !drawing->drawingShape()->isPicture())
        return {};
    return shape;
}

bool canFillSelectedShape()
{
    KComPtr<IKDrawingShape> drawing = selectedPictureShape();
    return drawing && !drawing->drawingShape()->isPicture() && takesPictureFill(firstItemKind());
}
