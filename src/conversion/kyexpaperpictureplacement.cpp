/*
 * Groups the pictures matched to one slide into columns and puts them, scaled to fit, on new
 * slides behind it. placeMatchedPictures is the entry: it fills pictureGroups and groupKeys in the
 * context, picks a layout by the number of columns and empties both before it returns. A slide is
 * added before its scale is computed, because the bottom edge of its title decides the free
 * height. The shared slideIndex moves on with every slide added, so later ones follow in order.
 * The context must already hold the presentation, the slide size and the picture folder.
 */
#include "conversion/kyexpaperpictureplacement.h"

#include "mra/kcomptr.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexlayoutapi.h"
#include "yexcore/kyexpresentationcopyapi.h"

#include <algorithm>

namespace {
// Used across between neighbouring columns and also down between the two stacked ones.
const float kColumnGap = 40;
const float kScaleCap = 1.2f;
// A list of 15 columns makes five slides of three; a longer list is not placed at all.
const int kMaxColumns = 15;

// Picture sizes are double while the layout works in float. Measuring and placing narrow the
// scaled sizes in the same way, so both arrive at the same widths.
float f(double value)
{
    return float(value);
}

// Extents of the named columns, in the keys' order; a missing key counts 0.
QList<QPair<float, float>> extentsOf(const PicturePlacementContext &context, const QStringList &keys)
{
    QList<QPair<float, float>> out;
    for (const QString &key : keys) {
        // pictureColumnExtent does not touch its outputs for an empty column, so these zeros are
        // what a missing key yields.
        float h = 0, w = 0;
        pictureColumnExtent(context.pictureGroups.value(key), h, w);
        out.append({h, w});
    }
    return out;
}

// Takes the keys in the sorted order of the map, not in the order of groupKeys. The callers use
// only sums and maxima of the two extents, so the order makes no difference to them.
QList<QPair<float, float>> firstTwoExtents(const PicturePlacementContext &context)
{
    return extentsOf(context, context.pictureGroups.keys().mid(0, 2));
}

// a and b are the height and width of the unscaled content. The result is the scale at which it
// fills the area less the margins in one direction and stays within it in the other. For an area
// of 500 by 960, margins of 80 and content of 600 by 400, 420/880 is below 600/400, so the height
// binds: the fit is 420 by 280 and the scale 0.7.
float fitBox(float areaHeight, float areaWidth, float heightMargin, float widthMargin, float a, float b,
             float &fittedHeight, float &fittedWidth)
{
    // Keeps zero out of the divisions below; the fitted sizes then keep the values the caller gave
    // them.
    if (a <= 0 || b <= 0)
        return 0; // nothing to fit
    const float A = areaHeight - heightMargin;
    const float B = areaWidth - widthMargin;
    if (A / B <= a / b) {
        fittedHeight = A;
        fittedWidth = b * A / a;
    } else {
        fittedWidth = B;
        fittedHeight = a * B / b;
    }
    // Both branches keep the ratio of a to b, so the height alone gives the scale for both
    // directions.
    return fittedHeight / a;
}

float capped(float scale)
{
    return scale < kScaleCap ? scale : kScaleCap;
}

KComPtr<IKSlides> slidesOf(IKPresentation *presentation)
{
    KComPtr<IKSlides> slides;
    if (presentation)
        presentation->getSlides(slides.put());
    return slides;
}

// Indexes count from 1. hr is S_OK only together with a slide that is not null, so callers test hr
// and then use the slide without a further check.
KComPtr<IKSlide> slideAt(IKPresentation *presentation, int index, HRESULT &hr)
{
    KComPtr<IKSlide> slide;
    KComPtr<IKSlides> slides = slidesOf(presentation);
    int count = 0;
    // Failure is set first, so the early return and a failed getItem both report it.
    hr = E_FAIL;
    if (!slides || FAILED(slides->getCount(&count)) || index < 1 || count < index)
        return slide;
    if (SUCCEEDED(slides->getItem(VARIANT::fromI4(index), slide.put())) && slide)
        hr = S_OK;
    return slide;
}

HRESULT setCaption(IKShape *box, const QString &caption)
{
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    KComPtr<IKTextRangeFormat> format;
    // Each step needs the object from the one before, so the chain stops at the first failure. A
    // caption of 20 characters gets size 14, one of 21 gets size 12.
    if (FAILED(box->getTextFrame(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range
        || FAILED(range->setText(caption))
        || FAILED(range->QueryInterface(mra_iidof<IKTextRangeFormat>(), format.putVoid())) || !format
        || FAILED(format->setFontSize(caption.size() > 20 ? 12 : 14)) || FAILED(format->setAlignment(2)))
        return E_FAIL;
    return S_OK;
}

// A new picture slide after the context's slide; its title area in the outputs.
bool addSlideAfter(PicturePlacementContext &context, float &titleBottom)
{
    float left = 0, top = 0, height = 0, width = 0;
    if (FAILED(addPictureSlide(context, context.slideIndex, context.slideTitle, left, top, height, width)))
        return false;
    // Moves only after success, so the next slide lands behind this one: starting from slide 4,
    // the new slides become 5 and 6.
    ++context.slideIndex;
    // Comes out as 0 when no shape is left on the slide; the pictures then have the whole slide
    // height.
    titleBottom = top + height;
    return true;
}

// Lines the columns up at their lower edge, so that captions stand at one height. With titleBottom
// 100, a gap of 30, a tallest column of 300 and this one 200, the gap is replaced by 10 and the
// column starts at 110 + 300 - 200 = 210; both columns end at 410.
float columnTop(float titleBottom, float gap, float maxColumnHeight, float columnHeight)
{
    const float top = gap < 50 ? titleBottom + 10 : titleBottom + gap;
    return top + maxColumnHeight - columnHeight;
}
} // namespace

HRESULT readSlideSize(IKPresentation *presentation, float &height, float &width)
{
    KComPtr<IKSlides> slides = slidesOf(presentation);
    int count = 0;
    if (!slides || FAILED(slides->getCount(&count)))
        return E_FAIL;
    // An empty presentation counts as success and leaves height and width as the caller set them.
    if (count < 1)
        return S_OK;
    KComPtr<IKPresentationEx> ex;
    KComPtr<IKPageSetup> setup;
    if (FAILED(presentation->QueryInterface(mra_iidof<IKPresentationEx>(), ex.putVoid())) || !ex
        || FAILED(ex->getPageSetup(setup.put())) || !setup)
        return E_FAIL;
    setup->getSlideHeight(&height);
    setup->getSlideWidth(&width);
    return S_OK;
}

// Heights add up because the pictures of a column stand directly on one another; the widest
// picture sets the width. An empty column changes neither output, so callers must initialise them.
void pictureColumnExtent(const QList<MatchedPicture> &column, float &sumHeight, float &maxWidth)
{
    if (column.isEmpty())
        return;
    float h = 0, w = 0;
    for (const MatchedPicture &p : column) {
        h = f(double(h) + p.height);
        w = f(std::max(double(w), p.width));
    }
    sumHeight = h;
    maxWidth = w;
}

// The results build on what is passed in, so callers start from zeros and an empty list.
// columnHeights gets one entry per key in the order of keys, and callers index it by that
// position.
void measurePictureColumns(PicturePlacementContext &context, const QStringList &keys, float scale,
                           float &maxColumnHeight, float &totalWidth, QList<float> &columnHeights)
{
    for (int i = 0; i < keys.size(); ++i) {
        // For a missing key this inserts an empty column into the map, which is why the context
        // cannot be const here.
        const QList<MatchedPicture> &column = context.pictureGroups[keys.at(i)];
        float height = 0, width = 0;
        for (const MatchedPicture &p : column) {
            height = f(double(height) + f(double(scale) * p.height));
            width = std::max(width, f(double(scale) * p.width));
        }
        maxColumnHeight = std::max(maxColumnHeight, height);
        // There is one gap fewer than there are columns: widths of 200, 300 and 100 total 600 +
        // 80.
        totalWidth += width + (i > 0 ? kColumnGap : 0);
        columnHeights.append(height);
    }
}

float fitOneColumn(const PicturePlacementContext &context, const QStringList &keys, float areaHeight,
                   float areaWidth, float &fittedHeight, float &fittedWidth)
{
    // Without a key the list is empty, value(0) yields a pair of zeros and fitBox returns 0.
    const auto e = extentsOf(context, keys.mid(0, 1));
    return fitBox(areaHeight, areaWidth, 80, 80, e.value(0).first, e.value(0).second, fittedHeight, fittedWidth);
}

// The summed widths leave out the gap between the columns, so the width margin has to hold it.
// When the width binds, the pair takes the slide width less 80 plus a gap of 40, which leaves 20
// on each side once centred.
float fitTwoColumns(const PicturePlacementContext &context, const QStringList &keys, float areaHeight,
                    float areaWidth, float &fittedHeight, float &fittedWidth)
{
    const auto e = extentsOf(context, keys.mid(0, 2));
    return fitBox(areaHeight, areaWidth, 80, 80, std::max(e.value(0).first, e.value(1).first),
                  e.value(0).second + e.value(1).second, fittedHeight, fittedWidth);
}

// Two gaps take 80 of the width margin of 120, so again 20 is left on each side when the width
// binds.
float fitThreeColumns(const PicturePlacementContext &context, const QStringList &keys, float areaHeight,
                      float areaWidth, float &fittedHeight, float &fittedWidth)
{
    const auto e = extentsOf(context, keys.mid(0, 3));
    return fitBox(areaHeight, areaWidth, 120, 120,
                  std::max({e.value(0).first, e.value(1).first, e.value(2).first}),
                  e.value(0).second + e.value(1).second + e.value(2).second, fittedHeight, fittedWidth);
}

// Differs from fitTwoColumns in the wider margins: when the width binds, 40 stays free on each
// side.
float fitFirstTwoSideBySide(const PicturePlacementContext &context, float areaHeight, float areaWidth,
                            float &fittedHeight, float &fittedWidth)
{
    const auto e = firstTwoExtents(context);
    return fitBox(areaHeight, areaWidth, 120, 120, std::max(e.value(0).first, e.value(1).first),
                  e.value(0).second + e.value(1).second, fittedHeight, fittedWidth);
}

// The 80 between the two heights reserves room for the upper caption and the gap, and it shrinks
// with the scale. Heights of 300 and 220 make 600; in an area 380 high 300 is usable, so the scale
// is 0.5 if the height binds.
float fitFirstTwoStacked(const PicturePlacementContext &context, float areaHeight, float areaWidth,
                         float &fittedHeight, float &fittedWidth)
{
    const auto e = firstTwoExtents(context);
    return fitBox(areaHeight, areaWidth, 80, 0, e.value(0).first + 80 + e.value(1).first,
                  std::max(e.value(0).second, e.value(1).second), fittedHeight, fittedWidth);
}

// Stacks the pictures downwards from top along one left edge. It stops at the first picture that
// has no name or cannot be added; the pictures before it stay on the slide, and usedHeight and
// usedWidth are not written. Either of these two may be null.
HRESULT placePictureColumn(PicturePlacementContext &context, int slideIndex, const QList<MatchedPicture> &pictures,
                           float left, float top, float scale, const QString &caption, float *usedHeight,
                           float *usedWidth, bool withCaption)
{
    HRESULT hr = S_OK;
    KComPtr<IKSlide> slide = slideAt(context.presentation, slideIndex, hr);
    KComPtr<IKShapes> shapes;
    KComPtr<IKPictureFromFile> adder;
    if (FAILED(hr) || FAILED(slide->getShapes(shapes.put())) || !shapes
        || FAILED(slide->QueryInterface(mra_iidof<IKPictureFromFile>(), adder.putVoid())) || !adder)
        return E_FAIL;
    float y = top, sumHeight = 0, maxWidth = 0;
    for (const MatchedPicture &p : pictures) {
        const float h = f(double(scale) * p.height);
        const float w = f(double(scale) * p.width);
        sumHeight += h;
        maxWidth = std::max(maxWidth, w);
        const QString name = paperPictureName(p.tableName);
        KComPtr<IKShape> picture;
        if (name.isEmpty()
            || FAILED(adder->addPictureFromFile(context.pictureFolder + name, 0, 0, left, y, w, h, picture.put())))
            return E_FAIL;
        y += h;
    }
    if (withCaption) {
        KComPtr<IKShape> box;
        // top + sumHeight is the lower edge of the last picture, and the box is as wide as the
        // widest one.
        if (FAILED(shapes->addTextBox(1, left, top + sumHeight + 10, maxWidth, 20, box.put())) || !box
            || FAILED(setCaption(box.get(), caption)))
            return E_FAIL;
    }
    if (usedHeight)
        *usedHeight = sumHeight + 20;
    if (usedWidth)
        *usedWidth = maxWidth;
    return S_OK;
}

// Adds a slide with the layout of slideIndex directly behind it, reduces it to its topmost shape
// and writes the title there. When the new slide has no shapes the call still succeeds, with the
// four outputs unchanged.
HRESULT addPictureSlide(PicturePlacementContext &context, int slideIndex, const QString &title, float &left,
                        float &top, float &height, float &width)
{
    HRESULT hr = S_OK;
    KComPtr<IKSlide> slide = slideAt(context.presentation, slideIndex, hr);
    KComPtr<IKSlides> slides = slidesOf(context.presentation);
    KComPtr<IKCustomLayout> layout;
    KComPtr<IKSlide> added;
    KComPtr<IKShapes> shapes;
    if (FAILED(hr) || !slides || FAILED(slide->getCustomLayout(layout.put()))
        || FAILED(slides->addSlide(slideIndex + 1, layout.get(), added.put())) || !added
        || FAILED(added->getShapes(shapes.put())) || !shapes)
        return E_FAIL;
    int count = 0;
    if (FAILED(shapes->getCount(&count)))
        return E_FAIL;
    while (count > 1) {
        // Built anew in each pass, because a deletion shifts the indexes of the shapes after it.
        QList<QPair<float, int>> byTop;
        for (int i = 1; i <= count; ++i) {
            KComPtr<IKShape> shape;
            float y = 0;
            if (SUCCEEDED(shapes->getItem(VARIANT::fromI4(i), shape.put())) && shape && SUCCEEDED(shape->getTop(&y)))
                byTop.append({y, i});
        }
        // Shapes whose top could not be read are missing from the list, so a second entry is not
        // certain even though count is above 1.
        if (byTop.size() < 2)
            return E_FAIL;
        std::stable_sort(byTop.begin(), byTop.end(),
                         [](const QPair<float, int> &a, const QPair<float, int> &b) { return a.first < b.first; });
        KComPtr<IKShape> doomed;
        // Entry 1 is the second from the top, so the topmost shape survives each pass. With tops
        // of 30, 200 and 90, the shape at 90 goes first and the one at 200 next. Among equal tops
        // the stable sort keeps the lower index in front.
        if (FAILED(shapes->getItem(VARIANT::fromI4(byTop.at(1).second), doomed.put())) || !doomed
            || FAILED(doomed->deleteShape()) || FAILED(shapes->getCount(&count)))
            return E_FAIL;
    }
    if (count == 1) {
        KComPtr<IKShape> shape;
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> range;
        if (FAILED(shapes->getItem(VARIANT::fromI4(1), shape.put())) || !shape
            || FAILED(shape->getTextFrame(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range
            || FAILED(range->setText(title)))
            return E_FAIL;
        shape->getLeft(&left);
        shape->getTop(&top);
        shape->getHeight(&height);
        shape->getWidth(&width);
    }
    return S_OK;
}

QList<int> splitIntoRows(int count)
{
    if (count <= 0)
        return {};
    // The formula below would answer 2 for a single column.
    if (count == 1)
        return {1};
    // Rounds count / 3 up. Each column missing from full rows of three turns one of the first rows
    // into a row of two: 7 columns give 3 rows with 2 missing, so 2, 2, 3; 4 columns give 2, 2.
    const int rows = (count + 2) / 3;
    QList<int> out;
    for (int i = 0; i < rows; ++i)
        out.append(i < 3 * rows - count ? 2 : 3);
    return out;
}

int placeSingleColumn(PicturePlacementContext &context)
{
    if (context.pictureGroups.isEmpty())
        return 0;
    const QString key = context.pictureGroups.firstKey();
    // A copy is sorted by position; the order within the context stays as it was.
    QList<MatchedPicture> column = context.pictureGroups.first();
    std::stable_sort(column.begin(), column.end(),
                     [](const MatchedPicture &a, const MatchedPicture &b) { return a.gcpStart < b.gcpStart; });
    float sumHeight = 0, maxWidth = 0;
    pictureColumnExtent(column, sumHeight, maxWidth);
    // Both extents must be small for the column to be skipped: 90 by 90 gets no slide, 90 by 300
    // does.
    if (sumHeight <= 100 && maxWidth <= 100)
        return 0;
    if (sumHeight <= 0 || maxWidth <= 0)
        return 0; // a column without an extent cannot be fitted
    float titleBottom = 0;
    // Comes after the size checks, so a skipped column leaves no slide behind.
    if (!addSlideAfter(context, titleBottom))
        return 0;
    const float freeHeight = context.slideHeight - titleBottom;
    const float A = freeHeight - 80, B = context.slideWidth - 80;
    float fittedHeight = 0, fittedWidth = 0;
    // The area is taller in proportion than the column, so the width binds. With A = 400, B = 880
    // and a column 300 high and 900 wide, 0.45 exceeds 0.33 and the fit is about 293 by 880.
    if (A / B > sumHeight / maxWidth) {
        fittedHeight = B * sumHeight / maxWidth;
        fittedWidth = B;
    } else {
        fittedWidth = A * maxWidth / sumHeight;
        fittedHeight = A;
    }
    float scale = fittedHeight / sumHeight;
    // A fit up to 1.5 is used as it is and a larger one drops to the cap, so 1.4 stays and 1.6
    // becomes 1.2. The fitted sizes must follow, as the position is computed from them.
    if (scale > 1.5f) {
        scale = kScaleCap;
        fittedHeight = kScaleCap * sumHeight;
        fittedWidth = kScaleCap * maxWidth;
    }
    // A quarter of the spare height goes above the column; the rest stays below, where the caption
    // stands.
    const float top = titleBottom + (freeHeight - fittedHeight) * 0.25f;
    const float left = (context.slideWidth - fittedWidth) * 0.5f;
    placePictureColumn(context, context.slideIndex, column, left, top, scale, key, nullptr, nullptr, true);
    return 1;
}

// Puts both columns on one slide, side by side or stacked, whichever allows the larger scale.
// pictureGroups must hold just the pair named in groupKeys, since the fits read the map while the
// placing follows the keys.
int placeTwoColumns(PicturePlacementContext &context)
{
    float titleBottom = 0;
    if (!addSlideAfter(context, titleBottom))
        return 0;
    const float freeHeight = context.slideHeight - titleBottom;
    float h = 0, w = 0, stackedHeight = 0, stackedWidth = 0;
    const float sideBySide = fitFirstTwoSideBySide(context, freeHeight, context.slideWidth, h, w);
    const float stacked = fitFirstTwoStacked(context, freeHeight, context.slideWidth, stackedHeight, stackedWidth);
    // Compared before capping, because 1.6 and 1.3 would both become 1.2. Equal scales are
    // stacked.
    if (sideBySide > stacked) {
        const float scale = capped(sideBySide);
        float maxColumnHeight = 0, totalWidth = 0;
        QList<float> heights;
        measurePictureColumns(context, context.groupKeys, scale, maxColumnHeight, totalWidth, heights);
        float left = (context.slideWidth - totalWidth) * 0.5f;
        for (int j = 0; j < context.groupKeys.size(); ++j) {
            const QString &key = context.groupKeys.at(j);
            const float gap = (context.slideHeight - maxColumnHeight - titleBottom) * 0.25f;
            const float top = columnTop(titleBottom, gap, maxColumnHeight, heights.value(j));
            float usedWidth = 0;
            placePictureColumn(context, context.slideIndex, context.pictureGroups.value(key), left, top, scale, key,
                               nullptr, &usedWidth, true);
            left += usedWidth + kColumnGap;
        }
    } else {
        const float scale = capped(stacked);
        // Centred on the width the pair has at the scale it is placed with.
        const auto e = firstTwoExtents(context);
        const float placedWidth = scale * std::max(e.value(0).second, e.value(1).second);
        // Both columns start at this edge, so the narrower one lines up with the left side of the
        // wider.
        const float left = (context.slideWidth - placedWidth) * 0.5f;
        float top = titleBottom + 10;
        for (const QString &key : qAsConst(context.groupKeys)) {
            float usedHeight = 0;
            placePictureColumn(context, context.slideIndex, context.pictureGroups.value(key), left, top, scale, key,
                               &usedHeight, nullptr, true);
            // usedHeight reaches 20 past the pictures, so the next column starts 60 below them.
            // The caption box covers 10 to 30 of that.
            top += usedHeight + kColumnGap;
        }
    }
    return 1;
}

// Splits the columns by the type of their first picture and lays out each list by itself, pictures
// before shapes, so the two kinds do not share a slide. Returns the number of slides added.
int placeColumnLists(PicturePlacementContext &context, bool withCaption)
{
    QStringList pictures, shapes;
    for (const QString &key : qAsConst(context.groupKeys)) {
        const QList<MatchedPicture> column = context.pictureGroups.value(key);
        if (column.isEmpty())
            continue;
        (column.first().type == QLatin1String("shape") ? shapes : pictures).append(key);
    }
    int added = 0;
    if (!pictures.isEmpty())
        added += placeColumnRows(context, pictures, withCaption);
    if (!shapes.isEmpty())
        added += placeColumnRows(context, shapes, withCaption);
    return added;
}

int placeColumnRows(PicturePlacementContext &context, const QStringList &keys, bool withCaption)
{
    // The limit holds for each list separately: too many shapes do not keep the pictures from
    // being placed.
    if (keys.size() > kMaxColumns)
        return 0;
    const QList<int> rows = splitIntoRows(keys.size());
    int from = 0, placed = 0;
    for (int size : rows) {
        const QStringList row = keys.mid(from, size);
        from += size;
        float titleBottom = 0;
        // Slides of earlier rows stay and are counted.
        if (!addSlideAfter(context, titleBottom))
            return placed;
        const float freeHeight = context.slideHeight - titleBottom;
        float h = 0, w = 0;
        float scale = size == 1   ? fitOneColumn(context, row, freeHeight, context.slideWidth, h, w)
                      : size == 2 ? fitTwoColumns(context, row, freeHeight, context.slideWidth, h, w)
                                  : fitThreeColumns(context, row, freeHeight, context.slideWidth, h, w);
        scale = capped(scale);
        float maxColumnHeight = 0, totalWidth = 0;
        QList<float> heights;
        // Measured at the capped scale, the one used for placing, so that the centring matches the
        // real widths.
        measurePictureColumns(context, row, scale, maxColumnHeight, totalWidth, heights);
        float left = (context.slideWidth - totalWidth) * 0.5f;
        if (size > 1 && left <= 10)
            left = 10;
        // With captions a quarter of the spare height goes above the tallest column, without them
        // half, which centres it. columnTop replaces a gap below 50 with 10 in both cases.
        const float divisor = withCaption ? 4 : 2;
        for (int j = 0; j < row.size(); ++j) {
            const float gap = (context.slideHeight - maxColumnHeight - titleBottom) / divisor;
            const float top = columnTop(titleBottom, gap, maxColumnHeight, heights.value(j));
            float usedWidth = 0;
            placePictureColumn(context, context.slideIndex, context.pictureGroups.value(row.at(j)), left, top, scale,
                               row.at(j), nullptr, &usedWidth, withCaption);
            left += usedWidth + kColumnGap;
        }
        ++placed;
    }
    return placed;
}

int placeMatchedPictures(PicturePlacementContext &context, int slideNumber, const PaperSlideMatch &match)
{
    context.slideIndex = slideNumber;
    context.slideTitle = match.titleName;
    QMap<QString, QList<MatchedPicture>> figures;
    for (const MatchedPicture &p : match.pictures)
        figures[p.id + QLatin1Char(' ') + p.name].append(p);
    QMap<QString, QList<MatchedPicture>> large;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        // One or two pictures stay together as a column; a figure of three or more is broken up
        // into single pictures further down.
        if (it.value().size() < 3)
            context.pictureGroups.insert(it.key(), it.value());
        else
            large.insert(it.key(), it.value());
    }
    // Orders the columns by the position of their last picture. insert() replaces an entry, so of
    // two columns with the same position the one whose key sorts later remains.
    QMap<int, QString> order;
    for (auto it = context.pictureGroups.cbegin(); it != context.pictureGroups.cend(); ++it)
        order.insert(it.value().last().gcpStart, it.key());
    context.groupKeys = order.values();
    // A column that lost its place to another with the same position is not placed.
    for (const QString &key : context.pictureGroups.keys()) {
        // keys() returned a copy, so removing does not disturb the loop. Map and key list must
        // agree afterwards, because the layouts for one and two columns read the map itself.
        if (!context.groupKeys.contains(key))
            context.pictureGroups.remove(key);
    }
    const int n = context.groupKeys.size();
    int added = n == 1 ? placeSingleColumn(context) : n == 2 ? placeTwoColumns(context) : placeColumnLists(context, true);
    // Emptied so that the columns just placed do not mix with the single pictures that follow.
    context.pictureGroups.clear();
    context.groupKeys.clear();

    QMap<int, QString> singles;
    for (const QList<MatchedPicture> &figure : qAsConst(large)) {
        for (const MatchedPicture &p : figure) {
            // Each picture becomes a column of its own. As text \"10\" sorts before \"9\", so the
            // order is taken from the numeric keys of singles and not from pictureGroups. A
            // repeated position replaces the earlier picture in both maps.
            const QString key = QString::number(p.gcpStart);
            singles.insert(p.gcpStart, key);
            context.pictureGroups.insert(key, {p});
        }
    }
    context.groupKeys = singles.values();
    // The keys are bare position numbers here, and a caption would print them below the pictures.
    added += placeColumnLists(context, false);
    context.pictureGroups.clear();
    context.groupKeys.clear();
    context.slideTitle.clear();
    return added;
}
