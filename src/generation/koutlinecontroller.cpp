/*
 * Carries out outline commands that arrive as argument maps, by acting on slides, shapes and
 * diagram items of the active presentation. Most methods look up their slide and shape afresh from
 * the ids in the map, so no slide or shape is kept between calls. jsApiMethods and jsApiFields
 * describe the same nine methods and have to change together with them. Outcomes are returned as
 * an HRESULT, where 1 is not a failure code; some methods also write a reply into ret.
 */
#include "generation/koutlinecontroller.h"

#include "support/hostui/kyexpanelhost.h"
#include "support/slides/kyexpictures.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexslidelayouts.h"
#include "support/hostui/kyexjsreply.h"
#include "transport/shared/kyexpageboundary.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mralite/kjsapiutil.h"
#include "yexcore/kyexcoreapi.h"
#include "yexcore/kyexselectionapi.h"
#include "yexcore/kyexslidelayoutapi.h"

#include <QFile>
#include <QMetaMethod>

namespace {
// A missing key gives -1, while a value that does not convert gives 0, so callers can tell an
// absent argument from a zero.
int intArg(const QVariantMap &args, const char *key)
{
    const QString name = QLatin1String(key);
    return args.contains(name) ? args.value(name).toInt() : -1;
}

// The slide of "slideId" in the active presentation.
KComPtr<IKSlide> slideOf(const QVariantMap &args)
{
    // The result stays null when any step fails, and callers must test it. The status of
    // findBySlideId is not looked at; the pointer alone tells whether the slide was found.
    KComPtr<IKPresentation> presentation;
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    if (SUCCEEDED(activePresentation(presentation.put())) && presentation
        && SUCCEEDED(presentationSlides(presentation.get(), slides.put())) && slides)
        slides->findBySlideId(uint32_t(intArg(args, "slideId")), slide.put());
    return slide;
}

// Each failure on the way gives an empty string, so a shape whose text cannot be read looks the
// same as one with empty text.
QString shapeTextOf(IKShape *shape)
{
    const KComPtr<IKShapeEx> ex = KComPtr<IKShape>(shape).query<IKShapeEx>();
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    QString text;
    if (!ex || FAILED(ex->getTextFrame2(frame.put())) || !frame || FAILED(frame->getTextRange(range.put())) || !range
        || FAILED(range->getText(&text)))
        return QString();
    return text;
}

// Removes, from the last shape to the first, every shape whose text is not the title.
HRESULT removeNonTitleShapes(IKSlide *slide, const QString &title)
{
    KComPtr<IKShapes> shapes;
    HRESULT hr = slide->getShapes(shapes.put());
    if (FAILED(hr) || !shapes)
        return FAILED(hr) ? hr : E_FAIL;
    int count = 0;
    shapes->getCount(&count);
    // Item numbers start at 1. Going backwards keeps the numbers of the shapes still to be visited
    // valid, since a deletion moves up only the ones behind it.
    for (int i = count; i >= 1; --i) {
        KComPtr<IKShape> shape;
        if (FAILED(shapes->getItem(VARIANT::fromI4(i), shape.put())) || !shape)
            continue;
        // The comparison is exact, so each shape that repeats the title stays. A shape with
        // unreadable text counts as empty and is deleted unless the title is empty as well.
        if (shapeTextOf(shape.get()) != title)
            hr = shape->deleteShape();
        // Stops at the first failed deletion; shapes deleted before it stay deleted.
        if (FAILED(hr))
            return hr;
    }
    return hr;
}

// The items of the diagram the user has selected (its SmartArt nodes); 0
// when the selection is no diagram.
int selectedDiagramItemCount()
{
    KComPtr<IKShape> shape;
    KComPtr<IKSmartArtNodes> nodes;
    int has = KFALSE;
    int count = 0;
    // Only the first selected item is examined, so further shapes in the selection do not count.
    if (FAILED(firstSelectedItem(shape.put())) || !shape || FAILED(shape->getHasSmartArt(&has)) || has != KTRUE
        || FAILED(shape->getSmartArtNodes(nodes.put())) || !nodes || FAILED(nodes->getCount(&count)))
        return 0;
    return qMax(count, 0);
}

// Gives null when there is no main window, no command set or no command of that name; callers must
// test before triggering.
KCommand *mainWindowCommand(const char *name)
{
    KxMainWindow *window = kyexpanels::currentMainWindow();
    return window && window->commands() ? window->commands()->command(QLatin1String(name)) : nullptr;
}

using kyexjs::fail;
} // namespace

