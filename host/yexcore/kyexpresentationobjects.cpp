// Presentations with their undo stack, windows and views, the application.
#include "yexcore/kyexbeautifyservice_p.h"
#include "yexcore/kyexshortcutstore.h"
#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyexdatachange_p.h"
#include "yexcore/kyexlayout_p.h"

#include <QJsonArray>

namespace yexcore {

bool readTags(const QJsonValue &value, drawing::TagList *tags, QString *error);
QJsonValue writeTags(const drawing::TagList &tags);

// The placeholders of a layout type, in points, as a new slide gets them.
QJsonArray placeholdersFor(int layoutType)
{
    // The fixed frame suits a page 960 points wide: left 50 plus width 860 ends at 910, which
    // leaves 50 on the right as well. The page size of the presentation is not looked at, so on a
    // page of another width the placeholders keep these numbers.
    auto ph = [](int kind, double top, double height) {
        return QJsonObject{{QStringLiteral("placeholder"), kind}, {QStringLiteral("left"), 50},
                           {QStringLiteral("top"), top}, {QStringLiteral("width"), 860},
                           {QStringLiteral("height"), height}};
    };
    // The case numbers are the "type" values that defaultMasters() gives its layouts: 12 is the
    // blank one, 11 title only, 33 section title, 1 title slide, 3 two columns. Type 2, title and
    // content, has no case of its own and takes the default branch, as does a type not listed
    // here.
    switch (layoutType) {
    case 12:
        return {};
    case 11:
        return {ph(kPhTitle, 40, 50)};
    case 33:
        return {ph(kPhTitle, 200, 90), ph(kPhBody, 300, 60)};
    case 1:
        return {ph(kPhCenterTitle, 160, 90), ph(kPhSubtitle, 270, 60)};
    case 3: {
        // Two columns side by side: the left one runs from 50 to 470, the right one from 490 to
        // 910, with a gap of 20. The copy for the right column is taken after the width is set, so
        // both are 420 wide and only the left edge differs.
        QJsonObject left = ph(kPhBody, 110, 380);
        left.insert(QStringLiteral("width"), 420);
        QJsonObject right = left;
        right.insert(QStringLiteral("left"), 490);
        return {ph(kPhTitle, 40, 50), left, right};
    }
    default:
        return {ph(kPhTitle, 40, 50), ph(kPhBody, 110, 380)};
    }
}

namespace {

// Made once: every presentation opened without masters of its own reads it.
QJsonArray defaultMasters()
{
    // The order of the layouts matters: addSlide() takes the first layout of the first design when
    // it is given none, which here is the title slide. Callers get a copy of a Qt array that
    // shares its data, so handing it out on each load costs little.
    static const QJsonArray masters = [] {
        auto layout = [](const QString &name, int type) {
            return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("type"), type}};
        };
        return QJsonArray{QJsonObject{
            {QStringLiteral("name"), QStringLiteral("Office Theme")},
            {QStringLiteral("layouts"),
             QJsonArray{layout(QStringLiteral("标题幻灯片"), 1), layout(QStringLiteral("标题和内容"), 2),
                        layout(QStringLiteral("节标题"), 33), layout(QStringLiteral("两栏内容"), 3),
                        layout(QStringLiteral("仅标题"), 11), layout(QStringLiteral("空白"), 12)}}}};
    }();
    return masters;
}

// The slide list as clients see it. It holds a reference to the presentation and reads m_p->slides
// on each call, so it shows later inserts, deletes and undo instead of a snapshot, and after
// close() it sees an empty list.
class KYexSlidesObj : public KUnknownImpl<KYexSlidesObj, IKSlides, IKSlideRanges>
{
public:
    explicit KYexSlidesObj(KYexPresentationObj *p) : m_p(p) {}
    HRESULT getRange(int from, int to, IUnknown **range) override
    {
        return makeSlideRange(m_p.get(), from, to, range);
    }
    HRESULT getCount(int *count) override
    {
        return giveCount("IKSlides::getCount", m_p->slides.size(), count);
    }
    HRESULT getItem(const VARIANT &index, IKSlide **slide) override
    {
        return giveItem<IKSlide>("IKSlides::getItem", m_p->slides, index, slide);
    }
    HRESULT findBySlideId(uint32_t id, IKSlide **slide) override
    {
        KYEX_ENTER("IKSlides::findBySlideId");
        if (!slide)
            return E_POINTER;
        *slide = nullptr;
        // Searches the live slides only. The id of a slide that was deleted and waits in
        // removedSlides ends in E_FAIL with *slide null.
        for (const KComPtr<KYexSlideObj> &s : m_p->slides) {
            if (s->id() == id)
                return giveOut<IKSlide>(s.get(), slide);
        }
        return E_FAIL;
    }
    HRESULT addSlide(int index, IKCustomLayout *layout, IKSlide **slide) override
    {
        if (slide)
            *slide = nullptr;
        // Positions count from 1, and one past the end appends: with 3 slides, 1 to 4 are
        // accepted. This and the layout check come before the edit is opened, so a refused
        // argument leaves no undo step behind.
        if (index < 1 || index > m_p->slides.size() + 1)
            return E_INVALIDARG;
        // The cast gives null for a layout object of another class, which is refused if a layout
        // was passed at all. The layout must also belong to a design of this very presentation.
        // load() makes new designs and unlinks the old ones, so a layout fetched before an undo
        // that ran through restore() is refused here too.
        KYexLayoutObj *l = dynamic_cast<KYexLayoutObj *>(layout);
        if (layout && (!l || !l->design || l->design->presentation != m_p.get()))
            return E_INVALIDARG;
        // Without a layout the first one of the first design is used. If there is no such layout,
        // l stays null: the slide gets the placeholders of type 2 and its JSON names neither
        // design nor layout.
        if (!l && !m_p->designs.isEmpty() && !m_p->designs.first()->layouts.isEmpty())
            l = m_p->designs.first()->layouts.first().get();
        KYexEditScope edit(m_p.get(), QStringLiteral("IKSlides::addSlide"),
                           QStringLiteral("%1 %2").arg(index).arg(l ? l->name : QString()));
        if (!edit.ok())
            return edit.result();
        // The new slide is described as JSON and built by fromJson(), the same way as a slide read
        // by load(). An id is a 32-bit number, which a double holds exactly, so nothing is lost on
        // the way through JSON.
        QJsonObject json{{QStringLiteral("id"), double(m_p->nextSlideId())},
                         {QStringLiteral("shapes"), placeholdersFor(l ? l->type : 2)}};
        if (l) {
            // The design goes in as its index counted from 0, the layout by its name. layoutFor()
            // later finds the layout from these two values and not from the pointer, which is why
            // the link survives a restore() that replaces the design objects.
            json.insert(QStringLiteral("design"), m_p->designs.indexOf(KComPtr<KYexDesignObj>(l->design)));
            json.insert(QStringLiteral("layout"), l->name);
        }
        QString error;
        KComPtr<KYexSlideObj> s = KYexSlideObj::fromJson(json, &error);
        if (!s)
            return E_FAIL;
        m_p->slides.insert(index - 1, s);
        s->attach(m_p.get());
        if (slide)
            giveOut<IKSlide>(s.get(), slide);
        return S_OK;
    }

private:
    KComPtr<KYexPresentationObj> m_p;
};

// Reads the designs of the presentation at the time of the call. An IKDesign taken from it before
// an undo can be one the presentation has since replaced, because load() builds new design
// objects.
class KYexDesignsObj : public KUnknownImpl<KYexDesignsObj, IKDesigns>
{
public:
    explicit KYexDesignsObj(KYexPresentationObj *p) : m_p(p) {}
    HRESULT getCount(int *count) override
    {
        return giveCount("IKDesigns::getCount", m_p->designs.size(), count);
    }
    HRESULT getItem(const VARIANT &index, IKDesign **design) override
    {
        return giveItem<IKDesign>("IKDesigns::getItem", m_p->designs, index, design);
    }

private:
    KComPtr<KYexPresentationObj> m_p;
};

