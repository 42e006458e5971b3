/*
 * Answers JSON requests about presentations: the request's first method is parsed, the
 * presentation is read as JSON or through its interfaces, and a JSON reply is built.
 * recognitionAnswer and freePresentationAnswer are the two ways in for answers; both return false
 * without touching the answer when they don't serve a method, so that the caller can try its next
 * source. Replies nest JSON as text inside JSON, so a reader has to parse more than once. Nothing
 * is remembered between calls, apart from what is changed in the presentation or written to the
 * export folder.
 */
#include "kaiyexservice/kaiyexrecognition_p.h"

#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexlayoutapi.h"
#include "yexcore/kyexsliderenderer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kaiyexservice {
namespace {
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// For a direct request both names are the same. For a dispatched one they differ, and
// serviceAnswer needs both to echo the two levels.
struct Request
{
    QString outer;  // the method of the first item
    QString name;   // the recognition method
    QJsonObject data;
};

// The item's "params" is a string that holds JSON, so it is parsed a second time. Text that can't
// be parsed gives empty objects and not an error, and the request then ends up with an empty name
// that no method matches.
Request parseRequest(const QString &text)
{
    Request r;
    const QJsonObject item =
        QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("methods")).toArray().at(0).toObject();
    r.outer = item.value(QStringLiteral("method")).toString();
    const QJsonObject params = QJsonDocument::fromJson(item.value(QStringLiteral("params")).toString().toUtf8()).object();
    const QJsonObject api = params.value(QStringLiteral("apis")).toArray().at(0).toObject();
    // With outer method "DispatchService" and a first api "getMasterSchemeColors", name becomes
    // "getMasterSchemeColors" and data the api's own data. Without a usable api the request is
    // taken as a direct one named "DispatchService".
    if (r.outer.compare(QStringLiteral("DispatchService"), Qt::CaseInsensitive) == 0 && !api.isEmpty()) {
        r.name = api.value(QStringLiteral("method")).toString();
        r.data = api.value(QStringLiteral("data")).toObject();
    } else {
        r.name = r.outer;
        r.data = params;
    }
    return r;
}

// The handle goes out as a JSON number, which is a double and exact for integers up to 2^53.
QByteArray failure(uint64_t handle, const QString &msg)
{
    return QJsonDocument(QJsonObject{{"result", false}, {"msg", msg}, {"handle", double(handle)}})
        .toJson(QJsonDocument::Compact);
}

