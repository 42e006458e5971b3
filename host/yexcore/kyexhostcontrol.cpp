/*
 * Drives the in-process core from outside: it opens, saves, closes and draws presentations and
 * steers what their windows and views report. The static methods work on one process-wide state,
 * which holds the application object, the call record and the injected failures. Opening a fixture
 * builds a presentation and its window, lists both and then tells the collection's filters;
 * closing runs the other way, with the filters told while the object is still alive. Methods that
 * take a presentation first resolve it to the model object through impl() and, without one, do
 * nothing or give an empty, zero or failure answer.
 */
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexpictureapi.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexselectionapi.h"
#include "yexcore/kyexselectioncontrol.h"

#include "yexcore/kyexlayout_p.h"
#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyexslidefile.h"
#include "yexcore/kyexsliderenderer.h"
#include "yexcore/kyextextlayout_p.h"

#include <QSaveFile>
#include <algorithm>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace yexcore;

namespace {

struct Failure
{
    // The code checkCall hands out for the call name this entry is stored under.
    HRESULT hr = E_FAIL;
    // Calls still to fail. A negative count is never used up, so such an entry stays until
    // clearFailures, reset or a new failCall for the name.
    int remaining = -1;
};

struct HostState
{
    KComPtr<KYexApplicationObj> app;
    QVector<KYexCall> calls;
    QHash<QString, Failure> failures;
};

// The state is built at the first use, so no method depends on the initialisation order of other
// files' globals.
HostState &state()
{
    static HostState s;
    return s;
}

// Gives null both for a null pointer and for an IKPresentation that is not this model's own class,
// so one null test in the callers covers both.
KYexPresentationObj *impl(IKPresentation *p)
{
    return dynamic_cast<KYexPresentationObj *>(p);
}

} // namespace

namespace yexcore {
// Creates the application on demand, so the core works without a reset() before it. The pointer
// stays owned by the state and is replaced by the next reset(), so callers should ask again and
// not keep it.
KYexApplicationObj *applicationObject()
{
    HostState &s = state();
    if (!s.app) {
        s.app = KComPtr<KYexApplicationObj>::adopt(new KYexApplicationObj);
        mra::setCoreApplication(s.app.get());
    }
    return s.app.get();
}
} // namespace yexcore

// The old presentations are closed before the new application takes over, since a caller may still
// hold references to them. This method itself sends none of the notifications that
// closePresentation sends.
void KYexHostControl::reset()
{
    HostState &s = state();
    if (s.app) {
        for (const KComPtr<KYexPresentationObj> &p : s.app->presentations)
            p->close();
        s.app->presentations.clear();
        s.app->filters.clear();
    }
    // A new object, not the cleared old one, so that the window counters and the active index
    // start afresh as well.
    s.app = KComPtr<KYexApplicationObj>::adopt(new KYexApplicationObj);
    mra::setCoreApplication(s.app.get());
    s.calls.clear();
    s.failures.clear();
    KYexSelectionControl::setLogicalDpi(0, 0);
}

IKApplication *KYexHostControl::application()
{
    return applicationObject();
}

// The cast goes by way of IKDocuments to name the IKCoreObject base that is meant; fireNotify
// finds the application again from it by dynamic_cast.
IKCoreObject *KYexHostControl::documentCollection()
{
    return static_cast<IKCoreObject *>(static_cast<IKDocuments *>(applicationObject()));
}