KOutlineController::KOutlineController(IKDocument *document) : IYexAigcWebBoxController(document) {}

// Adds to the names of the base class instead of replacing them. A new method needs its name here
// and its argument kinds in jsApiFields.
QSet<QString> KOutlineController::jsApiMethods() const
{
    QSet<QString> names = IYexAigcWebBoxController::jsApiMethods();
    for (const char *name : {"select", "update", "query", "updateShapeText", "changeSlideType", "updatePictureShape",
                             "adjustSlideIndex", "adjustItemIndex", "updateDiagram"})
        names.insert(QLatin1String(name));
    return names;
}

QHash<QString, QList<KYexPageBoundary::Field>> KOutlineController::jsApiFields() const
{
    using K = KYexPageBoundary::ValueKind;
    // Ids, indexes and types are whole numbers: 2.5 or 1e20 is refused, never rounded or cut into one.
    auto number = [](const char *key) { return KYexPageBoundary::Field{QLatin1String(key), K::Integer, false}; };
    auto text = [](const char *key) { return KYexPageBoundary::Field{QLatin1String(key), K::Text, false}; };
    QHash<QString, QList<KYexPageBoundary::Field>> fields = IYexAigcWebBoxController::jsApiFields();
    fields.insert(QStringLiteral("select"), {number("slideId"), number("shapeId")});
    fields.insert(QStringLiteral("update"), {text("opName")});
    fields.insert(QStringLiteral("query"), {number("slideId")});
    fields.insert(QStringLiteral("updateShapeText"), {number("slideId"), number("shapeId"), text("shapeText")});
    fields.insert(QStringLiteral("changeSlideType"),
                  {number("slideId"), text("destSlideType"), text("titleShapeText")});
    fields.insert(QStringLiteral("updatePictureShape"), {number("slideId"), number("shapeId"), text("picturePath")});
    fields.insert(QStringLiteral("adjustSlideIndex"), {number("slideId"), number("slideTargetIndex")});
    fields.insert(QStringLiteral("adjustItemIndex"), {number("currentItemIndex"), number("destItemIndex")});
    fields.insert(QStringLiteral("updateDiagram"), {number("slideId"), number("slideType"), number("optType")});
    return fields;
}

const QSet<QString> &KOutlineController::updateOps()
{
    // No method of this controller is meant to run by op name yet: names
    // such as "deleteLater" or "closeBox" must never be reachable from a page.
    static const QSet<QString> ops;
    return ops;
}

// Selects the slide first and then the text inside the shape. When the shape is not found the call
// fails, but the slide is already selected.
HRESULT KOutlineController::select(const QVariantMap &args, KJSVariant &)
{
    KComPtr<IKSlide> slide = slideOf(args);
    if (!slide)
        return E_FAIL;
    HRESULT hr = slide->select();
    if (FAILED(hr))
        return hr;
    KComPtr<IKShape> shape;
    hr = findShapeById(slide.get(), uint32_t(intArg(args, "shapeId")), shape.put());
    if (FAILED(hr) || !shape)
        return FAILED(hr) ? hr : E_FAIL;
    const KComPtr<IKShapeEx> ex = shape.query<IKShapeEx>();
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    // A shape without a reachable text range is no error: the call ends with S_OK and just the
    // slide selected.
    if (ex && SUCCEEDED(ex->getTextFrame2(frame.put())) && frame && SUCCEEDED(frame->getTextRange(range.put())) && range)
        if (const KComPtr<IKTextRangeEx> rangeEx = range.query<IKTextRangeEx>())
            return rangeEx->select();
    return S_OK;
}