// "data" is written as a string of compact JSON, not as an object, in the same way as "params"
// arrives.
QByteArray methodAnswer(uint64_t handle, const QString &method, const QJsonObject &data)
{
    const QJsonObject answer{{"result", true},
                             {"msg", ""},
                             {"handle", double(handle)},
                             {"methodsResult", QJsonArray{QJsonObject{{"method", method}, {"data", compact(data)}}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Adds the service level: the outer entry is named after r.outer, and its data text holds an array
// entry named r.name whose "result" is JSON text again.
QByteArray serviceAnswer(uint64_t handle, const Request &r, const QJsonObject &result)
{
    // This true says that the service ran. A method's own success, such as that of
    // insertCustomLogo, is in the inner "result" text.
    const QJsonObject inner{{"result", true},
                            {"data", QJsonArray{QJsonObject{{"method", r.name}, {"result", compact(result)}}}}};
    return methodAnswer(handle, r.outer, inner);
}

// Slide numbers (from 1) of the request: "slide_indexes", else "slideRange",
// else every slide; numbers outside the presentation are left out.
QList<int> slideNumbers(const QJsonObject &data, int slideCount)
{
    QList<int> out;
    // The presence of the key decides, not its content: an empty "slide_indexes" list picks no
    // slides and does not fall through to the whole presentation.
    if (data.contains(QStringLiteral("slide_indexes"))) {
        for (const QJsonValue &v : data.value(QStringLiteral("slide_indexes")).toArray())
            out.append(v.toInt());
    } else if (data.contains(QStringLiteral("slideRange"))) {
        const QJsonObject range = data.value(QStringLiteral("slideRange")).toObject();
        // Both ends are included. A missing start reads as 0, which the filter below drops, so an
        // end of 2 alone gives slides 1 and 2.
        for (int i = range.value(QStringLiteral("start")).toInt(); i <= range.value(QStringLiteral("end")).toInt(); ++i)
            out.append(i);
    } else {
        for (int i = 1; i <= slideCount; ++i)
            out.append(i);
    }
    // The asked order is kept and repeats are dropped: 3, 1, 3, 9 in a presentation of 5 slides
    // becomes 3, 1. Callers index the slide array with number - 1 and rely on this range check.
    QList<int> kept;
    for (int n : out) {
        if (n >= 1 && n <= slideCount && !kept.contains(n))
            kept.append(n);
    }
    return kept;
}

// The slide's background alone: its picture over white, or white.
QImage renderBackground(IKPresentation *presentation, const QJsonObject &json, int number)
{
    const QJsonObject size = json.value(QStringLiteral("slide_size")).toObject();
    const QMap<QString, QByteArray> media = KYexHostControl::presentationMedia(presentation);
    const QJsonObject background =
        json.value(QStringLiteral("slides")).toArray().at(number - 1).toObject().value(QStringLiteral("background")).toObject();
    // A presentation without a slide size is drawn at 960 by 540.
    KYexSlideRenderer renderer(QSizeF(size.value(QStringLiteral("width")).toDouble(960),
                                      size.value(QStringLiteral("height")).toDouble(540)),
                               media);
    const QImage picture = QImage::fromData(media.value(background.value(QStringLiteral("picture")).toString()));
    // No shapes are passed, which leaves the background alone. Transparency is turned round for
    // the renderer: 0.25 is passed as 0.75.
    return renderer.render({}, 1.0, picture, 1.0 - background.value(QStringLiteral("transparency")).toDouble(0));
}

// One slide that can't be rendered or saved makes the whole answer "result" false without paths.
// The reply uses the direct form under r.name even for a dispatched request, so it has no service
// level as serviceAnswer would give it.
QByteArray exportPictures(uint64_t handle, const Request &r, IKPresentation *presentation, const QString &folder)
{
    const bool preview = r.name == QLatin1String("GeneratePreviewImg");
    const QJsonObject json = KYexHostControl::presentationJson(presentation);
    const int slideCount = json.value(QStringLiteral("slides")).toArray().size();
    // The two methods name their size fields differently. The default -1 stands for no size given
    // and skips the scaling below.
    int width = r.data.value(preview ? QStringLiteral("width") : QStringLiteral("scaleWidth")).toInt(-1);
    int height = r.data.value(preview ? QStringLiteral("height") : QStringLiteral("scaleHeight")).toInt(-1);
    QJsonArray paths;
    if (!QDir().mkpath(folder))
        return methodAnswer(handle, r.name, QJsonObject{{"result", false}});
    for (int number : slideNumbers(r.data, slideCount)) {
        QImage image = preview ? KYexHostControl::renderSlide(presentation, number) : renderBackground(presentation, json, number);
        if (image.isNull())
            return methodAnswer(handle, r.name, QJsonObject{{"result", false}});
        // Both sizes must be positive, otherwise the picture keeps its rendered size. The
        // proportions are not kept: 200 by 200 squeezes a wide slide into a square.
        if (width > 0 && height > 0)
            image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The handle is written in hexadecimal, so handle 4096 and slide 2 give
        // "1000_preview_2.png". The name depends on handle, kind and number alone, so a repeated
        // export replaces the earlier picture.
        const QString path = QDir(folder).filePath(QStringLiteral("%1_%2_%3.png")
                                                       .arg(handle, 0, 16)
                                                       .arg(preview ? QStringLiteral("preview") : QStringLiteral("background"))
                                                       .arg(number));
        if (!image.save(path, "PNG"))
            return methodAnswer(handle, r.name, QJsonObject{{"result", false}});
        paths.append(path);
    }
    return methodAnswer(handle, r.name, QJsonObject{{"result", true}, {"data", QJsonObject{{"slides", paths}}}});
}

QJsonObject recognitionParams(const Request &r, IKPresentation *presentation)
{
    const QJsonObject json = KYexHostControl::presentationJson(presentation);
    const QJsonArray slides = json.value(QStringLiteral("slides")).toArray();
    QJsonArray described;
    // The description keeps the slide number from 1 as "index", while the array is read from 0.
    for (int number : slideNumbers(r.data, slides.size()))
        described.append(QJsonObject{
            {"index", number},
            {"shape_count", slides.at(number - 1).toObject().value(QStringLiteral("shapes")).toArray().size()}});
    QJsonObject params{{"version2", r.data.value(QStringLiteral("version2")).toBool()}, {"slides", described}};
    const QJsonObject size = json.value(QStringLiteral("slide_size")).toObject();
    if (!size.isEmpty())
        params.insert(QStringLiteral("slide_size"), size);
    return params;
}

// Takes a slide number from 1, unlike the 0-based "slideIndex" of the requests. The result is null
// when the slide can't be reached, so callers test it.
KComPtr<IKSlide> slideAt(IKPresentation *presentation, int number)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    if (FAILED(presentation->getSlides(slides.put())) || !slides
        || FAILED(slides->getItem(VARIANT::fromI4(number), slide.put())))
        return {};
    return slide;
}

// The page's texts written into the template slide (0-based "slideIndex"):
// its title units ("a") into the title placeholder, its text units ("f")
// into the first body or subtitle placeholder, paragraphs apart by "\r".
// A placeholder the page has no text for keeps the template's own.
void writePageTexts(IKPresentation *presentation, const QJsonObject &page)
{
    QStringList titles, texts;
    for (const QJsonValue &v : page.value(QStringLiteral("slideShapes")).toArray()) {
        const QJsonObject unit = v.toObject();
        const QString data = unit.value(QStringLiteral("data")).toString();
        // An empty unit must not enter the lists: a list with an entry counts as text to write and
        // would blank the template's own.
        if (data.isEmpty())
            continue;
        // Title units are kept whole, while text units are split first. Text units "A\rB" and then
        // "B" give the two paragraphs A and B.
        if (unit.value(QStringLiteral("type")).toString() == QLatin1String("a"))
            titles.append(data);
        else if (unit.value(QStringLiteral("type")).toString() == QLatin1String("f"))
            // A unit may carry the whole body again (its paragraphs joined):
            // each paragraph is written once.
            for (const QString &paragraph : data.split(QLatin1Char('\r')))
                if (!texts.contains(paragraph))
                    texts.append(paragraph);
    }
    const KComPtr<IKSlide> slide = slideAt(presentation, page.value(QStringLiteral("slideIndex")).toInt() + 1);
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count)))
        return;
    // A list without texts counts as done from the start, which is what leaves its placeholder
    // alone and lets the loop end early.
    bool titleDone = titles.isEmpty(), bodyDone = texts.isEmpty();
    for (int i = 1; i <= count && !(titleDone && bodyDone); ++i) {
        KComPtr<IKShape> shape;
        KComPtr<IKPlaceholderFormat> format;
        int kind = kPhNone;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape
            || FAILED(shape->getPlaceholderFormat(format.put())) || !format || FAILED(format->getType(&kind)))
            continue;
        const bool title = kind == kPhTitle || kind == kPhCenterTitle;
        const bool body = kind == kPhBody || kind == kPhSubtitle;
        // The first placeholder of a role takes the whole text; later ones of that role and the
        // other kinds are passed over.
        if ((title && titleDone) || (body && bodyDone) || (!title && !body))
            continue;
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> range;
        // The done flag is still false here, so when this placeholder has no text range the next
        // one of the same role gets its chance.
        if (FAILED(shape->getTextFrame(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range)
            continue;
        range->setText((title ? titles : texts).join(QLatin1Char('\r')));
        (title ? titleDone : bodyDone) = true;
    }
}

// Links insertLogo, which sets the tag, with removeLogo, which looks for it. With another name,
// logos placed under the old one would no longer be found and replaced.
const QString kLogoTag = QStringLiteral("yex_custom_logo");

// A logo placed before on the slide: a new one takes its place.
void removeLogo(IKSlide *slide)
{
    KComPtr<IKShapes> shapes;
    int count = 0;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&count)))
        return;
    // Goes from the last shape to the first, because a deletion moves the later shapes down by
    // one. Counting up would skip the shape after a deleted one.
    for (int i = count; i >= 1; --i) {
        KComPtr<IKShape> shape;
        KComPtr<IKTags> tags;
        BSTR value;
        // The tag lookup is compared with S_OK itself, so another success code such as S_FALSE
        // does not count as a logo.
        if (SUCCEEDED(shapes->getItem(VARIANT::fromI4(i), shape.put())) && shape
            && SUCCEEDED(shape->getTags(tags.put())) && tags && tags->getValueByName(kLogoTag, &value) == S_OK)
            shape->deleteShape();
    }
}

