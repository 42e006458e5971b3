// New presentations, page setup, range designs, layout deletion, masters,
// saving into streams and the fast memory stream (kyexpresentationcopyapi.h).
#include "yexcore/kyexpresentationcopycontrol.h"
#include "yexcore/kyexslidefile.h"
#include "yexcore/kyexmodel_p.h"

#include "vrx/kstandinreset.h"

#include <QJsonArray>

#include <cstring>

namespace yexcore {
namespace {

QJsonObject defaultNewFixture()
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("Presentation1")},
                       {QStringLiteral("slides"), QJsonArray{QJsonObject{{QStringLiteral("layout_index"), 0}}}}};
}

QJsonObject &newFixture()
{
    // The initialiser runs on the first call only, so one reset hook is registered however often
    // the fixture is read. The hook assigns through the returned reference, which keeps earlier
    // references valid.
    static QJsonObject fixture = [] {
        vrx::standin::addResetHook([] { newFixture() = defaultNewFixture(); });
        return defaultNewFixture();
    }();
    return fixture;
}

// Interfaces that live inside an owner object: their references are the owner's.
template <class... Interfaces> class KYexPart : public Interfaces...
{
public:
    // The owner is kept without a reference. It holds this part in its copyPart, so a counted
    // pointer here would form a cycle and neither would be freed.
    explicit KYexPart(IUnknown *owner) : m_owner(owner) {}
    virtual ~KYexPart() = default;
    HRESULT QueryInterface(REFIID riid, void **ppv) override { return m_owner->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }

private:
    IUnknown *m_owner;
};

// Counted on its own and holding a reference to the presentation, so it may outlive the caller's
// other pointers. The mode lives here and reaches the presentation only as text in the edit that
// setSize() opens.
class KYexPageSetupObj : public KUnknownImpl<KYexPageSetupObj, IKPageSetup, IKPageSetupSize>
{
public:
    explicit KYexPageSetupObj(KYexPresentationObj *p) : m_p(p) {}
    HRESULT getSlideWidth(float *width) override
    {
        KYEX_ENTER("IKPageSetup::getSlideWidth");
        if (!width)
            return E_POINTER;
        *width = float(m_p->pageSize.width());
        return S_OK;
    }
    HRESULT getSlideHeight(float *height) override
    {
        KYEX_ENTER("IKPageSetup::getSlideHeight");
        if (!height)
            return E_POINTER;
        *height = float(m_p->pageSize.height());
        return S_OK;
    }
    HRESULT setSizeMode(int mode) override
    {
        KYEX_ENTER("IKPageSetupSize::setSizeMode");
        KYexHostControl::record(QStringLiteral("IKPageSetupSize::setSizeMode"), QString::number(mode));
        m_mode = mode;
        return S_OK;
    }
    HRESULT setSize(float width, float height) override
    {
        if (m_p->closed())
            return E_FAIL;
        // Written as negated comparisons so that NaN is refused along with zero and negative
        // sizes.
        if (!(width > 0) || !(height > 0))
            return E_INVALIDARG;
        // Opened after the argument checks and before the write: a bad size starts no edit, and a
        // refused edit leaves pageSize as it was.
        KYexEditScope edit(m_p.get(), QStringLiteral("IKPageSetupSize::setSize"),
                           QStringLiteral("%1 %2 mode %3").arg(double(width)).arg(double(height)).arg(m_mode));
        if (!edit.ok())
            return edit.result();
        m_p->pageSize = QSizeF(width, height);
        return S_OK;
    }

private:
    KComPtr<KYexPresentationObj> m_p;
    int m_mode = 0;
};