KComPtr<IKPresentation> KYexHostControl::openPresentation(const QJsonObject &fixture, QString *error)
{
    KYexApplicationObj *app = applicationObject();
    // The presentation is loaded before the application is changed: with a malformed fixture it is
    // dropped here, and no window number is used up and no notification sent.
    KComPtr<KYexPresentationObj> p = KComPtr<KYexPresentationObj>::adopt(new KYexPresentationObj);
    if (!p->load(fixture, error))
        return {};
    KComPtr<KYexWindowObj> w = KComPtr<KYexWindowObj>::adopt(new KYexWindowObj);
    w->presentation = p.get();
    w->id = app->nextWindowId++;
    p->setSubWindowNumber(app->nextSubWindow++);
    // The window's state is no part of the document: read here only.
    const QJsonObject window = fixture.value(QStringLiteral("window")).toObject();
    w->viewType = window.value(QStringLiteral("view_type")).toInt(kViewNormal);
    // Clamped to 0 up to the slide count: with three slides, 7 becomes 3 and -2 becomes 0. Without
    // the member it is 1, or 0 for a presentation without slides.
    w->currentSlide = qBound(0, window.value(QStringLiteral("current_slide")).toInt(p->slides.isEmpty() ? 0 : 1),
                             int(p->slides.size()));
    // Read as a double because shape ids are unsigned: toInt would turn 3000000000 into its
    // default, 0.
    w->selectedShape = uint32_t(window.value(QStringLiteral("selected_shape")).toDouble(0));
    p->windows().append(w);
    app->presentations.append(p);
    // List, window and active index are all set before the notification goes out, so a filter that
    // asks for the active presentation gets the new one.
    app->active = app->presentations.size() - 1;
    fireNotify(static_cast<IKCoreObject *>(static_cast<IKDocuments *>(app)), kNotifyDocumentOpened, 0,
               static_cast<IKDocument *>(p.get()));
    return KComPtr<IKPresentation>(p.get());
}

KComPtr<IKPresentation> KYexHostControl::openFixtureFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return {};
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // Valid JSON with another top level, such as an array, is refused too.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1: not a JSON object (%2)").arg(path, pe.errorString());
        return {};
    }
    return openPresentation(doc.object(), error);
}

KComPtr<IKPresentation> KYexHostControl::openSlideFile(const QString &path, QString *error)
{
    KYexSlideFile file;
    if (!file.read(path, error))
        return {};
    KComPtr<IKPresentation> p = openPresentation(file.presentation(), error);
    // The file's media are attached after openPresentation has returned, hence after its
    // notification: a filter hearing of the new document does not find them yet.
    if (p)
        impl(p.get())->media = file.media();
    return p;
}

// The presentation is only built and returned, neither listed nor announced. The caller's
// reference keeps it; null stands for an unreadable file as well as for bytes that are no slide
// file.
KComPtr<IKPresentation> KYexHostControl::openFreeSlideFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    KComPtr<KYexPresentationObj> p = freePresentation(file.readAll());
    return p ? KComPtr<IKPresentation>(p.get()) : KComPtr<IKPresentation>();
}

// Writes no file: it records the call and plays the save notification. A null or closed
// presentation gives 1, the same answer as no filters, with nothing recorded.
int KYexHostControl::saveDocument(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    if (!p || p->closed())
        return 1;
    record(QStringLiteral("saveDocument"));
    return fireNotify(static_cast<IKDocument *>(p), kNotifySaved);
}

// Writes the current state and media without a record entry or a notification of its own, so
// saving this way does not look like a save by the user.
bool KYexHostControl::saveSlideFile(IKPresentation *presentation, const QString &path, QString *error)
{
    KYexPresentationObj *p = impl(presentation);
    if (!p) {
        if (error)
            *error = QStringLiteral("no presentation");
        return false;
    }
    KYexSlideFile file;
    file.setPresentation(p->toJson());
    file.setMedia(p->media);
    return file.write(path, error);
}

void KYexHostControl::closePresentation(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    KYexApplicationObj *app = applicationObject();
    if (!p || p->closed())
        return;
    // Removing the list entry below may drop the last other reference; this one keeps the object
    // alive through the later notification and close().
    KComPtr<KYexPresentationObj> keep(p);
    p->notifyFilters(static_cast<IKDocument *>(p), kNotifyClosing, 0);
    // The document object goes away with it.
    p->notifyFilters(static_cast<IKDocument *>(p), kNotifyObjectGoing, 0);
    // A presentation opened by openFreeSlideFile is not in the list: its own filters are told and
    // it is closed, but the collection hears nothing.
    const int at = app->presentations.indexOf(keep);
    if (at >= 0) {
        app->presentations.remove(at);
        // Closing the active presentation makes the first remaining one active; with none left the
        // index is -1.
        if (app->active >= app->presentations.size() || app->active == at)
            app->active = app->presentations.isEmpty() ? -1 : 0;
        else if (app->active > at)
            --app->active;
        fireNotify(static_cast<IKCoreObject *>(static_cast<IKDocuments *>(app)), kNotifyDocumentRemoved, 0,
                   static_cast<IKDocument *>(p));
    }
    p->close();
}

