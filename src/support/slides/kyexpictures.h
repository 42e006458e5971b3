#pragma once
#include <QRectF>
// Putting generated pictures into the presentation: as the fill of the
// selected shape, as a new picture at the selection, centred on a slide, or
// fitted into a picture's frame. Picture bytes are an encoded image file;
// shapes placed here are in points, frames of the drawing layer in twips,
// and pixel sizes assume 96 dots per inch (twips / 15 = pixels, pixels ×
// 0.75 = points). Nothing is reported to the user.
#include "yexcore/kyexselectionapi.h"

#include "mra/kcomptr.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace drawing {
class AbstractShape;
class Blip;
} // namespace drawing

// Registers the bytes with the host's media manager as a picture.
bool addPictureMedia(const QByteArray &bytes, IKMediaObject **out);
// Inserts the picture into the container of the first selected item, in
// its place; the first selected item (not the picture), or null.
KComPtr<IKShape> insertPictureAtSelection(IKPresentation *presentation, const QByteArray &bytes);
// Fills the shape with the picture so that it covers the frame without
// distortion, cropped evenly on the two overflowing sides.
bool fillShapeWithPicture(IUnknown *shape, const QByteArray &bytes);
// The crop fractions of a picture whose frame is picture so that it covers
// frame, centred: (x, y, width, height) stand for (left, top, right, bottom);
// all zero for an empty picture frame.
QRectF coverCrop(const QRectF &frame, const QRectF &picture);
// Adds the picture centred on the slide, scaled down to fit the slide when
// it is larger; the new picture, or null.
KComPtr<IKShape> insertCenteredPicture(IKPresentation *presentation, IKSlide *slide, const QByteArray &bytes);
// The slide size in pixels; 1280 × 720 when the page setup cannot be read.
QSize slideSizeInPixels(IKPresentation *presentation);
// The slide size in pixels into *out (the page setup's twips / 15).
void pictureShapeSize(QSize *out, IKPresentation *presentation);
// The same for the presentation of a document; 1280 × 720 also when the
// document is null or holds no presentation.
QSize slideSizePixels(IKDocument *document);
// Fits a picture into its frame (natural size when it fits, else scaled
// down and centred) and locks its aspect ratio. E_INVALIDARG for a null
// shape, 1 for a shape that is no picture, E_FAIL when a natural size or a
// frame has a zero side.
HRESULT fitPictureToFrame(drawing::AbstractShape *shape, const QImage *image = nullptr);
// The natural size of the blip (its SVG's, else its raster image's), in twips.
QSize blipOriginalSize(const drawing::Blip &blip);
// The drawing object of the single selected shape when it can take a picture fill.
KComPtr<IKDrawingShape> selectedPictureShape();
// The only selected shape when it is a picture (the one a new picture
// replaces in its frame); null otherwise.
KComPtr<IKInternalShape> selectedPictureToReplace();
// The picture features fill the selected shape instead of inserting a picture.
bool canFillSelectedShape();