class KYexPresentationCopyPart : public KYexPart<IKPresentationEx>
{
public:
    explicit KYexPresentationCopyPart(KYexPresentationObj *p)
        : KYexPart(static_cast<IKPresentation *>(p))
        , m_p(p)
    {
    }
    // The presentation goes: what still holds its slides and designs finds them gone.
    ~KYexPresentationCopyPart() override
    {
        // Reads the presentation's slides and designs, so copyPart must be released before those
        // two members are destroyed.
        for (const KComPtr<KYexSlideObj> &s : m_p->slides)
            s->detach();
        // getSlideMaster() and deleteLayout() test this pointer and fail once it is null, instead
        // of following it to a destroyed presentation.
        for (const KComPtr<KYexDesignObj> &d : m_p->designs)
            d->presentation = nullptr;
    }
    HRESULT getPageSetup(IKPageSetup **pageSetup) override
    {
        KYEX_ENTER("IKPresentationEx::getPageSetup");
        if (!pageSetup)
            return E_POINTER;
        *pageSetup = nullptr;
        if (m_p->closed())
            return E_FAIL;
        *pageSetup = new KYexPageSetupObj(m_p);
        return S_OK;
    }
    HRESULT lockUpdate() override
    {
        KYEX_ENTER("IKPresentationEx::lockUpdate");
        KYexHostControl::record(QStringLiteral("IKPresentationEx::lockUpdate"), QString::number(locks + 1));
        ++locks;
        return S_OK;
    }
    HRESULT unlockUpdate() override
    {
        KYEX_ENTER("IKPresentationEx::unlockUpdate");
        // An unlock without a lock fails unrecorded, so the depth cannot drop below 0.
        if (locks == 0)
            return E_FAIL;
        // Logs the depth before the decrement, so an unlock carries the number of its lock: two
        // nested locks log 1 and 2, their unlocks 2 and 1.
        KYexHostControl::record(QStringLiteral("IKPresentationEx::unlockUpdate"), QString::number(locks));
        --locks;
        return S_OK;
    }
    HRESULT saveToStream(const KPresentationSaveOptions &options) override
    {
        KYEX_ENTER("IKPresentationEx::saveToStream");
        KComPtr<IKFastStream> stream;
        // Only target kind 4 with file format 24 is accepted, and the target must answer for
        // IKFastStream. Refused calls are not recorded.
        if (options.targetKind != 4 || options.fileFormat != 24 || !options.target
            || FAILED(options.target->QueryInterface(mra_iidof<IKFastStream>(), stream.putVoid())) || !stream)
            return E_INVALIDARG;
        KYexHostControl::record(QStringLiteral("IKPresentationEx::saveToStream"),
                                QStringLiteral("kind %1 format %2").arg(options.targetKind).arg(options.fileFormat));
        // The whole file is built in memory first, so a failure in writeBytes() leaves the target
        // stream untouched.
        KYexSlideFile file;
        file.setPresentation(m_p->toJson());
        file.setMedia(m_p->media);
        QByteArray bytes;
        if (!file.writeBytes(&bytes))
            return E_FAIL;
        uint32_t written = 0;
        // Writing starts at the stream's current position, not at its beginning. A write that
        // succeeds but takes fewer bytes than offered is still reported as E_FAIL.
        const HRESULT hr = stream->write(bytes.constData(), uint32_t(bytes.size()), &written);
        return FAILED(hr) ? hr : (written == uint32_t(bytes.size()) ? S_OK : E_FAIL);
    }
    HRESULT setSaved(int value) override
    {
        KYEX_ENTER("IKPresentationEx::setSaved");
        KYexHostControl::record(QStringLiteral("IKPresentationEx::setSaved"), QString::number(value));
        saved = value;
        return S_OK;
    }

    int locks = 0;
    int saved = 0;

private:
    KYexPresentationObj *m_p;
};

// Creates the part on first use and returns the same one afterwards, which is how the lock depth
// and saved mark persist between calls. The downcast relies on copyPart holding no other class.
KYexPresentationCopyPart *partOf(KYexPresentationObj *p)
{
    if (!p->copyPart)
        p->copyPart = std::make_shared<KYexPresentationCopyPart>(p);
    return static_cast<KYexPresentationCopyPart *>(p->copyPart.get());
}

