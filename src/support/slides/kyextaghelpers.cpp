/*
 * Reads, writes and removes named text tags on host objects, and rewrites the source tags of
 * generated pictures. Presentation tags go through the internal object behind the presentation,
 * while shapes are asked directly. Most access passes through tagList, which answers null for a
 * missing object or list, so readers fall back to an empty string and writers do nothing.
 * References need care: readTagValue consumes the one it is given, whereas shapeTagText only
 * borrows its object.
 */
#include "support/slides/kyextaghelpers.h"

#include "support/selection/kyexdrawingshape.h"
#include "support/slides/kyexslidehelpers.h"

#include "mra/kcomptr.h"
#include "yexcore/abstractshape.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Writers pass create as true, readers and removers pass false, so looking up a tag doesn't ask
// for a list to be made.
KComPtr<IKTags> tagList(IUnknown *object, bool create)
{
    KComPtr<IKTags> tags;
    if (!object)
        return tags;
    KComPtr<IKTagOwner> owner = KComPtr<IUnknown>(object).query<IKTagOwner>();
    if (owner)
        owner->getTagList(create ? 1 : 0, tags.put());
    return tags;
}

// The JSON form of a text, quotes included.
QString jsonStringLiteral(const QString &text)
{
    // QJsonDocument takes an array or an object but no bare string, so the text is wrapped in an
    // array and the two brackets are cut off again. The text a"b gives ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

KComPtr<IUnknown> internalObjectOf(IKPresentation *presentation)
{
    KComPtr<IUnknown> internal;
    if (presentation)
        queryInternalObject(presentation, internal.put());
    return internal;
}

} // namespace

QString readTagValue(IUnknown *object, const QString &name)
{
    // adopt takes over the caller's reference, which is released on return. An object passed in as
    // a borrowed pointer would be released once too often.
    KComPtr<IUnknown> owned = KComPtr<IUnknown>::adopt(object);
    KComPtr<IKTags> tags = tagList(owned.get(), false);
    QString value;
    if (tags)
        tags->getValueByName(name, &value);
    return value;
}

void setPresentationTag(IKPresentation *presentation, const QString &name, const QString &value)
{
    KComPtr<IKTags> tags = tagList(internalObjectOf(presentation).get(), true);
    if (tags)
        tags->add(name, value);
}

void removePresentationTag(IKPresentation *presentation, const QString &name, const QString &value)
{
    if (!presentation)
        return;
    removeTagIfEquals(internalObjectOf(presentation).get(), name, value);
}

void removeTagIfEquals(IUnknown *internalObject, const QString &name, const QString &value)
{
    KComPtr<IKTags> tags = tagList(internalObject, false);
    if (!tags)
        return;
    QString stored;
    // A missing tag reads as "": it is "removed" only when "" was asked for,
    // and removing a missing tag changes nothing.
    tags->getValueByName(name, &stored);
    if (stored == value)
        tags->remove(name);
}

QString readPresentationTag(IKPresentation *presentation, const QString &name)
{
    KComPtr<IUnknown> internal = internalObjectOf(presentation);
    if (!internal)
        return QString();
    // detach gives up the local reference because readTagValue releases it. Passing get() here
    // would release the object twice.
    return readTagValue(internal.detach(), name);
}

QString shapeTagText(IUnknown *object, const QString &name)
{
    KComPtr<IKTags> tags = tagList(object, false);
    int count = 0;
    QString value;
    // An empty list is answered before any lookup by name.
    if (!tags || FAILED(tags->getCount(&count)) || count < 1 || FAILED(tags->getValueByName(name, &value)))
        return QString();
    return value;
}

QString pictureSourceTag(IKShape *shape)
{
    return shape ? shapeTagText(shape, kyextags::pictureSource()) : QString();
}

void tagGeneratedPictures(IKPresentation *presentation, int slideIndex, const QString &aiType,
                          const KTelemetryReporter &report)
{
    KComPtr<IKSlides> slides;
    if (!presentation || FAILED(presentationSlides(presentation, slides.put())) || !slides)
        return;
    int count = 0;
    if (FAILED(slides->getCount(&count)) || slideIndex < 1 || slideIndex > count)
        return;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    int shapeCount = 0;
    if (FAILED(slides->getItem(VARIANT::fromI4(slideIndex), slide.put())) || !slide
        || FAILED(slide->getShapes(shapes.put())) || !shapes || FAILED(shapes->getCount(&shapeCount))
        || shapeCount < 1)
        return;
    // Indexes count from 1. The walk changes tags but doesn't add or remove shapes, so shapeCount
    // stays valid throughout.
    for (int i = shapeCount; i >= 1; --i) {
        KComPtr<IKShape> shape;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            continue;
        const QString value = pictureSourceTag(shape.get());
        // The value is split at asterisks into marker, id, strategy and request id. Fewer than
        // four parts means the tag is left alone, and parts beyond the fourth are dropped on
        // rewriting. A rewritten tag still passes this test, so a second run would wrap the JSON
        // into a new id; run this once per slide.
        const QStringList parts = value.split(QLatin1Char('*'));
        if (!value.contains(QLatin1String("generate_slide_ai")) || parts.size() < 4)
            continue;
        // Members in this order and without spaces; texts escaped as JSON requires.
        const QString idText = QStringLiteral("{\"ai_type\":%1,\"id\":%2}")
                                   .arg(jsonStringLiteral(aiType), jsonStringLiteral(parts.at(1)));
        drawing::AbstractShape *drawingShape = drawingShapeOf(shape.get());
        drawing::TagList *tags = drawingShape ? drawingShape->tagList(false) : nullptr;
        if (!tags)
            continue;
        // With aiType "x", the value generate_slide_ai*7*s*r becomes
        // generate_slide_ai*{"ai_type":"x","id":"7"}*s*r.
        tags->set(kyextags::pictureSource(), QStringLiteral("generate_slide_ai*%1*%2*%3")
                                                 .arg(idText, parts.at(2), parts.at(3)));
        // An empty reporter is allowed: the tags are rewritten and no event goes out. Shapes
        // skipped above are not reported either.
        if (report) {
            report(QStringLiteral("ai_illustration"), QVariantMap{{QStringLiteral("behavior"), QStringLiteral("recall")},
                                                                  {QStringLiteral("id"), idText},
                                                                  {QStringLiteral("strategy"), parts.at(2)},
                                                                  {QStringLiteral("request_id"), parts.at(3)}});
        }
    }
}