// A fixed list of windows, taken when the object is made: windows opened or closed later do not
// change it. The pointers are plain ones, so the constructor adds a reference to each and the
// destructor gives it back; m_windows must not change in between.
class KYexWindowsObj : public KUnknownImpl<KYexWindowsObj, IKDocumentWindows>
{
public:
    explicit KYexWindowsObj(QVector<KYexWindowObj *> windows) : m_windows(std::move(windows))
    {
        // Runs over the member, since the parameter has been moved from by now and can be empty.
        for (KYexWindowObj *w : m_windows)
            w->AddRef();
    }
    ~KYexWindowsObj() override
    {
        for (KYexWindowObj *w : m_windows)
            w->Release();
    }
    HRESULT getCount(int *count) override
    {
        return giveCount("IKDocumentWindows::getCount", m_windows.size(), count);
    }
    HRESULT getItem(int index, IKDocumentWindow **window) override
    {
        return giveItem<IKDocumentWindow>("IKDocumentWindows::getItem", m_windows, index, window);
    }

private:
    QVector<KYexWindowObj *> m_windows;
};

class KYexSlideShowViewObj : public KUnknownImpl<KYexSlideShowViewObj, IKSlideShowView>
{
public:
    explicit KYexSlideShowViewObj(KYexPresentationObj *p) : m_p(p) {}
    HRESULT getState(int *state) override
    {
        KYEX_ENTER("IKSlideShowView::getState");
        if (!state)
            return E_POINTER;
        // The view can outlive the show it was asked for, so the flag is read again on each call.
        // E_FAIL tells the client that the show has ended, and *state is left as it was.
        if (!m_p->slideShowRunning)
            return E_FAIL;
        *state = 1;
        return S_OK;
    }

private:
    KComPtr<KYexPresentationObj> m_p;
};

class KYexSlideShowWindowObj : public KUnknownImpl<KYexSlideShowWindowObj, IKSlideShowWindow>
{
public:
    explicit KYexSlideShowWindowObj(KYexPresentationObj *p) : m_p(p) {}
    HRESULT getView(IKSlideShowView **view) override
    {
        KYEX_ENTER("IKSlideShowWindow::getView");
        if (!view)
            return E_POINTER;
        *view = new KYexSlideShowViewObj(m_p.get());
        return S_OK;
    }

private:
    KComPtr<KYexPresentationObj> m_p;
};

// One client's handle on a transaction. The frames themselves lie on a stack in the presentation,
// and commit or cancel takes the top one without asking who opened it. Handles that are open at
// the same time must therefore end in the reverse order of their begin(). After its end a handle
// can begin again.
class KYexUndoObj : public KUnknownImpl<KYexUndoObj, IKUndoTransaction>
{
public:
    KYexUndoObj(KYexPresentationObj *p, int kind) : m_p(p), m_kind(kind) {}
    ~KYexUndoObj() override
    {
        // A transaction left open by its owner is rolled back.
        if (m_open && !m_p->closed())
            m_p->cancelTransaction();
    }
    HRESULT begin(BOOL flag) override
    {
        throwIfFailing("IKUndoTransaction::begin");
        // A handle has at most one open transaction, so nesting takes a second handle from
        // getUndoTransaction(). The flag is recorded and has no other effect here.
        if (m_open || m_p->closed())
            return E_FAIL;
        KYexHostControl::record(QStringLiteral("IKUndoTransaction::begin"),
                                QStringLiteral("%1 %2").arg(m_kind).arg(flag));
        m_p->openTransaction();
        m_open = true;
        return S_OK;
    }
    HRESULT commit(const BSTR &name, int id, int flags) override
    {
        throwIfFailing("IKUndoTransaction::commit");
        if (!m_open)
            return E_FAIL;
        KYexHostControl::record(QStringLiteral("IKUndoTransaction::commit"),
                                QStringLiteral("%1 %2 %3").arg(name).arg(id).arg(flags));
        // Cleared before the presentation is called, because commitTransaction() calls the sinks.
        // If one of them drops the last reference to this handle, the destructor then finds
        // nothing open and does not roll back what was just committed.
        m_open = false;
        m_p->commitTransaction(name, id);
        return S_OK;
    }
    HRESULT cancel() override
    {
        throwIfFailing("IKUndoTransaction::cancel");
        if (!m_open)
            return E_FAIL;
        KYexHostControl::record(QStringLiteral("IKUndoTransaction::cancel"), QString::number(m_kind));
        // The same order as in commit(): with the flag cleared first, a release from within a
        // sink's callback cannot cancel a second time and take the frame of an outer transaction.
        m_open = false;
        m_p->cancelTransaction();
        return S_OK;
    }

private:
    // These methods report a failure set for the call by throwing KYexHostError, while wrong use,
    // such as commit without begin, comes back as E_FAIL. Callers have to be ready for both. The
    // throw comes before any change, so a failed commit leaves the transaction open, and the
    // destructor rolls it back if nobody ends it.
    static void throwIfFailing(const char *call)
    {
        const HRESULT hr = KYexHostControl::checkCall(QString::fromLatin1(call));
        if (FAILED(hr))
            throw KYexHostError(hr);
    }
    KComPtr<KYexPresentationObj> m_p;
    int m_kind;
    bool m_open = false;
};

// What IKView::getSlideRange gives. It holds the window and looks up its state on each call. Count
// and items cover the whole presentation, not a selected part, while getShapes() and
// getCurrentIndex() speak of the window's current slide.
class KYexSlideRangeObj : public KUnknownImpl<KYexSlideRangeObj, IKSlideRange, IKSlideRangeSelection>
{
public:
    explicit KYexSlideRangeObj(KYexWindowObj *w) : m_w(w) {}
    HRESULT getHasSelection(BOOL *has) override
    {
        KYEX_ENTER("IKSlideRangeSelection::getHasSelection");
        if (!has)
            return E_POINTER;
        // Text being edited counts as a selection even when the list of shapes is empty. The
        // conditional operator binds weaker than ||, so it applies to the whole condition.
        const KYexSelectionState state = m_w->currentSelection();
        *has = !state.shapes.isEmpty() || state.textEdit ? KTRUE : KFALSE;
        return S_OK;
    }
    HRESULT clearSelection() override
    {
        KYEX_ENTER("IKSlideRangeSelection::clearSelection");
        KYexHostControl::record(QStringLiteral("IKSlideRangeSelection::clearSelection"));
        m_w->clearSelection();
        return S_OK;
    }
    HRESULT getCount(int *count) override
    {
        return giveCount("IKSlideRange::getCount", slides(), count);
    }
    HRESULT getCurrentIndex(int *index) override
    {
        KYEX_ENTER("IKSlideRange::getCurrentIndex");
        if (!index)
            return E_POINTER;
        // S_FALSE is a success code, and *index is not written on this path. A caller that tests
        // only for failure has to give its variable a value first.
        if (!m_w->presentation || m_w->currentSlide < 1)
            return S_FALSE;
        *index = m_w->currentSlide;
        return S_OK;
    }
    HRESULT getItem(const VARIANT &index, IKSlide **slide) override
    {
        return giveItem<IKSlide>("IKSlideRange::getItem", slides(), index, slide);
    }
    HRESULT getShapes(IKShapes **shapes) override
    {
        KYEX_ENTER("IKSlideRange::getShapes");
        if (!shapes)
            return E_POINTER;
        *shapes = nullptr;
        // currentSlide is 0 while there are no slides. slideAt() answers null for that, so an
        // empty presentation and a window without one both end in E_FAIL.
        KYexSlideObj *s = m_w->presentation ? m_w->presentation->slideAt(m_w->currentSlide) : nullptr;
        if (!s)
            return E_FAIL;
        return s->getShapes(shapes);
    }

private:
    // The slides of the window's presentation; none while it shows no presentation.
    const QVector<KComPtr<KYexSlideObj>> *slides() const
    {
        return m_w->presentation ? &m_w->presentation->slides : nullptr;
    }
    KComPtr<KYexWindowObj> m_w;
};