class KYexPresentationsPart : public KYexPart<IKPresentations>
{
public:
    explicit KYexPresentationsPart(KYexApplicationObj *app) : KYexPart(static_cast<IKApplication *>(app)) {}
    HRESULT add(int withWindow, IKDocument **document) override
    {
        KYEX_ENTER("IKPresentations::add");
        if (!document)
            return E_POINTER;
        *document = nullptr;
        KYexHostControl::record(QStringLiteral("IKPresentations::add"), QString::number(withWindow));
        QString error;
        if (withWindow) {
            KComPtr<IKPresentation> p = KYexHostControl::openPresentation(newFixture(), &error);
            return p ? giveOut<IKDocument>(KYexHostControl::documentOf(p.get()).get(), document) : E_FAIL;
        }
        // adopt() takes over the reference the new object starts with, so a failed load() frees
        // the presentation on return.
        KComPtr<KYexPresentationObj> p = KComPtr<KYexPresentationObj>::adopt(new KYexPresentationObj);
        if (!p->load(newFixture(), &error))
            return E_FAIL;
        // The host's default design of a new presentation goes when its slides do.
        for (const KComPtr<KYexDesignObj> &d : p->designs) {
            // A value given by the fixture wins. Designs without one get false, which makes them
            // candidates for dropUnusedDesigns().
            if (!d->extra.contains(QStringLiteral("preserved")))
                d->extra.insert(QStringLiteral("preserved"), false);
        }
        // Creates the part now, although its result is unused, because its destructor is what
        // detaches the slides and designs when the presentation goes.
        partOf(p.get());
        *document = static_cast<IKDocument *>(p.detach());
        return S_OK;
    }
};

// A thin view of a design, which supplies the layouts itself. The counted pointer keeps the design
// alive for as long as the master is held.
class KYexSlideMasterObj : public KUnknownImpl<KYexSlideMasterObj, IKSlideMaster>
{
public:
    explicit KYexSlideMasterObj(KYexDesignObj *design) : m_design(design) {}
    HRESULT getCustomLayouts(IKCustomLayouts **layouts) override
    {
        KYEX_ENTER("IKSlideMaster::getCustomLayouts");
        return m_design->getCustomLayouts(layouts);
    }

private:
    KComPtr<KYexDesignObj> m_design;
};

class KYexFastStreamObj : public KUnknownImpl<KYexFastStreamObj, IKFastStream>
{
public:
    HRESULT write(const char *data, uint32_t size, uint32_t *written) override
    {
        KYEX_ENTER("IKFastStream::write");
        if (!data && size)
            return E_POINTER;
        // Checked in 64 bits before anything changes, so a refused write leaves both the bytes and
        // the position alone.
        if (m_pos + size > uint64_t(KYexSlideFile::kMaxTotalSize))
            return E_OUTOFMEMORY;
        // Grows the buffer but never shrinks it. With 10 bytes and the position at 8, writing 5
        // overwrites the last two and extends the size to 13.
        if (m_pos + size > uint64_t(m_bytes.size()))
            m_bytes.resize(int(m_pos + size));
        // A null pointer is allowed with size 0, and memcpy() must not be given one even then.
        if (size)
            memcpy(m_bytes.data() + m_pos, data, size);
        m_pos += size;
        if (written)
            *written = size;
        return S_OK;
    }
    HRESULT read(char *buffer, uint32_t size, uint32_t *read) override
    {
        KYEX_ENTER("IKFastStream::read");
        if (!buffer && size)
            return E_POINTER;
        // A position beyond the end yields 0 here, where the plain unsigned subtraction would wrap
        // to a huge count.
        const uint64_t left = m_pos < uint64_t(m_bytes.size()) ? uint64_t(m_bytes.size()) - m_pos : 0;
        const uint32_t n = uint32_t(qMin<uint64_t>(size, left));
        if (n)
            memcpy(buffer, m_bytes.constData() + m_pos, n);
        m_pos += n;
        if (read)
            *read = n;
        // A short read is S_FALSE, not an error: with 10 bytes and the position at 8, asking for 5
        // copies 2. Asking for 0 gives S_OK.
        return n < size ? S_FALSE : S_OK;
    }
    HRESULT seek(int64_t offset, int origin, uint64_t *position) override
    {
        KYEX_ENTER("IKFastStream::seek");
        // An unknown origin becomes -1, which the next check rejects together with targets before
        // the start. With 10 bytes, -4 from the end lands on 6 and -11 is refused.
        const int64_t base = origin == kSeekSet ? 0 : origin == kSeekCurrent ? int64_t(m_pos)
                             : origin == kSeekEnd ? int64_t(m_bytes.size()) : -1;
        if (base < 0 || base + offset < 0)
            return E_INVALIDARG;
        m_pos = uint64_t(base + offset);
        if (position)
            *position = m_pos;
        return S_OK;
    }
    HRESULT stat(KStreamStat *stat, int flag) override
    {
        KYEX_ENTER("IKFastStream::stat");
        if (!stat)
            return E_POINTER;
        stat->size = uint64_t(m_bytes.size());
        stat->name = (flag & kStatNoName) ? QString() : QStringLiteral("fast stream");
        return S_OK;
    }

private:
    QByteArray m_bytes;
    // Shared by reading and writing, so what was just written can be read back only after a seek.
    uint64_t m_pos = 0;
};