// The logo picture ("imgPath") placed on one slide (0-based) or, with -1,
// on every slide, at "imgLeft"/"imgTop" in the size "imgWidth"/"imgHeight"
// (the picture's own where those are missing).
bool insertLogo(IKPresentation *presentation, const QJsonObject &data, int slideIndex)
{
    const QString path = data.value(QStringLiteral("imgPath")).toString();
    // Loaded to test the file and to learn its own size; the slide gets the path, not this image.
    // The test comes before the slides are touched, so an unreadable picture leaves the earlier
    // logos in place.
    const QImage picture(path);
    if (picture.isNull())
        return false;
    // Each side falls back by itself when it is missing, zero or negative. For a 400 by 300
    // picture, "imgWidth" 120 without "imgHeight" gives 120 by 300.
    const auto size = [&](const char *key, int own) {
        const double v = data.value(QLatin1String(key)).toDouble();
        return float(v > 0 ? v : own);
    };
    KComPtr<IKSlides> slides;
    int count = 0;
    if (FAILED(presentation->getSlides(slides.put())) || !slides || FAILED(slides->getCount(&count)))
        return false;
    // Becomes true once one slide has taken the picture. It stays false for an index past the last
    // slide, since the loop then matches no number.
    bool placed = false;
    for (int number = 1; number <= count; ++number) {
        if (slideIndex >= 0 && number != slideIndex + 1)
            continue;
        const KComPtr<IKSlide> slide = slideAt(presentation, number);
        // Must come before the new picture is added and tagged, or it would delete the new logo as
        // well.
        removeLogo(slide.get());
        const KComPtr<IKPictureFromFile> adder = slide ? slide.query<IKPictureFromFile>() : KComPtr<IKPictureFromFile>();
        KComPtr<IKShape> shape;
        if (adder && SUCCEEDED(adder->addPictureFromFile(path, 0, -1, float(data.value(QStringLiteral("imgLeft")).toDouble()),
                                                         float(data.value(QStringLiteral("imgTop")).toDouble()),
                                                         size("imgWidth", picture.width()),
                                                         size("imgHeight", picture.height()), shape.put()))) {
            KComPtr<IKTags> tags;
            if (shape && SUCCEEDED(shape->getTags(tags.put())) && tags)
                tags->add(kLogoTag, QStringLiteral("1"));
            placed = true;
        }
    }
    return placed;
}
} // namespace