// Only changes the index and sends nothing. A null or unlisted presentation matches no entry and
// leaves the active one as it was.
void KYexHostControl::setActivePresentation(IKPresentation *presentation)
{
    KYexApplicationObj *app = applicationObject();
    for (int i = 0; i < app->presentations.size(); ++i) {
        if (app->presentations.at(i).get() == impl(presentation))
            app->active = i;
    }
}

KComPtr<IKPresentation> KYexHostControl::activePresentation()
{
    return KComPtr<IKPresentation>(applicationObject()->activePresentation());
}

QJsonObject KYexHostControl::presentationJson(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    return p ? p->toJson() : QJsonObject();
}

QMap<QString, QByteArray> KYexHostControl::presentationMedia(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    return p ? p->media : QMap<QString, QByteArray>();
}

bool KYexHostControl::setMasterBackgroundPicture(IKPresentation *presentation, const QByteArray &picture)
{
    KYexPresentationObj *p = impl(presentation);
    // Bad input is refused before the edit scope opens, so it leaves no step behind.
    if (!p || picture.isEmpty() || pictureTypeOf(picture) == kPictureUnknown)
        return false;
    KYexEditScope edit(p, QStringLiteral("KYexHostControl::setMasterBackgroundPicture"));
    if (!edit.ok())
        return false;
    // The bytes are added once, and every design then refers to them by the same media name.
    const QString media = p->addMediaBytes(picture, mediaSuffixFor(picture));
    for (const KComPtr<KYexDesignObj> &design : p->designs) {
        // value() gives a copy, so the changed object has to be inserted again; the other members
        // of the background are kept.
        QJsonObject background = design->extra.value(QStringLiteral("background")).toObject();
        background.insert(QStringLiteral("picture"), media);
        design->extra.insert(QStringLiteral("background"), background);
    }
    return true;
}

KComPtr<IKDocument> KYexHostControl::documentOf(IKPresentation *presentation)
{
    return KComPtr<IKDocument>(impl(presentation));
}

// A copy: calls recorded later do not appear in it.
QVector<KYexCall> KYexHostControl::calls()
{
    return state().calls;
}

QStringList KYexHostControl::callNames()
{
    QStringList out;
    for (const KYexCall &c : state().calls)
        out.append(c.name);
    return out;
}

// Counts exact matches of the whole name, "Interface::method", not of a part of it.
int KYexHostControl::callCount(const QString &name)
{
    int n = 0;
    for (const KYexCall &c : state().calls)
        n += c.name == name ? 1 : 0;
    return n;
}

void KYexHostControl::clearCalls()
{
    state().calls.clear();
}

// Zero is turned away because checkCall would read a stored 0 as no limit. It also leaves an
// earlier failure of that name in place, while any other count replaces it.
void KYexHostControl::failCall(const QString &name, HRESULT hr, int times)
{
    if (times == 0)
        return;
    state().failures.insert(name, Failure{hr, times});
}

void KYexHostControl::clearFailures()
{
    state().failures.clear();
}

// Each query uses up one failure, so a call should ask once. With a count of 2 the first query
// lowers it to 1, the second removes the entry, and the third gets S_OK.
HRESULT KYexHostControl::checkCall(const QString &name)
{
    HostState &s = state();
    auto it = s.failures.find(name);
    if (it == s.failures.end())
        return S_OK;
    // Copied out first, as erasing the entry makes the iterator invalid.
    const HRESULT hr = it->hr;
    if (it->remaining > 0 && --it->remaining == 0)
        s.failures.erase(it);
    return hr;
}

void KYexHostControl::record(const QString &name, const QString &detail)
{
    state().calls.append(KYexCall{name, detail});
}