class KYexPresentationServiceObj
    : public KUnknownImpl<KYexPresentationServiceObj, IKPresentationService, IKSlideInsertService>
{
public:
    HRESULT insertSlidesFromFile(IKPresentation *presentation, int position, const BSTR &path, const BSTR &text,
                                 const QList<int> &sourceSlides, int titleFlag, int reserved1,
                                 int reserved2) override
    {
        return insertSlideFile(presentation, position, path, text, sourceSlides, titleFlag, reserved1, reserved2);
    }
    HRESULT insertSlidesFromStream(IKPresentation *presentation, int position, IKStream *stream,
                                   const BSTR &text, const QList<int> &sourceSlides, int titleFlag,
                                   int reserved1, int reserved2) override
    {
        return insertSlideStream(presentation, position, stream, text, sourceSlides, titleFlag, reserved1,
                                 reserved2);
    }
    HRESULT getSlideModelType(IKPresentation *presentation, IKSlide *slide, BSTR *type, BSTR *second) override
    {
        KYEX_ENTER("IKPresentationService::getSlideModelType");
        if (!type || !second)
            return E_POINTER;
        auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
        auto *s = dynamic_cast<KYexSlideObj *>(slide);
        if (!p || !s)
            return E_INVALIDARG;
        // An entry in modelTypes, keyed by slide id, wins over the type the slide holds itself.
        // Without an entry the second value is an empty string. Since the key is the id and not
        // the object, the entry still fits after an undo has exchanged slide objects.
        if (p->modelTypes.contains(s->id())) {
            *type = p->modelTypes.value(s->id()).first;
            *second = p->modelTypes.value(s->id()).second;
        } else {
            *type = s->modelType();
            *second = QString();
        }
        return S_OK;
    }
    HRESULT getSlideTypeRecord(IUnknown *slideObject, KSlideTypeRecord *record) override
    {
        KYEX_ENTER("IKPresentationService::getSlideTypeRecord");
        if (!slideObject || !record)
            return E_POINTER;
        auto *s = dynamic_cast<KYexSlideObj *>(slideObject);
        if (!s)
            return E_INVALIDARG;
        const QStringList r = s->typeRecord();
        // value() gives an empty string past the end of the list, so a slide with fewer than three
        // entries fills the rest of the record with empty strings instead of failing.
        record->first = r.value(0);
        record->second = r.value(1);
        record->third = r.value(2);
        return S_OK;
    }
    IKBeautifyService *createBeautifyService() override { return kyexbeautify::createService(); }
    int beautifyMask() override { return kyexbeautify::mask(); }
    bool isDiagramShape(drawing::AbstractShape *shape) override { return kyexbeautify::isDiagramShape(shape); }
};

} // namespace

// ---------------------------------------------------------------- presentation

KYexPresentationObj::KYexPresentationObj() = default;

// Sinks were given a reference when they registered, which is returned here. close() empties the
// list after releasing them, so a presentation that was closed first does not release them twice.
KYexPresentationObj::~KYexPresentationObj()
{
    dropDataChangeState(this);
    dropDockExtras(this);
    for (ITransactionEvent *s : sinks)
        s->Release();
}

// Reads a presentation in two halves. Up to the tags everything goes into local variables and can
// fail; from m_name on the members are replaced and nothing returns false. A failed load thus
// leaves the presentation as it was, which restore() counts on. New checks belong in the first
// half.
bool KYexPresentationObj::load(const QJsonObject &json, QString *error)
{
    QString err;
    if (!error)
        error = &err;
    // Members not listed here go to m_extra and are written back unchanged by toJson(). A new
    // field that is read below must be added to the list. Otherwise its old value stays in m_extra
    // as well and comes back from toJson() whenever the field is empty and so left out. "window"
    // is listed but not read here, so it does not appear in the output.
    static const QStringList known = {
        QStringLiteral("name"), QStringLiteral("folder"), QStringLiteral("integrity"),
        QStringLiteral("cloud_file_id"), QStringLiteral("slide_size"), QStringLiteral("tags"),
        QStringLiteral("theme"), QStringLiteral("masters"), QStringLiteral("slides"),
        QStringLiteral("modification_state"), QStringLiteral("window")};
    // A missing member is fine and gives no slides. Any other value that is not an array is
    // refused, an explicit null included, since null is not the same as undefined in Qt's JSON.
    const QJsonValue slidesValue = json.value(QStringLiteral("slides"));
    if (!slidesValue.isUndefined() && !slidesValue.isArray()) {
        *error = QStringLiteral("\"slides\" must be an array");
        return false;
    }
    const QJsonValue mastersValue = json.value(QStringLiteral("masters"));
    if (!mastersValue.isUndefined() && !mastersValue.isArray()) {
        *error = QStringLiteral("\"masters\" must be an array");
        return false;
    }
    QVector<KComPtr<KYexDesignObj>> newDesigns;
    // An empty array counts like a missing one: the default masters step in, so a successful load
    // leaves at least one design.
    const QJsonArray masters = mastersValue.isArray() && !mastersValue.toArray().isEmpty()
                                   ? mastersValue.toArray()
                                   : defaultMasters();
    for (const QJsonValue &m : masters) {
        KComPtr<KYexDesignObj> d = KYexDesignObj::fromJson(m.toObject(), error);
        if (!d)
            return false;
        newDesigns.append(d);
    }
    QVector<KComPtr<KYexSlideObj>> newSlides;
    for (const QJsonValue &v : slidesValue.toArray()) {
        if (!v.isObject()) {
            *error = QStringLiteral("a slide must be an object");
            return false;
        }
        KComPtr<KYexSlideObj> s = KYexSlideObj::fromJson(v.toObject(), error);
        if (!s)
            return false;
        newSlides.append(s);
    }
    drawing::TagList tags;
    // Kept apart from the list itself, because an empty tag list and no tag list are different
    // states: toJson() writes the first and omits the second, and getTagList() without create
    // gives S_FALSE for the second.
    const bool hasTags = json.contains(QStringLiteral("tags"));
    if (!readTags(json.value(QStringLiteral("tags")), &tags, error))
        return false;

    m_name = json.value(QStringLiteral("name")).toString(QStringLiteral("Presentation1.pptx"));
    m_folder = json.value(QStringLiteral("folder")).toString();
    m_integrity = json.value(QStringLiteral("integrity")).toString();
    m_cloudId = json.value(QStringLiteral("cloud_file_id")).toString();
    m_modificationState = json.value(QStringLiteral("modification_state")).toInt(0);
    const QJsonObject size = json.value(QStringLiteral("slide_size")).toObject();
    // Width and height fall back separately, so a size with a width of 720 alone becomes 720 by
    // 540.
    pageSize = QSizeF(size.value(QStringLiteral("width")).toDouble(960),
                      size.value(QStringLiteral("height")).toDouble(540));
    m_theme = json.value(QStringLiteral("theme")).toObject();
    m_extra = QJsonObject();
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!known.contains(it.key()))
            m_extra.insert(it.key(), it.value());
    }
    m_hasTags = hasTags;
    m_tags = tags;

    // Clients may still hold the old slides and layouts. They are unlinked before the lists are
    // replaced, so that they no longer pass for parts of this presentation.
    for (const KComPtr<KYexSlideObj> &s : slides)
        s->detach();
    for (const KComPtr<KYexDesignObj> &d : designs)
        d->presentation = nullptr;
    designs = newDesigns;
    for (const KComPtr<KYexDesignObj> &d : designs)
        d->presentation = this;
    slides = newSlides;
    // Slides without an id get one above the highest in use, starting at 256. The first loop has
    // to see all slides before the second hands out numbers, or a later slide could already own
    // the number. With ids 0, 300, 0 the counter reaches 301, and the slides end up as 301, 300
    // and 302.
    uint32_t nextId = 256;
    for (const KComPtr<KYexSlideObj> &s : slides)
        nextId = qMax(nextId, s->id() + 1);
    for (const KComPtr<KYexSlideObj> &s : slides) {
        if (!s->id())
            s->setId(nextId++);
        s->attach(this);
    }
    // Keeps currentSlide between 1 and the slide count, or at 0 without slides. A window on slide
    // 5 goes to 3 when three slides are left; a window at 0 goes to 1 once there are slides again.
    for (const KComPtr<KYexWindowObj> &w : m_windows) {
        if (w->currentSlide > slides.size())
            w->currentSlide = slides.size();
        if (w->currentSlide < 1 && !slides.isEmpty())
            w->currentSlide = 1;
    }
    return true;
}