// The handle is compared with the addresses of the open documents and not used as a pointer
// itself, so a handle that matches no document gives null and is not followed.
KComPtr<IKPresentation> presentationAt(uint64_t handle)
{
    IKApplication *app = mra::coreApplication();
    KComPtr<IKDocuments> documents;
    int count = 0;
    if (!handle || !app || FAILED(app->getDocuments(documents.put())) || !documents
        || FAILED(documents->getCount(&count)))
        return {};
    // Documents are counted from 0 here, while slides and shapes are counted from 1.
    for (int i = 0; i < count; ++i) {
        KComPtr<IKDocument> document;
        if (FAILED(documents->getItem(i, document.put())) || !document)
            continue;
        KComPtr<IKPresentation> presentation = document.query<IKPresentation>();
        if (!presentation)
            continue;
        // Two interfaces of one object may have different addresses, so the handle may be either
        // of them.
        if (uint64_t(reinterpret_cast<uintptr_t>(presentation.get())) == handle
            || uint64_t(reinterpret_cast<uintptr_t>(document.get())) == handle)
            return presentation;
    }
    return {};
}

QString requestName(const QString &request)
{
    const Request r = parseRequest(request);
    // The name is empty when a dispatched api has no method; the outer name then stands in for it.
    return r.name.isEmpty() ? r.outer : r.name;
}