// A design marked "preserved": false goes once no slide is on it (while
// another design stays).
void dropUnusedDesigns(KYexPresentationObj *p)
{
    // Runs backwards so that a removal does not shift designs still to be visited. The size test
    // is repeated each round and keeps the last design even if it is unused.
    for (int i = p->designs.size() - 1; i >= 0 && p->designs.size() > 1; --i) {
        // A missing mark counts as true, so a design goes only when it is marked false.
        if (p->designs.at(i)->extra.value(QStringLiteral("preserved")).toBool(true))
            continue;
        bool used = false;
        for (const KComPtr<KYexSlideObj> &s : p->slides)
            used = used || s->designIndex == i;
        if (used)
            continue;
        // Others may still hold the design, so its link is cleared before the list lets go of it.
        p->designs.at(i)->presentation = nullptr;
        p->designs.remove(i);
        for (const KComPtr<KYexSlideObj> &s : p->slides) {
            // Slides refer to designs by position. When design 1 of 0, 1, 2 goes, slides on 2 must
            // point to 1.
            if (s->designIndex > i)
                --s->designIndex;
        }
    }
}
} // namespace

// Stores the pointer without calling AddRef(), leaving the count to the caller. For another
// interface id, *ppv is not touched.
HRESULT queryCopyParts(KYexPresentationObj *presentation, REFIID riid, void **ppv)
{
    if (riid != mra_iidof<IKPresentationEx>())
        return E_NOINTERFACE;
    *ppv = static_cast<IKPresentationEx *>(partOf(presentation));
    return S_OK;
}

HRESULT queryCopyParts(KYexApplicationObj *application, REFIID riid, void **ppv)
{
    if (riid != mra_iidof<IKPresentations>())
        return E_NOINTERFACE;
    if (!application->copyPart)
        application->copyPart = std::make_shared<KYexPresentationsPart>(application);
    *ppv = static_cast<IKPresentations *>(static_cast<KYexPresentationsPart *>(application->copyPart.get()));
    return S_OK;
}

HRESULT rangeDesign(const QVector<KYexSlideObj *> &slides, IKDesign **design)
{
    KYEX_ENTER("IKSlideRangeDesign::getDesign");
    if (!design)
        return E_POINTER;
    *design = nullptr;
    // The first slide answers for the whole range, even when the others use different designs.
    return slides.isEmpty() ? E_FAIL : slides.first()->getDesign(design);
}