// This is the state that undo compares and puts back, not just an export. A change that does not
// show up here makes no undo step and is not undone, which holds for the windows with their
// current slide and selection. A new field of the document must be written here and read in
// load().
QJsonObject KYexPresentationObj::toJson() const
{
    // Starting with the unknown members lets the known ones inserted afterwards win if a name
    // occurs in both.
    QJsonObject o = m_extra;
    o.insert(QStringLiteral("name"), m_name);
    if (!m_folder.isEmpty())
        o.insert(QStringLiteral("folder"), m_folder);
    if (!m_integrity.isEmpty())
        o.insert(QStringLiteral("integrity"), m_integrity);
    if (!m_cloudId.isEmpty())
        o.insert(QStringLiteral("cloud_file_id"), m_cloudId);
    if (m_modificationState)
        o.insert(QStringLiteral("modification_state"), m_modificationState);
    o.insert(QStringLiteral("slide_size"), QJsonObject{{QStringLiteral("width"), pageSize.width()},
                                                       {QStringLiteral("height"), pageSize.height()}});
    if (m_hasTags)
        o.insert(QStringLiteral("tags"), writeTags(m_tags));
    if (!m_theme.isEmpty())
        o.insert(QStringLiteral("theme"), m_theme);
    QJsonArray ms;
    for (const KComPtr<KYexDesignObj> &d : designs)
        ms.append(d->toJson());
    o.insert(QStringLiteral("masters"), ms);
    QJsonArray ss;
    for (const KComPtr<KYexSlideObj> &s : slides)
        ss.append(s->toJson());
    o.insert(QStringLiteral("slides"), ss);
    return o;
}

// Puts back a state written by toJson(). load() builds new slide objects, which clients do not
// know; where an old object has the same id, it takes over the new one's content and its place in
// the list. Pointers held by clients therefore stay good across undo and redo. While m_restoring
// is set, noteChange() records nothing and beginEdit() starts no undo step.
void KYexPresentationObj::restore(const QJsonObject &json)
{
    // Slides and shapes whose ids come back keep their objects.
    m_restoring = true;
    // The first object of an id (live slides before removed ones) takes it back.
    QHash<uint32_t, KComPtr<KYexSlideObj>> old;
    for (const KComPtr<KYexSlideObj> &o : slides + removedSlides) {
        if (!old.contains(o->id()))
            old.insert(o->id(), o);
    }
    QString error;
    if (load(json, &error)) {
        for (KComPtr<KYexSlideObj> &s : slides) {
            const KComPtr<KYexSlideObj> o = old.value(s->id());
            if (o) {
                // The old object takes the content first, then the new one is unlinked and
                // replaced. load() has detached the old object, so the loop below is needed to
                // attach it again.
                o->adoptState(s.get());
                s->detach();
                s = o;
            }
        }
        for (const KComPtr<KYexSlideObj> &s : slides)
            s->attach(this);
        // A removed slide that has come back is alive again and leaves the list. Example: slide
        // 257 was deleted and the delete is undone; its object moves from removedSlides back into
        // slides, and only slides that are still gone stay in the list.
        QVector<KComPtr<KYexSlideObj>> still;
        for (const KComPtr<KYexSlideObj> &r : removedSlides) {
            if (!r->alive())
                still.append(r);
        }
        removedSlides = still;
    }
    m_restoring = false;
}

// Cuts the presentation off from everything around it while clients may still hold references. The
// flag goes first, so methods that test it refuse from here on. Slides, designs and windows lose
// their link back before the lists are cleared, because those objects can live on and test that
// link before they use it.
void KYexPresentationObj::close()
{
    m_closed = true;
    dropDataChangeState(this);
    for (const KComPtr<KYexSlideObj> &s : slides)
        s->detach();
    for (const KComPtr<KYexDesignObj> &d : designs)
        d->presentation = nullptr;
    for (const KComPtr<KYexWindowObj> &w : m_windows)
        w->presentation = nullptr;
    slides.clear();
    removedSlides.clear();
    designs.clear();
    m_windows.clear();
    extraViews.clear();
    // Filters are just forgotten, whereas the sinks below are released: registerNotifyFilter()
    // takes no reference and registerTransactionSink() does.
    filters.clear();
    for (ITransactionEvent *s : sinks)
        s->Release();
    sinks.clear();
}

// Opens an edit; it must run before the change, since both noteChange() and toJson() take the
// state as it is now. On false the depth was not raised, so endEdit() must not follow. `slide`
// names the one slide about to change, and null means anything else in the document. `hr` must not
// be null.
bool KYexPresentationObj::beginEdit(const QString &call, const QString &detail, HRESULT *hr, KYexSlideObj *slide)
{
    *hr = KYexHostControl::checkCall(call);
    if (FAILED(*hr))
        return false;
    KYexHostControl::record(call, detail);
    noteChange(slide);
    // Only the outermost edit outside a transaction keeps a state to compare with. If one call
    // makes another inside it, the result is a single undo step under the outer call's name.
    // Inside a transaction its frame does this job, and during a restore no step is wanted.
    if (m_editDepth++ == 0 && m_transactions.isEmpty() && !m_restoring) {
        m_editBefore = toJson();
        m_editCall = call;
    }
    return true;
}

void KYexPresentationObj::endEdit()
{
    // The depth goes down in any case. An empty m_editCall at depth 0 means that beginEdit() took
    // no snapshot, because a transaction or a restore was running, so there is nothing to compare.
    if (--m_editDepth > 0 || m_editCall.isEmpty())
        return;
    KYexUndoStep step;
    step.name = m_editCall;
    step.before = m_editBefore;
    step.after = toJson();
    // The kept state is moved into the local step and cleared before the sinks are called. A sink
    // may start an edit of its own, which would use these same members.
    m_editCall.clear();
    m_editBefore = QJsonObject();
    // An edit that changed nothing makes no step, so it does not wipe the redo list either.
    if (step.after != step.before) {
        pushStep(step);
        reportDataChanges(this, step.before, 1);
        fireNotesChanged(this, step.before);
    }
}

// Calls f for each registered sink in a way that bears changes from inside the callback. `keep`
// holds the presentation should a sink drop the last reference to it. The copy keeps the loop
// valid while the list changes, and the contains() test skips a sink that was unregistered
// meanwhile and may be gone. A sink added during the round does not hear it.
template <class F> void KYexPresentationObj::eachSink(F f)
{
    KComPtr<KYexPresentationObj> keep(this);
    const QVector<ITransactionEvent *> copy = sinks;
    for (ITransactionEvent *s : copy) {
        if (sinks.contains(s))
            f(s);
    }
}

void KYexPresentationObj::fireAdded(const QString &name, int id)
{
    IUnknown *doc = static_cast<IKDocument *>(this);
    eachSink([&](ITransactionEvent *s) { s->OnTransactionAdded(doc, name, id); });
}

void KYexPresentationObj::pushStep(const KYexUndoStep &step)
{
    m_undo.append(step);
    // A new change ends the chance to redo, as the undone steps start from a state that no longer
    // follows.
    m_redo.clear();
    fireAdded(step.name, step.id);
    // The oldest steps are dropped beyond the limit, but at least one step is kept even with a
    // limit of 0. With a limit of 20 and 21 steps, `over` is 1. It can be larger after the limit
    // was lowered. Sinks hear first of the added step, then how many went.
    const int over = m_undo.size() - qMax(1, undoLimit);
    if (over > 0) {
        m_undo.remove(0, over);
        IUnknown *doc = static_cast<IKDocument *>(this);
        eachSink([&](ITransactionEvent *s) { s->OnTransactionsRemoved(doc, over); });
    }
    // The host tells the document's filters that the document changed.
    notifyFilters(static_cast<IKDocument *>(this), kNotifyDocumentChanged, 0);
}

// Saves the state before a change for the open transactions, and so has to be called before the
// change. A frame starts empty and keeps just the slides that are touched, each in its first
// state; a second change to the same slide saves nothing. All open frames are served, because an
// outer transaction can still be cancelled after an inner one was committed.
void KYexPresentationObj::noteChange(KYexSlideObj *slide)
{
    if (m_restoring)
        return;
    for (TransactionFrame &frame : m_transactions) {
        if (frame.whole)
            continue;
        if (slide && slide->alive() && slide->presentation() == this) {
            if (!frame.slides.contains(slide->id()))
                frame.slides.insert(slide->id(), slide->toJson());
        } else {
            // A change beyond a single live slide, such as adding or removing one, needs the whole
            // document. frameBefore() must run while the flag is false and the slides are still
            // there, since it merges them: if slide 257 was changed earlier in the transaction,
            // the snapshot holds its saved state and not the present one.
            frame.json = frameBefore(frame);
            frame.whole = true;
            frame.slides.clear();
        }
    }
}