// False means just that the method is not served here. A served method without a presentation
// returns true with a failure answer, so the caller does not go on to other sources.
bool recognitionAnswer(uint64_t handle, const QString &request, const QString &exportFolder, QByteArray *answer,
                       IKPresentation *opened)
{
    static const QStringList methods{QStringLiteral("preprocessDocBeforeRecognize"), QStringLiteral("getAiRecRequestParams"),
                                     QStringLiteral("GeneratePreviewImg"), QStringLiteral("GenerateBackgroundImage")};
    const Request r = parseRequest(request);
    if (!methods.contains(r.name))
        return false;
    KComPtr<IKPresentation> presentation = presentationAt(handle);
    // A presentation open in the application comes before the one passed in by the caller.
    if (!presentation && opened)
        presentation = KComPtr<IKPresentation>(opened);
    if (!presentation) {
        *answer = failure(handle, QStringLiteral("no open presentation for the handle"));
        return true;
    }
    // Reports success without changing the presentation.
    if (r.name == QLatin1String("preprocessDocBeforeRecognize"))
        *answer = serviceAnswer(handle, r, QJsonObject{{"prepared", true}});
    else if (r.name == QLatin1String("getAiRecRequestParams"))
        *answer = serviceAnswer(handle, r, recognitionParams(r, presentation.get()));
    else
        *answer = exportPictures(handle, r, presentation.get(), exportFolder);
    return true;
}

// Slide tags as a name-to-value object (the file keeps them as [name, value] pairs).
QJsonObject tagObject(const QJsonValue &tags)
{
    if (tags.isObject())
        return tags.toObject();
    // With a name given twice, the later pair replaces the earlier one.
    QJsonObject out;
    for (const QJsonValue &pair : tags.toArray())
        out.insert(pair.toArray().at(0).toString(), pair.toArray().at(1));
    return out;
}