HRESULT KOutlineController::update(const QVariantMap &args, KJSVariant &ret)
{
    const QString op = args.value(QStringLiteral("opName")).toString();
    if (op.isEmpty()) {
        fail(ret, "Need opName Argument");
        return E_FAIL;
    }
    // The "()" limits the lookup to methods without arguments, and normalizing gives the spelling
    // that indexOfMethod compares.
    const QByteArray signature = QMetaObject::normalizedSignature((op + QStringLiteral("()")).toLatin1().constData());
    const int index = metaObject()->indexOfMethod(signature.constData());
    // The list is asked before anything is invoked, because the meta-object also knows inherited
    // slots such as deleteLater(). With the list empty, each non-empty name ends in "opName Not
    // Found". A direct connection would run the method before update returns.
    if (!updateOps().contains(op) || index < 0 || !metaObject()->method(index).invoke(this, Qt::DirectConnection))
        fail(ret, "opName Not Found");
    // An unknown name still returns S_OK, so the refusal shows in ret alone; a missing name above
    // returns E_FAIL as well.
    return S_OK;
}

HRESULT KOutlineController::query(const QVariantMap &args, KJSVariant &ret)
{
    // Only an explicit slideId of -1 is answered, with an empty "data" object. The contains test
    // is needed because intArg gives -1 for a missing key too. For other ids the call succeeds and
    // ret stays untouched.
    if (!args.contains(QStringLiteral("slideId")) || intArg(args, "slideId") != -1)
        return S_OK;
    KJSApiUtil::setRetVal(ret, true, QString(), KJSApiUtil::variantMapToV8JsonValue({{QStringLiteral("data"), QVariantMap()}}));
    return S_OK;
}

HRESULT KOutlineController::updateShapeText(const QVariantMap &args, KJSVariant &)
{
    KComPtr<IKSlide> slide = slideOf(args);
    if (!slide)
        return E_FAIL;
    KComPtr<IKShape> shape;
    HRESULT hr = findShapeById(slide.get(), uint32_t(intArg(args, "shapeId")), shape.put());
    if (FAILED(hr) || !shape)
        return FAILED(hr) ? hr : E_FAIL;
    const KComPtr<IKShapeEx> ex = shape.query<IKShapeEx>();
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    // hr is set inside the chain so that the code of the failing step can be returned. A step that
    // succeeds but yields a null pointer leaves hr without an error, which is why E_FAIL stands in
    // for it.
    if (!ex || FAILED(hr = ex->getTextFrame2(frame.put())) || !frame || FAILED(hr = frame->getTextRange(range.put()))
        || !range)
        return FAILED(hr) ? hr : E_FAIL;
    // Replaces the text of the whole range; without a "shapeText" argument an empty string is set.
    return range->setText(args.value(QStringLiteral("shapeText")).toString());
}

// Gives the slide the layout of that name among its design's custom layouts.
static HRESULT setSlideLayoutNamed(IKSlide *slide, const QString &name)
{
    KComPtr<IKDesign> design;
    KComPtr<IKCustomLayouts> layouts;
    KComPtr<IKCustomLayout> layout;
    KComPtr<IKCustomLayoutId> layoutId;
    KComPtr<IKSlideInterface> target;
    int id = 0;
    // Each step needs the object from the one before, and the chain stops at the first failure or
    // null pointer. The layout is looked up in the slide's own design, so a name that exists only
    // in another design is not found.
    HRESULT hr = slide->getDesign(design.put());
    if (FAILED(hr) || !design || FAILED(hr = design->getCustomLayouts(layouts.put())) || !layouts
        || FAILED(hr = findLayoutByName(layouts.get(), name, layout.put())) || !layout
        || FAILED(hr = layout->QueryInterface(mra_iidof<IKCustomLayoutId>(), layoutId.putVoid())) || !layoutId
        || FAILED(hr = layoutId->getLayoutId(&id))
        || FAILED(hr = slide->QueryInterface(mra_iidof<IKSlideInterface>(), target.putVoid())) || !target)
        return FAILED(hr) ? hr : E_FAIL;
    // The layout is applied by its id, hence the detour through IKCustomLayoutId.
    return target->applyLayout(id);
}