// The document as it was when the frame was opened: either the stored snapshot, or the present
// state with the touched slides exchanged for their saved JSON. The second way works by id and
// relies on noteChange() having been told of every change since, because what it was not told of
// counts as unchanged.
QJsonObject KYexPresentationObj::frameBefore(const TransactionFrame &frame) const
{
    if (frame.whole)
        return frame.json;
    QJsonObject json = toJson();
    if (frame.slides.isEmpty())
        return json;
    QJsonArray list = json.value(QStringLiteral("slides")).toArray();
    for (int i = 0; i < list.size(); ++i) {
        const uint32_t id = uint32_t(list.at(i).toObject().value(QStringLiteral("id")).toDouble());
        if (frame.slides.contains(id))
            list[i] = frame.slides.value(id);
    }
    json.insert(QStringLiteral("slides"), list);
    return json;
}

void KYexPresentationObj::openTransaction()
{
    // No snapshot is taken here. An empty frame means nothing has changed yet, and noteChange()
    // fills it when something does.
    m_transactions.append(TransactionFrame());
    IUnknown *doc = static_cast<IKDocument *>(this);
    eachSink([&](ITransactionEvent *s) { s->OnTransactionNotice(doc, kNoticeBegin); });
}

// Ends the innermost transaction. An inner one just drops its frame: the outer frames have noted
// the same changes, and the outermost commit makes one undo step under its own name and id.
// Example: a commit "B" inside a commit "A" leaves a single step "A".
void KYexPresentationObj::commitTransaction(const QString &name, int id)
{
    if (m_transactions.isEmpty())
        return;
    KYexUndoStep step;
    step.name = name;
    step.id = id;
    // The frame has to leave the stack before the test below, which asks whether this was the
    // outermost one.
    step.before = frameBefore(m_transactions.takeLast());
    if (m_transactions.isEmpty()) {
        step.after = toJson();
        if (step.after != step.before)
            pushStep(step);
        reportDataChanges(this, step.before, 1);
        if (step.after != step.before)
            fireNotesChanged(this, step.before);
    }
    IUnknown *doc = static_cast<IKDocument *>(this);
    eachSink([&](ITransactionEvent *s) { s->OnTransactionNotice(doc, kNoticeCommitted); });
}

void KYexPresentationObj::cancelTransaction()
{
    if (m_transactions.isEmpty())
        return;
    const TransactionFrame frame = m_transactions.takeLast();
    if (frame.whole) {
        restore(frame.json);
    } else {
        // Only slides were touched, so just those are put back, each in its own object, and the
        // rest of the document is not rebuilt. The flag keeps the work from being noted as a
        // change in outer frames, which hold their own earlier states.
        m_restoring = true;
        for (auto it = frame.slides.cbegin(); it != frame.slides.cend(); ++it) {
            KYexSlideObj *live = nullptr;
            for (const KComPtr<KYexSlideObj> &s : slides) {
                if (s->id() == it.key())
                    live = s.get();
            }
            QString error;
            const KComPtr<KYexSlideObj> fresh = KYexSlideObj::fromJson(it.value(), &error);
            // A slide that is no longer in the list, or whose saved state cannot be read, is
            // passed over and the others are still put back.
            if (!live || !fresh)
                continue;
            live->adoptState(fresh.get());
            fresh->detach();
            live->attach(this);
        }
        m_restoring = false;
    }
    // Everything is as it was: the sinks hear the end of the change only.
    if (m_transactions.isEmpty() && hasDataChangeSinks(this))
        reportTransactionEnd(this, 2);
    IUnknown *doc = static_cast<IKDocument *>(this);
    eachSink([&](ITransactionEvent *s) { s->OnTransactionNotice(doc, kNoticeCancelled); });
}

QStringList KYexPresentationObj::undoNames() const
{
    QStringList out;
    for (const KYexUndoStep &s : m_undo)
        out.append(s.name);
    return out;
}

QStringList KYexPresentationObj::redoNames() const
{
    QStringList out;
    for (const KYexUndoStep &s : m_redo)
        out.append(s.name);
    return out;
}

// Counts from 1 like the interfaces; 0 or a number past the end gives null, which callers use as
// their range check.
KYexSlideObj *KYexPresentationObj::slideAt(int index) const
{
    return index >= 1 && index <= slides.size() ? slides.at(index - 1).get() : nullptr;
}

int KYexPresentationObj::slideIndexOf(const KYexSlideObj *slide) const
{
    for (int i = 0; i < slides.size(); ++i) {
        if (slides.at(i).get() == slide)
            return i + 1;
    }
    return -1;
}

// Takes a live slide out of the list but keeps its object in removedSlides. From there restore()
// brings the same object back on undo, and nextSlideId() sees that the id is taken. The caller
// opens the edit beforehand. A slide that is not in the list is ignored.
void KYexPresentationObj::removeSlide(KYexSlideObj *slide)
{
    const int at = slideIndexOf(slide);
    if (at < 1)
        return;
    // The list may hold the last reference, so this one keeps the object alive between remove()
    // and append().
    KComPtr<KYexSlideObj> keep(slide);
    slides.remove(at - 1);
    slide->detach();
    removedSlides.append(keep);
    for (const KComPtr<KYexWindowObj> &w : m_windows) {
        // A window on the last slide moves to the new last one, from 5 to 4 for instance, and to 0
        // when no slide is left. In other cases the number stays and now stands for the following
        // slide if an earlier one was removed.
        if (w->currentSlide > slides.size())
            w->currentSlide = slides.size();
    }
}

// Counts the removed slides too: with 256 and 257 live and 258 deleted, the next id is 259. Were
// 258 given out again, an undo could match the saved state of one slide to the object of the
// other, since restore() goes by id.
uint32_t KYexPresentationObj::nextSlideId() const
{
    uint32_t next = 256;
    for (const KComPtr<KYexSlideObj> &s : slides)
        next = qMax(next, s->id() + 1);
    for (const KComPtr<KYexSlideObj> &s : removedSlides)
        next = qMax(next, s->id() + 1);
    return next;
}

// A layout name takes precedence over the index. If the name is set but the design has no such
// layout, the answer is null and the index is not tried. value() gives an empty pointer for an
// index out of range, so a wrong design index also ends in null.
KYexLayoutObj *KYexPresentationObj::layoutFor(const KYexSlideObj *slide) const
{
    KYexDesignObj *d = designs.value(slide->designIndex).get();
    if (!d)
        return nullptr;
    if (!slide->layoutName.isEmpty()) {
        for (const KComPtr<KYexLayoutObj> &l : d->layouts) {
            if (l->name == slide->layoutName)
                return l.get();
        }
        return nullptr;
    }
    return d->layouts.value(slide->layoutIndex).get();
}

// Tells the document's filters and returns the answer of the last one called, or 1 when there is
// none. Filters hold no reference here, so one removed during the round may be gone; the copy and
// the contains() test keep it from being called. The notification lives on the stack and is valid
// just for the call.
int KYexPresentationObj::notifyFilters(IKCoreObject *source, int type, int64_t param)
{
    KComPtr<KYexPresentationObj> keep(this);
    mraNotify n;
    n.type = type;
    n.source = source;
    n.param = param;
    int answer = 1;
    const QVector<IKCoreNotifyFilter *> copy = filters;
    for (IKCoreNotifyFilter *f : copy) {
        if (filters.contains(f))
            answer = f->OnFilterNotify(&n);
    }
    return answer;
}

HRESULT KYexPresentationObj::queryExtra(REFIID riid, void **ppv)
{
    if (queryCopyParts(this, riid, ppv) == S_OK)
        return S_OK;
    // The cast goes through IKDocument to name one path to the IKCoreObject base, so that clients
    // get the same pointer on each query.
    if (riid == mra_iidof<IKCoreObject>()) {
        *ppv = static_cast<IKCoreObject *>(static_cast<IKDocument *>(this));
        return S_OK;
    }
    if (queryPresentationFileParts(this, riid, ppv) == S_OK)
        return S_OK;
    return queryDockExtras(this, riid, ppv);
}

HRESULT KYexPresentationObj::getCoreObjectKind(uint32_t *kind)
{
    KYEX_ENTER("IKCoreObject::getCoreObjectKind");
    if (!kind)
        return E_POINTER;
    *kind = kCoreKindDocument;
    return S_OK;
}