// Unlike recognitionAnswer, a missing presentation gives false here and not a failure answer, so
// the caller can pass null for an unknown handle and go on.
bool freePresentationAnswer(uint64_t handle, IKPresentation *presentation, const QString &request,
                            const QString &exportFolder, QByteArray *answer)
{
    const Request r = parseRequest(request);
    if (!presentation)
        return false;
    const QJsonObject json = KYexHostControl::presentationJson(presentation);
    if (r.name == QLatin1String("getMasterSchemeColors")) {
        // Only the colour values go into the list. QJsonObject is walked in key order, so their
        // places follow the sorted colour names.
        const QJsonObject colors = json.value(QStringLiteral("theme")).toObject().value(QStringLiteral("colors")).toObject();
        QJsonArray scheme;
        for (auto it = colors.begin(); it != colors.end(); ++it)
            scheme.append(it.value());
        *answer = serviceAnswer(handle, r, QJsonObject{{"schemeColor", scheme}, {"backgroundType", 1}});
        return true;
    }
    if (r.name == QLatin1String("findTargetSlideBySlideType")) {
        // The first slide whose "page_kind" tag is the asked type; its
        // "item_count" tag tells how many contents items it holds.
        const QString type = r.data.value(QStringLiteral("slideType")).toString();
        const QJsonArray slides = json.value(QStringLiteral("slides")).toArray();
        // Stays empty when no slide matches, and the answer is then an empty result, not a
        // failure. A match fills it, and that ends the loop.
        QJsonObject found;
        for (int i = 0; i < slides.size() && found.isEmpty(); ++i) {
            const QJsonObject tags = tagObject(slides.at(i).toObject().value(QStringLiteral("tags")));
            if (type.isEmpty() || tags.value(QStringLiteral("page_kind")).toString() != type)
                continue;
            found.insert(QStringLiteral("slideIndex"), i);
            // The tag's value is text: "4" gives 4, and text that is no number gives 0.
            if (tags.contains(QStringLiteral("item_count")))
                found.insert(QStringLiteral("slideItemCnt"), tags.value(QStringLiteral("item_count")).toString().toInt());
        }
        *answer = serviceAnswer(handle, r, found);
        return true;
    }
    if (r.name == QLatin1String("hasPicPlaceHolderInTargetSlide")) {
        // The picture placeholders of the slide (0-based "slideIndex") and their sizes.
        const QJsonObject slide = json.value(QStringLiteral("slides")).toArray()
                                      .at(r.data.value(QStringLiteral("slideIndex")).toInt()).toObject();
        // A missing "slideIndex" reads as 0, the first slide. An index outside the presentation
        // gives an empty slide, and so no sizes and "hasPicPlaceHolder" false.
        QJsonArray sizes;
        for (const QJsonValue &shape : slide.value(QStringLiteral("shapes")).toArray()) {
            const QJsonObject o = shape.toObject();
            if (o.value(QStringLiteral("placeholder")).toInt() == kPhPicture)
                sizes.append(QJsonObject{{"width", o.value(QStringLiteral("width"))},
                                         {"height", o.value(QStringLiteral("height"))}});
        }
        *answer = serviceAnswer(handle, r, QJsonObject{{"hasPicPlaceHolder", !sizes.isEmpty()}, {"picSizeArray", sizes}});
        return true;
    }
    if (r.name == QLatin1String("beautifyTargetSlide")) {
        // The answer is the same empty result whether or not a placeholder took the texts.
        writePageTexts(presentation, r.data);
        *answer = serviceAnswer(handle, r, QJsonObject());
        return true;
    }
    if (r.name == QLatin1String("insertCustomLogoForAllSlide") || r.name == QLatin1String("insertCustomLogo")) {
        const bool all = r.name == QLatin1String("insertCustomLogoForAllSlide");
        // -1 is insertLogo's value for the whole presentation. For a single slide a missing
        // "slideIndex" means the first.
        const bool placed = insertLogo(presentation, r.data, all ? -1 : r.data.value(QStringLiteral("slideIndex")).toInt());
        *answer = serviceAnswer(handle, r, QJsonObject{{"result", placed}});
        return true;
    }
    if (r.name == QLatin1String("changeMasterBackground")) {
        QFile picture(r.data.value(QStringLiteral("imgPath")).toString());
        // The picture is handed over as the file's bytes, undecoded. When the file can't be opened
        // the second call is skipped, and the background stays as it was.
        const bool changed = picture.open(QIODevice::ReadOnly)
                             && KYexHostControl::setMasterBackgroundPicture(presentation, picture.readAll());
        *answer = serviceAnswer(handle, r, QJsonObject{{"result", changed}});
        return true;
    }
    // Served here as well, so previews of a file the library opened don't depend on whether the
    // caller goes on to recognitionAnswer. "GenerateBackgroundImage" has no branch here and does
    // depend on it.
    if (r.name == QLatin1String("GeneratePreviewImg")) {
        *answer = exportPictures(handle, r, presentation, exportFolder);
        return true;
    }
    return false;
}

} // namespace kaiyexservice