int KYexHostControl::fireNotify(IKCoreObject *source, int type, int64_t param, IKCoreObject *about)
{
    if (!source)
        return 1;
    // A presentation runs its own filter round; the rest of this method serves windows and the
    // application.
    if (auto *p = dynamic_cast<KYexPresentationObj *>(source))
        return p->notifyFilters(about ? about : source, type, param);
    mraNotify n;
    n.type = type;
    n.source = about ? about : source;
    n.param = param;
    QVector<IKCoreNotifyFilter *> *list = nullptr;
    if (auto *w = dynamic_cast<KYexWindowObj *>(source))
        list = &w->filters;
    else if (auto *a = dynamic_cast<KYexApplicationObj *>(source))
        list = &a->filters;
    if (!list)
        return 1;
    // A filter may drop the last reference to the source or the document told about; these two
    // keep both, and the list inside the source, alive for the whole round.
    KComPtr<IKCoreObject> keep(source);
    KComPtr<IKCoreObject> keepAbout(about);
    int answer = 1;
    // The round walks a copy because filters may add or remove entries while they run. One removed
    // meanwhile is skipped by the check against the live list, and one added meanwhile waits for
    // the next notification.
    const QVector<IKCoreNotifyFilter *> copy = *list;
    for (IKCoreNotifyFilter *f : copy) {
        if (list->contains(f))
            answer = f->OnFilterNotify(&n);
    }
    return answer;
}

// Zero for null and for objects of other kinds as well as for an empty list.
int KYexHostControl::notifyFilterCount(IKCoreObject *source)
{
    if (auto *p = dynamic_cast<KYexPresentationObj *>(source))
        return p->filters.size();
    if (auto *w = dynamic_cast<KYexWindowObj *>(source))
        return w->filters.size();
    if (auto *a = dynamic_cast<KYexApplicationObj *>(source))
        return a->filters.size();
    return 0;
}

int KYexHostControl::transactionSinkCount(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    return p ? p->sinks.size() : 0;
}

QStringList KYexHostControl::undoStack(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    return p ? p->undoNames() : QStringList();
}

QStringList KYexHostControl::redoStack(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    return p ? p->redoNames() : QStringList();
}

// At least one step is kept: 0 or -5 becomes 1. The limit is only stored here; this method drops
// no steps itself.
void KYexHostControl::setUndoLimit(IKPresentation *presentation, int limit)
{
    if (KYexPresentationObj *p = impl(presentation))
        p->undoLimit = qMax(1, limit);
}

int KYexHostControl::openTransactionDepth(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    return p ? p->transactionDepth() : 0;
}

// This and the other window setters reach the first window only, send no notification, and do
// nothing where there is no window.
void KYexHostControl::setViewType(IKPresentation *presentation, int viewType)
{
    KYexPresentationObj *p = impl(presentation);
    if (p && p->firstWindow())
        p->firstWindow()->viewType = viewType;
}

int KYexHostControl::viewType(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    return p && p->firstWindow() ? p->firstWindow()->viewType : 0;
}

// Stored as given, without the clamping that openPresentation applies.
void KYexHostControl::setCurrentSlide(IKPresentation *presentation, int index)
{
    KYexPresentationObj *p = impl(presentation);
    if (p && p->firstWindow())
        p->firstWindow()->currentSlide = index;
}

int KYexHostControl::currentSlide(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    return p && p->firstWindow() ? p->firstWindow()->currentSlide : 0;
}

// Kept with the presentation and not with its window, so it can be set even where no window
// exists.
void KYexHostControl::setSlideShowRunning(IKPresentation *presentation, bool running)
{
    if (KYexPresentationObj *p = impl(presentation))
        p->slideShowRunning = running;
}

void KYexHostControl::setSelectedShape(IKPresentation *presentation, uint32_t shapeId)
{
    KYexPresentationObj *p = impl(presentation);
    if (p && p->firstWindow())
        p->firstWindow()->selectedShape = shapeId;
}

// Keyed by slide id, not by index, and not checked against the slides. A second call for the same
// slide replaces both texts.
void KYexHostControl::setSlideModelType(IKPresentation *presentation, uint32_t slideId, const QString &type,
                                        const QString &second)
{
    if (KYexPresentationObj *p = impl(presentation))
        p->modelTypes.insert(slideId, qMakePair(type, second));
}