// The filter is not referenced, so its owner must remove it before it goes away. Registering it
// twice keeps one entry and is no error.
HRESULT KYexPresentationObj::registerNotifyFilter(IKCoreNotifyFilter *filter)
{
    KYEX_ENTER("IKDocument::registerNotifyFilter");
    if (!filter)
        return E_POINTER;
    if (m_closed)
        return E_FAIL;
    KYexHostControl::record(QStringLiteral("IKDocument::registerNotifyFilter"));
    if (!filters.contains(filter))
        filters.append(filter);
    return S_OK;
}

HRESULT KYexPresentationObj::removeNotifyFilter(IKCoreNotifyFilter *filter)
{
    KYEX_ENTER("IKDocument::removeNotifyFilter");
    KYexHostControl::record(QStringLiteral("IKDocument::removeNotifyFilter"));
    return filters.removeAll(filter) > 0 ? S_OK : S_FALSE;
}

HRESULT KYexPresentationObj::getSubWindowNumber(uint64_t *number)
{
    KYEX_ENTER("IKDocument::getSubWindowNumber");
    if (!number)
        return E_POINTER;
    *number = m_subWindow;
    return S_OK;
}

HRESULT KYexPresentationObj::getFolder(BSTR *folder)
{
    KYEX_ENTER("IKDocument::getFolder");
    if (!folder)
        return E_POINTER;
    *folder = m_folder;
    return S_OK;
}

HRESULT KYexPresentationObj::getFileName(BSTR *name)
{
    KYEX_ENTER("IKDocument::getFileName");
    if (!name)
        return E_POINTER;
    *name = m_name;
    return S_OK;
}

HRESULT KYexPresentationObj::getIntegrityCheckValue(BSTR *value)
{
    KYEX_ENTER("IKDocument::getIntegrityCheckValue");
    if (!value)
        return E_POINTER;
    *value = m_integrity;
    return S_OK;
}

HRESULT KYexPresentationObj::getCloudFileEntry(CloudFileEntry *entry)
{
    KYEX_ENTER("IKDocument::getCloudFileEntry");
    if (!entry)
        return E_POINTER;
    entry->cloudFileId = m_cloudId;
    entry->fileName = m_name;
    return S_OK;
}

namespace {
// The assistant state of a presentation: records what it is told.
class KYexAssistantStateObj : public KUnknownImpl<KYexAssistantStateObj, IKDocumentAssistantState>
{
public:
    HRESULT onSessionStarted() override
    {
        KYEX_ENTER("IKDocumentAssistantState::onSessionStarted");
        KYexHostControl::record(QStringLiteral("IKDocumentAssistantState::onSessionStarted"));
        return S_OK;
    }
};
} // namespace

HRESULT KYexPresentationObj::getAssistantState(IKDocumentAssistantState **state)
{
    KYEX_ENTER("IKDocument::getAssistantState");
    if (!state)
        return E_POINTER;
    *state = new KYexAssistantStateObj;
    return S_OK;
}

HRESULT KYexPresentationObj::onDockTemplateClosed()
{
    KYEX_ENTER("IKDocument::onDockTemplateClosed");
    KYexHostControl::record(QStringLiteral("IKDocument::onDockTemplateClosed"));
    return S_OK;
}

HRESULT KYexPresentationObj::getName(BSTR *name)
{
    KYEX_ENTER("IKPresentation::getName");
    if (!name)
        return E_POINTER;
    *name = m_name;
    return S_OK;
}

HRESULT KYexPresentationObj::getSlides(IKSlides **out)
{
    KYEX_ENTER("IKPresentation::getSlides");
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (m_closed)
        return E_FAIL;
    *out = new KYexSlidesObj(this);
    return S_OK;
}

HRESULT KYexPresentationObj::getWindows(IKDocumentWindows **out)
{
    KYEX_ENTER("IKPresentation::getWindows");
    if (!out)
        return E_POINTER;
    QVector<KYexWindowObj *> list;
    for (const KComPtr<KYexWindowObj> &w : m_windows)
        list.append(w.get());
    *out = new KYexWindowsObj(list);
    return S_OK;
}

HRESULT KYexPresentationObj::getDesigns(IKDesigns **out)
{
    KYEX_ENTER("IKPresentation::getDesigns");
    if (!out)
        return E_POINTER;
    *out = new KYexDesignsObj(this);
    return S_OK;
}

HRESULT KYexPresentationObj::getSlideShowWindow(IKSlideShowWindow **window)
{
    KYEX_ENTER("IKPresentation::getSlideShowWindow");
    if (!window)
        return E_POINTER;
    *window = nullptr;
    if (!slideShowRunning)
        return S_FALSE;
    *window = new KYexSlideShowWindowObj(this);
    return S_OK;
}

// Each call makes a new handle that is not open yet; begin() opens the transaction. `kind` serves
// the record and does not change how the transaction works.
HRESULT KYexPresentationObj::getUndoTransaction(int kind, IKUndoTransaction **undo)
{
    KYEX_ENTER("IKPresentation::getUndoTransaction");
    if (!undo)
        return E_POINTER;
    *undo = nullptr;
    if (m_closed)
        return E_FAIL;
    *undo = new KYexUndoObj(this, kind);
    return S_OK;
}

HRESULT KYexPresentationObj::undo(int count)
{
    KYEX_ENTER("IKPresentation::undo");
    KYexHostControl::record(QStringLiteral("IKPresentation::undo"), QString::number(count));
    // Refused while a transaction is open, since its frame describes changes to the present state
    // and would no longer fit after a step back.
    if (!m_transactions.isEmpty() || count < 0)
        return E_FAIL;
    HRESULT hr = S_OK;
    // Takes back as many steps as there are: a count of 5 with 3 steps undoes three and gives
    // S_FALSE, and a count of 0 does nothing and gives S_OK.
    for (int i = 0; i < count; ++i) {
        if (m_undo.isEmpty()) {
            hr = S_FALSE;
            break;
        }
        // The step is moved out as a copy before the sinks are called, so it stays valid if the
        // lists change under them.
        KYexUndoStep step = m_undo.takeLast();
        // Writing the whole document costs time, so the state before the step is taken only when
        // somebody listens for data changes.
        const QJsonObject changedFrom = hasDataChangeSinks(this) ? toJson() : QJsonObject();
        restore(step.before);
        reportDataChanges(this, changedFrom, 3);
        m_redo.append(step);
        IUnknown *doc = static_cast<IKDocument *>(this);
        eachSink([&](ITransactionEvent *s) { s->OnTransactionRemoved(doc, step.name, kRemoveUndone); });
    }
    return hr;
}

HRESULT KYexPresentationObj::redo(int count)
{
    KYEX_ENTER("IKPresentation::redo");
    KYexHostControl::record(QStringLiteral("IKPresentation::redo"), QString::number(count));
    if (!m_transactions.isEmpty() || count < 0)
        return E_FAIL;
    HRESULT hr = S_OK;
    for (int i = 0; i < count; ++i) {
        if (m_redo.isEmpty()) {
            hr = S_FALSE;
            break;
        }
        KYexUndoStep step = m_redo.takeLast();
        const QJsonObject changedFrom = hasDataChangeSinks(this) ? toJson() : QJsonObject();
        restore(step.after);
        reportDataChanges(this, changedFrom, 3);
        // Goes straight into the list and not through pushStep(), which would clear the steps
        // still to be redone. No trimming is needed either, since the step merely moves from one
        // list to the other.
        m_undo.append(step);
        IUnknown *doc = static_cast<IKDocument *>(this);
        eachSink([&](ITransactionEvent *s) { s->OnTransactionRestored(doc, step.name, step.id); });
    }
    return hr;
}

HRESULT KYexPresentationObj::getModificationState(int *state)
{
    KYEX_ENTER("IKPresentation::getModificationState");
    if (!state)
        return E_POINTER;
    *state = m_modificationState;
    return S_OK;
}

HRESULT KYexPresentationObj::registerTransactionSink(ITransactionEvent *sink, int flags)
{
    KYEX_ENTER("ITransactionEventSource::registerTransactionSink");
    if (!sink)
        return E_POINTER;
    KYexHostControl::record(QStringLiteral("ITransactionEventSource::registerTransactionSink"),
                            QString::number(flags));
    // A sink is held once, with one reference, however often it registers, so a single unregister
    // call is enough to let it go.
    if (sinks.contains(sink))
        return S_FALSE;
    sink->AddRef();
    sinks.append(sink);
    return S_OK;
}