HRESULT setRangeDesign(KYexPresentationObj *presentation, const QVector<KYexSlideObj *> &slides, IKDesign *design)
{
    // A null design or one of a foreign class both give null here and end in E_INVALIDARG.
    auto *d = dynamic_cast<KYexDesignObj *>(design);
    if (!d || presentation->closed() || slides.isEmpty())
        return E_INVALIDARG;
    KYexEditScope edit(presentation, QStringLiteral("IKSlideRangeDesign::setDesign"),
                       QStringLiteral("%1 slides %2").arg(slides.size()).arg(d->name));
    if (!edit.ok())
        return edit.result();
    const int index = equalDesignIndex(presentation, d);
    // value() yields a null pointer for an index outside the list, which becomes E_FAIL below. The
    // raw pointer stays valid because the list holds the design.
    KYexDesignObj *target = presentation->designs.value(index).get();
    if (!target)
        return E_FAIL;
    for (KYexSlideObj *s : slides) {
        // Looked up before designIndex changes, since the name has to come from the layout the
        // slide had in its old design.
        KYexLayoutObj *current = s->layout();
        const QString name = current ? current->name : QString();
        bool found = false;
        for (const KComPtr<KYexLayoutObj> &l : target->layouts)
            found = found || l->name == name;
        s->designIndex = index;
        // A slide keeps its layout name if the new design has a layout so called. Otherwise the
        // empty name makes it go by position, at index 0.
        s->layoutName = found ? name : QString();
        s->layoutIndex = 0;
    }
    // Must follow the loop, as the old designs become unused only once the slides have moved. It
    // can shift positions, so index is not to be used after it.
    dropUnusedDesigns(presentation);
    return S_OK;
}

HRESULT KYexDesignObj::getSlideMaster(IKSlideMaster **master)
{
    KYEX_ENTER("IKDesignMaster::getSlideMaster");
    if (!master)
        return E_POINTER;
    *master = presentation ? new KYexSlideMasterObj(this) : nullptr;
    return presentation ? S_OK : E_FAIL;
}

HRESULT KYexLayoutObj::deleteLayout()
{
    // A layout already deleted has no design, so a second call fails here.
    KYexPresentationObj *p = design ? design->presentation : nullptr;
    if (!p)
        return E_FAIL;
    // Checked ahead of the edit scope, so refusing a layout in use opens no edit.
    for (const KComPtr<KYexSlideObj> &s : p->slides) {
        if (s->layout() == this)
            return E_FAIL; // in use
    }
    KYexEditScope edit(p, QStringLiteral("IKCustomLayoutDelete::deleteLayout"), name);
    if (!edit.ok())
        return edit.result();
    // Slides that find their layout by position keep the layout they are on.
    for (const KComPtr<KYexSlideObj> &s : p->slides) {
        // Must be done before the removal. With layouts A, B, C and a slide at position 2,
        // removing B moves C to 1; the stored name still finds C.
        if (KYexLayoutObj *l = s->layout(); l && s->layoutName.isEmpty())
            s->layoutName = l->name;
    }
    // Removing the list's entry may drop the last other reference, and this object is still
    // written to afterwards.
    KComPtr<KYexLayoutObj> keep(this);
    design->layouts.removeAll(keep);
    design = nullptr;
    return S_OK;
}

namespace copycontrol {
// Affects presentations added from now on, until the reset hook restores the default.
void setNewPresentationFixture(const QJsonObject &fixture)
{
    newFixture() = fixture;
}

int updateLockDepth(IKPresentation *presentation)
{
    // A null or foreign presentation reports 0, as does one that was never locked.
    auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
    return p ? partOf(p)->locks : 0;
}

int savedMark(IKPresentation *presentation)
{
    auto *p = dynamic_cast<KYexPresentationObj *>(presentation);
    return p ? partOf(p)->saved : 0;
}
} // namespace copycontrol
} // namespace yexcore

using namespace yexcore;

// The stream starts empty at position 0, and its first reference belongs to the caller.
HRESULT _XCreateFastStreamSpecial(IKFastStream **stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    KYEX_ENTER("_XCreateFastStreamSpecial");
    *stream = new KYexFastStreamObj;
    return S_OK;
}