HRESULT KOutlineController::changeSlideType(const QVariantMap &args, KJSVariant &)
{
    KComPtr<IKPresentation> presentation;
    if (FAILED(activePresentation(presentation.put())) || !presentation)
        return 1;
    KComPtr<IKSlide> slide = slideOf(args);
    if (!slide)
        return E_FAIL;
    const QString type = args.value(QStringLiteral("destSlideType")).toString();
    const QString title = args.value(QStringLiteral("titleShapeText")).toString();
    if (type == QLatin1String("section")) {
        const HRESULT hr = removeNonTitleShapes(slide.get(), title);
        return hr < 0 ? setSlideLayoutNamed(slide.get(), QStringLiteral("节标题")) : hr;
    }
    if (type == QLatin1String("text")) {
        const HRESULT hr = setSlideLayoutNamed(slide.get(), kyexlayouts::titleOnly());
        return FAILED(hr) ? removeNonTitleShapes(slide.get(), title) : hr;
    }
    // An unknown type changes nothing and still counts as success.
    return S_OK;
}

HRESULT KOutlineController::updatePictureShape(const QVariantMap &args, KJSVariant &)
{
    KComPtr<IKSlide> slide = slideOf(args);
    const QString path = args.value(QStringLiteral("picturePath")).toString();
    // A missing slide, path or shape, a refused path and an unreadable file all return 1. An error
    // from findShapeById is the one failure code that is passed on.
    if (!slide || path.isEmpty())
        return 1;
    KComPtr<IKShape> shape;
    const HRESULT hr = findShapeById(slide.get(), uint32_t(intArg(args, "shapeId")), shape.put());
    if (FAILED(hr))
        return hr;
    if (!shape)
        return 1;
    // Only a picture the user chose or this run wrote goes into the slide:
    // any other local file the page names is not read.
    if (!KYexPageBoundary::isNotedPath(path))
        return 1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    // The new picture covers the old frame, cropped evenly; the frame stays.
    return fillShapeWithPicture(shape.get(), file.readAll()) ? S_OK : 1;
}

HRESULT KOutlineController::adjustSlideIndex(const QVariantMap &args, KJSVariant &)
{
    const int target = intArg(args, "slideTargetIndex");
    int current = -1;
    KComPtr<IKPresentation> presentation;
    if (SUCCEEDED(activePresentation(presentation.put())))
        current = currentSlideIndex(presentation.get());
    // A missing index reads as -1 and ends here, as does a target equal to the current slide.
    if (target < 0 || target == current)
        return 1;
    // A target behind the current slide is raised by one: from slide 3, target 1 gives position 1
    // and target 5 gives position 6.
    const int position = target <= current ? target : target + 1;
    return goToSlide(position, presentation.get());
}

HRESULT KOutlineController::adjustItemIndex(const QVariantMap &args, KJSVariant &ret)
{
    const int current = intArg(args, "currentItemIndex");
    const int dest = intArg(args, "destItemIndex");
    // Both name a place among the selected diagram's items (from 0): the
    // command runs once per place, so an index beyond them is refused
    // instead of running it without end.
    const int last = selectedDiagramItemCount() - 1;
    // Without a selected diagram last is -1, which leaves no valid place. Equal places are refused
    // too, as there would be nothing to move.
    if (KYexPageBoundary::countWithin(current, last) < 0 || KYexPageBoundary::countWithin(dest, last) < 0
        || current == dest) {
        fail(ret, "Need corrent index");
        return E_FAIL;
    }
    KCommand *command = mainWindowCommand(dest < current ? "DiagramMoveFront" : "DiagramMoveBack");
    if (!command)
        return E_FAIL;
    // From place 4 to place 1 the front command runs three times. The result of a single run is
    // not checked, so S_OK means that the commands were triggered.
    for (int i = qAbs(current - dest); i > 0; --i)
        command->trigger();
    return S_OK;
}

HRESULT KOutlineController::updateDiagram(const QVariantMap &args, KJSVariant &)
{
    const int slideType = args.value(QStringLiteral("slideType")).toInt();
    if (slideType == 1) {
        // A missing optType converts to 0 and therefore picks "QhDiagramAdd"; each other number
        // picks "QhDiagramReduce".
        KCommand *command =
            mainWindowCommand(args.value(QStringLiteral("optType")).toInt() == 0 ? "QhDiagramAdd" : "QhDiagramReduce");
        // A missing or disabled command is passed over in silence, and the call still returns
        // S_OK.
        if (command && command->isEnabled())
            command->trigger();
    } else if (slideType == 2 && args.contains(QStringLiteral("figmaid")) && args.contains(QStringLiteral("pageJsonObj"))) {
        args.value(QStringLiteral("multiPageJsonObj"));
    }
    return S_OK;
}