HRESULT KYexPresentationObj::unregisterTransactionSink(ITransactionEvent *sink)
{
    KYEX_ENTER("ITransactionEventSource::unregisterTransactionSink");
    KYexHostControl::record(QStringLiteral("ITransactionEventSource::unregisterTransactionSink"));
    // Out of the list first, then released: the release may destroy the sink, and eachSink()
    // relies on the list to tell which sinks can still be called.
    if (sinks.removeAll(sink) == 0)
        return S_FALSE;
    sink->Release();
    return S_OK;
}

// A point has 20 twips, so the default page of 960 by 540 points gives 19200 by 10800. Fractions
// are rounded, as 595.28 points become 11906.
HRESULT KYexPresentationObj::getPageSize(int *widthTwips, int *heightTwips)
{
    KYEX_ENTER("IKInternalObject::getPageSize");
    if (!widthTwips || !heightTwips)
        return E_POINTER;
    *widthTwips = qRound(pageSize.width() * 20);
    *heightTwips = qRound(pageSize.height() * 20);
    return S_OK;
}

HRESULT KYexPresentationObj::getTagList(BOOL create, IKTags **tags)
{
    KYEX_ENTER("IKTagOwner::getTagList");
    if (!tags)
        return E_POINTER;
    *tags = nullptr;
    if (!m_hasTags && !create)
        return S_FALSE;
    // The list shows up in toJson() once the flag is set, so open transactions must note the
    // document before that. With null they take the whole state, and a cancel removes the list
    // again. Asking for a list that exists already changes nothing.
    if (!m_hasTags)
        noteChange(nullptr);
    m_hasTags = true;
    *tags = new KYexTagsObj(static_cast<IKDocument *>(this), &m_tags, this);
    return S_OK;
}

HRESULT KYexPresentationObj::leaveMode()
{
    KYEX_ENTER("IKSpecialModeHandler::leaveMode");
    KYexHostControl::record(QStringLiteral("IKSpecialModeHandler::leaveMode"));
    for (const KComPtr<KYexWindowObj> &w : m_windows) {
        if (w->viewType == kViewSpecialMode)
            w->viewType = kViewNormal;
    }
    return S_OK;
}

// ---------------------------------------------------------------- window and view

KYexWindowObj::KYexWindowObj()
{
    // A new object starts with one reference, which adopt() takes over without adding another. The
    // view's pointer back to the window is a plain one; it adds no reference and so makes no cycle
    // that would keep both alive.
    view = KComPtr<KYexViewObj>::adopt(new KYexViewObj);
    view->window = this;
}

KYexWindowObj::~KYexWindowObj()
{
    // A client may hold the view longer than the window lives. Its methods test this pointer and
    // then fail or give S_FALSE instead of reaching into a window that is gone.
    view->window = nullptr;
}

HRESULT KYexWindowObj::getWindowId(int *out)
{
    KYEX_ENTER("IKDocumentWindow::getWindowId");
    if (!out)
        return E_POINTER;
    *out = id;
    return S_OK;
}

HRESULT KYexWindowObj::activate()
{
    KYEX_ENTER("IKDocumentWindow::activate");
    if (!presentation)
        return E_FAIL;
    KYexHostControl::record(QStringLiteral("IKDocumentWindow::activate"), QString::number(id));
    KYexApplicationObj *app = applicationObject();
    // The application keeps the active presentation as an index, so it is looked up here. A
    // presentation that is not among the application's documents leaves the active one unchanged.
    for (int i = 0; i < app->presentations.size(); ++i) {
        if (app->presentations.at(i).get() == presentation)
            app->active = i;
    }
    return S_OK;
}

HRESULT KYexWindowObj::getViewType(int *type)
{
    KYEX_ENTER("IKDocumentWindow::getViewType");
    if (!type)
        return E_POINTER;
    *type = viewType;
    return S_OK;
}

HRESULT KYexWindowObj::setViewType(int type, BOOL activateFlag)
{
    KYEX_ENTER("IKDocumentWindow::setViewType");
    if (!presentation)
        return E_FAIL;
    KYexHostControl::record(QStringLiteral("IKDocumentWindow::setViewType"),
                            QStringLiteral("%1 %2").arg(type).arg(activateFlag));
    // The type is stored as given, without a check of its value. The activate flag goes into the
    // record and does not change the active window.
    viewType = type;
    return S_OK;
}

HRESULT KYexWindowObj::getPresentation(IKPresentation **out)
{
    KYEX_ENTER("IKDocumentWindow::getPresentation");
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return giveOut<IKPresentation>(presentation, out);
}

HRESULT KYexWindowObj::getView(IKView **out)
{
    KYEX_ENTER("IKDocumentWindow::getView");
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!presentation)
        return E_FAIL;
    return giveOut<IKView>(view.get(), out);
}

HRESULT KYexWindowObj::prepare()
{
    KYEX_ENTER("IKViewState::prepare");
    KYexHostControl::record(QStringLiteral("IKViewState::prepare"));
    return S_OK;
}

HRESULT KYexWindowObj::getCurrentSlideIndex(int *index)
{
    KYEX_ENTER("IKViewState::getCurrentSlideIndex");
    if (!index)
        return E_POINTER;
    *index = presentation ? currentSlide : 0;
    return S_OK;
}

HRESULT KYexWindowObj::refreshSlidePane()
{
    KYEX_ENTER("IKViewState::refreshSlidePane");
    KYexHostControl::record(QStringLiteral("IKViewState::refreshSlidePane"));
    return S_OK;
}

HRESULT KYexWindowObj::getCoreObjectKind(uint32_t *kind)
{
    KYEX_ENTER("IKCoreObject::getCoreObjectKind");
    if (!kind)
        return E_POINTER;
    *kind = kCoreKindWindow;
    return S_OK;
}

HRESULT KYexWindowObj::registerNotifyFilter(IKCoreNotifyFilter *filter)
{
    KYEX_ENTER("IKCoreObject::registerNotifyFilter");
    if (!filter)
        return E_POINTER;
    if (!filters.contains(filter))
        filters.append(filter);
    return S_OK;
}

HRESULT KYexWindowObj::removeNotifyFilter(IKCoreNotifyFilter *filter)
{
    KYEX_ENTER("IKCoreObject::removeNotifyFilter");
    return filters.removeAll(filter) > 0 ? S_OK : S_FALSE;
}

HRESULT KYexViewObj::activate()
{
    KYEX_ENTER("IKView::activate");
    if (!window || !window->presentation)
        return E_FAIL;
    KYexHostControl::record(QStringLiteral("IKView::activate"), QString::number(window->id));
    return S_OK;
}

HRESULT KYexViewObj::goToSlide(int index)
{
    KYEX_ENTER("IKView::goToSlide");
    if (!window || !window->presentation)
        return E_FAIL;
    if (index < 1 || index > window->presentation->slides.size())
        return E_INVALIDARG;
    KYexHostControl::record(QStringLiteral("IKView::goToSlide"), QString::number(index));
    window->currentSlide = index;
    // The selected shape is known by its id on the slide that was shown, so it must not be carried
    // over to another slide. This also happens when the target is the current slide.
    window->selectedShape = 0;
    return S_OK;
}

HRESULT KYexViewObj::getSlide(IKSlide **slide)
{
    KYEX_ENTER("IKView::getSlide");
    if (!slide)
        return E_POINTER;
    *slide = nullptr;
    if (!window || !window->presentation)
        return E_FAIL;
    return giveOut<IKSlide>(window->presentation->slideAt(window->currentSlide), slide);
}

HRESULT KYexViewObj::getSlideRange(IKSlideRange **range)
{
    KYEX_ENTER("IKView::getSlideRange");
    if (!range)
        return E_POINTER;
    *range = nullptr;
    if (!window || !window->presentation)
        return E_FAIL;
    *range = new KYexSlideRangeObj(window);
    return S_OK;
}

HRESULT KYexViewObj::getActiveObject(IUnknown **object)
{
    KYEX_ENTER("IKView::getActiveObject");
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!window || !window->presentation)
        return E_FAIL;
    KYexSlideObj *slide = window->presentation->slideAt(window->currentSlide);
    if (!slide)
        return E_FAIL;
    // A selected shape comes before the slide. If its id is no longer found, because the shape was
    // deleted for example, the slide is given as though nothing were selected. The casts pick one
    // interface first, as each of them brings its own IUnknown base.
    if (KYexShapeObj *shape = window->selectedShape ? slide->findShape(window->selectedShape) : nullptr)
        return giveOut<IUnknown>(static_cast<IKShape *>(shape), object);
    return giveOut<IUnknown>(static_cast<IKSlide *>(slide), object);
}