namespace {

// The slide drawn at pagePoints × 4/3 × scale pixels.
QImage drawSlide(KYexSlideObj *slide, double scale)
{
    KYexPresentationObj *p = slide ? slide->presentation() : nullptr;
    if (!p || scale <= 0)
        return QImage();
    QVector<const drawing::AbstractShape *> shapes;
    for (const KComPtr<KYexShapeObj> &shape : slide->shapeList())
        shapes.append(shape.get());
    KYexSlideRenderer renderer(p->pageSize, p->media);
    const QJsonObject background = slide->backgroundJson();
    // A missing member or a name not among the media yields empty bytes and so a null image, which
    // the test below relies on.
    QImage picture = QImage::fromData(p->media.value(background.value(QStringLiteral("picture")).toString()));
    // A solid fill ("fill": "#RRGGBB") is drawn where the slide has no background picture.
    const QColor fill(background.value(QStringLiteral("fill")).toString());
    if (picture.isNull() && fill.isValid()) {
        // One pixel in the fill colour lets the renderer take a plain fill by the same path, and
        // with the same opacity, as a picture.
        picture = QImage(1, 1, QImage::Format_RGB32);
        picture.fill(fill);
    }
    // The renderer takes opacity, the fixture holds transparency: 0.25 becomes 0.75, and a missing
    // member means fully opaque.
    return renderer.render(shapes, scale, picture, 1.0 - background.value(QStringLiteral("transparency")).toDouble(0));
}

} // namespace

QImage KYexHostControl::renderSlide(IKPresentation *presentation, int index, double scale)
{
    KYexPresentationObj *p = impl(presentation);
    return drawSlide(p ? p->slideAt(index) : nullptr, scale);
}

// drawSlide already multiplies by 4/3, hence the division by 96: at 144 dpi and scale 1 it gets
// 1.5, which makes 2 pixels a point, or 144 / 72. On failure the caller's image is overwritten
// with a null one.
HRESULT renderSlideImage(IKSlide *slide, double scale, QImage *image)
{
    if (!image)
        return E_POINTER;
    // The host draws at the screen's resolution: a point is dpi / 72 pixels times scale.
    *image = drawSlide(dynamic_cast<KYexSlideObj *>(slide), scale * qRound(vrx::logicalDpiX()) / 96.0);
    return image->isNull() ? E_FAIL : S_OK;
}

// Gathers what is taken on the slide, lists the places that could hold the picture, then tries the
// lower right corner of each at shrinking sizes. The first free spot wins; the slide itself is not
// changed.
QRectF KYexHostControl::freePlaceOnSlide(IKPresentation *presentation, int index, const QSizeF &wanted)
{
    KYexPresentationObj *p = impl(presentation);
    KYexSlideObj *slide = p ? p->slideAt(index) : nullptr;
    if (!slide || wanted.isEmpty())
        return QRectF();
    const double margin = 8;
    const QRectF page(QPointF(0, 0), p->pageSize);
    struct Taken
    {
        // The whole shape: the picture may lie fully inside it, unless it is a picture itself, but
        // may not cross its edge.
        QRectF frame;
        QRectF text; // the laid-out lines, with a margin
        bool picture;
    };
    QVector<Taken> taken;
    for (const KComPtr<KYexShapeObj> &shape : slide->shapeList()) {
        // Hidden shapes neither block a spot nor offer one.
        if (!shape->isVisible())
            continue;
        const QRectF text = shape->hasTextBody() ? KYexSlideRenderer::layoutText(*shape).bounds : QRectF();
        taken.append({shape->frame(), text.isEmpty() ? QRectF() : text.adjusted(-margin, -margin, margin, margin),
                      !shape->pictureName().isEmpty()});
    }
    // The slide first, then the shapes that may hold a picture, largest first.
    QVector<QRectF> places{page};
    for (const Taken &t : taken) {
        if (!t.picture)
            places.append(t.frame);
    }
    // Sorting starts at the second entry to keep the slide in front; shapes of equal area stay in
    // slide order.
    std::stable_sort(places.begin() + 1, places.end(), [](const QRectF &a, const QRectF &b) {
        return a.width() * a.height() > b.width() * b.height();
    });
    // The sizes tried are 1, 0.8, 0.64 and 0.512 of the wanted one; the next, 0.4096, is below
    // half. All places are tried at one size before the next, so full size inside a shape wins
    // over a smaller picture on the open slide.
    for (double scale = 1.0; scale >= 0.5; scale *= 0.8) {
        const QSizeF size = wanted * scale;
        for (const QRectF &place : places) {
            // On a 960 × 540 slide a 200 × 100 picture starts at 752, 432, which leaves 8 points
            // to the right and below.
            const QRectF spot(QPointF(place.right() - margin - size.width(), place.bottom() - margin - size.height()), size);
            // Both tests are needed: a shape may reach beyond the slide, and a small one cannot
            // hold the picture.
            if (!page.contains(spot) || !place.contains(spot))
                continue;
            const bool free = std::none_of(taken.begin(), taken.end(), [&](const Taken &t) {
                // Overlap without full containment, which also catches a small shape lying wholly
                // under the spot.
                const bool across = spot.intersects(t.frame) && !t.frame.contains(spot);
                // A shape without text has a null rectangle here, which intersects nothing.
                return across || (t.picture && spot.intersects(t.frame)) || spot.intersects(t.text);
            });
            if (free)
                return spot;
        }
    }
    return QRectF();
}