// ---------------------------------------------------------------- application

KYexPresentationObj *KYexApplicationObj::activePresentation() const
{
    // value() gives an empty pointer for an index out of range, so without documents, or with a
    // stale index, the answer is null. Callers turn that into S_FALSE, not a failure.
    return presentations.value(active).get();
}

// The two shortcut interfaces are answered by objects other than the application, so they are
// handled before the base class, which looks at the application's own interfaces. A null ppv goes
// on to the base class as well.
HRESULT KYexApplicationObj::QueryInterface(REFIID riid, void **ppv)
{
    if (ppv && riid == mra_iidof<IKShortcutStore>()) {
        *ppv = kyexshortcuts::store();
        return S_OK;
    }
    if (ppv && riid == mra_iidof<IKShortcutUseGroups>()) {
        *ppv = kyexshortcuts::useGroups();
        return S_OK;
    }
    return KUnknownImpl::QueryInterface(riid, ppv);
}

HRESULT KYexApplicationObj::queryExtra(REFIID riid, void **ppv)
{
    if (queryCopyParts(this, riid, ppv) == S_OK)
        return S_OK;
    if (riid == mra_iidof<IKCoreObject>()) {
        *ppv = static_cast<IKCoreObject *>(static_cast<IKDocuments *>(this));
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT KYexApplicationObj::getDocuments(IKDocuments **documents)
{
    KYEX_ENTER("IKApplication::getDocuments");
    return giveOut<IKDocuments>(this, documents);
}

HRESULT KYexApplicationObj::getActiveDocument(IKDocument **document)
{
    KYEX_ENTER("IKApplication::getActiveDocument");
    if (!document)
        return E_POINTER;
    *document = nullptr;
    if (!activePresentation())
        return S_FALSE;
    return giveOut<IKDocument>(activePresentation(), document);
}

HRESULT KYexApplicationObj::getActivePresentation(IKPresentation **presentation)
{
    KYEX_ENTER("IKYexApplication::getActivePresentation");
    if (!presentation)
        return E_POINTER;
    *presentation = nullptr;
    if (!activePresentation())
        return S_FALSE;
    return giveOut<IKPresentation>(activePresentation(), presentation);
}

HRESULT KYexApplicationObj::getActiveWindow(IKDocumentWindow **window)
{
    KYEX_ENTER("IKYexApplication::getActiveWindow");
    if (!window)
        return E_POINTER;
    *window = nullptr;
    // The active window is the first window of the active presentation; a presentation can have
    // none, and that too is S_FALSE with a null result.
    KYexPresentationObj *p = activePresentation();
    if (!p || !p->firstWindow())
        return S_FALSE;
    return giveOut<IKDocumentWindow>(p->firstWindow(), window);
}

HRESULT KYexApplicationObj::getWindows(IKDocumentWindows **windows)
{
    KYEX_ENTER("IKYexApplication::getWindows");
    if (!windows)
        return E_POINTER;
    QVector<KYexWindowObj *> list;
    for (const KComPtr<KYexPresentationObj> &p : presentations) {
        for (const KComPtr<KYexWindowObj> &w : p->windows())
            list.append(w.get());
    }
    *windows = new KYexWindowsObj(list);
    return S_OK;
}

HRESULT KYexApplicationObj::getActiveView(IKView **view)
{
    KYEX_ENTER("IKYexApplication::getActiveView");
    if (!view)
        return E_POINTER;
    *view = nullptr;
    KYexPresentationObj *p = activePresentation();
    if (!p || !p->firstWindow())
        return S_FALSE;
    return giveOut<IKView>(p->firstWindow()->view.get(), view);
}

HRESULT KYexApplicationObj::update()
{
    KYEX_ENTER("IKYexApplication::update");
    KYexHostControl::record(QStringLiteral("IKYexApplication::update"));
    return S_OK;
}

HRESULT KYexApplicationObj::getPresentationService(IKPresentationService **service)
{
    KYEX_ENTER("IKYexApplication::getPresentationService");
    if (!service)
        return E_POINTER;
    // The reference from `new` stays with the static pointer and is not given up, so clients
    // releasing theirs cannot destroy the object.
    static KYexPresentationServiceObj *s_service = new KYexPresentationServiceObj; // lives with the process
    return giveOut<IKPresentationService>(s_service, service);
}

HRESULT KYexApplicationObj::getCount(int *count)
{
    return giveCount("IKDocuments::getCount", presentations.size(), count);
}

HRESULT KYexApplicationObj::getItem(int index, IKDocument **document)
{
    return giveItem<IKDocument>("IKDocuments::getItem", presentations, index, document, 0);
}

HRESULT KYexApplicationObj::getCoreObjectKind(uint32_t *kind)
{
    KYEX_ENTER("IKCoreObject::getCoreObjectKind");
    if (!kind)
        return E_POINTER;
    *kind = kCoreKindDocuments;
    return S_OK;
}

HRESULT KYexApplicationObj::registerNotifyFilter(IKCoreNotifyFilter *filter)
{
    KYEX_ENTER("IKDocuments::registerNotifyFilter");
    if (!filter)
        return E_POINTER;
    if (!filters.contains(filter))
        filters.append(filter);
    return S_OK;
}

HRESULT KYexApplicationObj::removeNotifyFilter(IKCoreNotifyFilter *filter)
{
    KYEX_ENTER("IKDocuments::removeNotifyFilter");
    return filters.removeAll(filter) > 0 ? S_OK : S_FALSE;
}


// ---------------------------------------------------------------- core views

HRESULT KYexViewObj::getCoreDocument(IKDocument **document)
{
    KYEX_ENTER("IKHostView::getCoreDocument");
    if (!document)
        return E_POINTER;
    *document = nullptr;
    // A view can be set to tell of no document, and it has none once its window or presentation is
    // gone. The answer is S_FALSE, so a caller has to look at the pointer and not just test for
    // failure.
    if (noDocument || !window || !window->presentation)
        return S_FALSE;
    return giveOut<IKDocument>(window->presentation, document);
}

int KYexViewObj::notify(mraNotify *n, IUnknown *sender)
{
    Q_UNUSED(sender);
    if (!n)
        return 0;
    KYexHostControl::record(QStringLiteral("IKHostView::notify"), QString::number(n->type));
    if (n->type == kNotifyViewWidget) {
        // The type alone says which structure lies behind n, so a sender of kNotifyViewWidget must
        // pass one that carries the address for the widget pointer. With a null address nothing is
        // written, yet the notification still counts as handled and gives 1; other types give 0.
        auto *arg = static_cast<mraNotfiyArg1<QWidget **> *>(n);
        if (arg->arg1)
            *arg->arg1 = widget.data();
        return 1;
    }
    return 0;
}

HRESULT KYexPresentationObj::getActiveView(IKHostView **view)
{
    KYEX_ENTER("IKDocumentViews::getActiveView");
    if (!view)
        return E_POINTER;
    *view = nullptr;
    KYexWindowObj *w = firstWindow();
    if (m_closed || !w || !w->view)
        return S_FALSE;
    return giveOut<IKHostView>(w->view.get(), view);
}

HRESULT KYexPresentationObj::getViewCount(int *count)
{
    return giveCount("IKDocumentViews::getViewCount", m_closed ? 0 : int(m_windows.size() + extraViews.size()), count);
}

HRESULT KYexPresentationObj::getViewItem(int index, IKHostView **view)
{
    KYEX_ENTER("IKDocumentViews::getViewItem");
    if (!view)
        return E_POINTER;
    *view = nullptr;
    if (m_closed || index < 0)
        return E_INVALIDARG;
    // Views count from 0 here, first those of the windows, then the extra ones. With two windows
    // and one extra view, index 2 becomes 0 in extraViews, and index 3 becomes 1 and is refused.
    // getViewCount() adds up the same two lists.
    if (index < m_windows.size())
        return giveOut<IKHostView>(m_windows.at(index)->view.get(), view);
    index -= m_windows.size();
    if (index >= extraViews.size())
        return E_INVALIDARG;
    *view = extraViews.at(index).get();
    (*view)->AddRef();
    return S_OK;
}

} // namespace yexcore