QString KYexHostControl::drawnFontFamily(const QString &family, bool *ofItsMetrics)
{
    // Tells only whether the text layout puts another family in place of the named one. The
    // returned family is what the font matching really found, so it can differ from the name while
    // this is false.
    if (ofItsMetrics)
        *ofItsMetrics = yexcore::textlayout::drawnFamily(family) != family;
    drawing::TextFont font;
    font.family = family;
    return QFontInfo(yexcore::textlayout::fontOf(font)).family();
}

bool KYexHostControl::saveSlidePng(IKPresentation *presentation, int index, const QString &path, double scale)
{
    const QImage image = renderSlide(presentation, index, scale);
    // Written under a temporary name and renamed: never half a picture.
    QSaveFile file(path);
    // The order matters: without an image no file is opened, and only a complete PNG is committed.
    // If a step fails, a file already at the path stays as it was.
    return !image.isNull() && file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

KComPtr<IKHostView> KYexHostControl::activeViewOf(IKPresentation *presentation)
{
    KYexPresentationObj *p = impl(presentation);
    KYexWindowObj *w = p ? p->firstWindow() : nullptr;
    return w && w->view ? KComPtr<IKHostView>(w->view.get()) : KComPtr<IKHostView>();
}

// Takes the document interface, so it casts for itself instead of using impl(). A null widget
// takes the earlier one away.
void KYexHostControl::setViewWidget(IKDocument *document, QWidget *widget)
{
    KYexPresentationObj *p = dynamic_cast<KYexPresentationObj *>(document);
    KYexWindowObj *w = p ? p->firstWindow() : nullptr;
    if (w && w->view)
        w->view->widget = widget;
}

void KYexHostControl::setViewGivesNoDocument(IKPresentation *presentation, bool noDocument)
{
    KYexPresentationObj *p = impl(presentation);
    KYexWindowObj *w = p ? p->firstWindow() : nullptr;
    if (w && w->view)
        w->view->noDocument = noDocument;
}

// Holds a reference to the view and does not look for duplicates: a view listed twice appears
// twice.
void KYexHostControl::listView(IKPresentation *presentation, IKHostView *view)
{
    if (KYexPresentationObj *p = impl(presentation))
        p->extraViews.append(KComPtr<IKHostView>(view));
}

// One entry for each pair of kind and flag; setting a pair again replaces its widget.
void KYexHostControl::setReportedView(IKPresentation *presentation, int kind, int flag, QWidget *view)
{
    if (KYexPresentationObj *p = impl(presentation))
        p->reportedViews.insert(qMakePair(kind, flag), view);
}

void KYexHostControl::setSubWindowNumber(IKPresentation *presentation, uint64_t number)
{
    if (KYexPresentationObj *p = impl(presentation))
        p->setSubWindowNumber(number);
}

uint64_t KYexHostControl::subWindowNumber(IKPresentation *presentation)
{
    // Stays 0 when there is no presentation to ask.
    uint64_t number = 0;
    if (KYexPresentationObj *p = impl(presentation))
        p->getSubWindowNumber(&number);
    return number;
}
