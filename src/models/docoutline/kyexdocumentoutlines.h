#pragma once
// The live outline of one open presentation: one slide outline per slide
// list of the document, kept in step with the host's data-change
// notifications, and one compact "dataChanged" JSON event per finished batch
// of host changes, delivered to the listeners at once or, while a batch of
// the caller's own changes is open, after the outermost batch ends.
//
// When its document closes, the outlines unregister their sink, drop their
// slide outlines and answer no more lists; the holder learns of it through
// the closed handler and drops the object.
#include "mra/mradocument.h"
#include "yexcore/kyexdatachange.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>


namespace yexaioutline {

class IKYexSlidesOutline;
class KYexSlidesOutline;
class YexDataChangeNotify;

class IKYexOutlinesListener
{
public:
    virtual ~IKYexOutlinesListener() = default;
    virtual void onOutlinesEvent(int eventCode, const QByteArray &json) = 0;
};

class IKYexDocumentOutlines
{
public:
    virtual ~IKYexDocumentOutlines() = default;
    virtual int64_t documentLayerValue() = 0;
    virtual IKYexSlidesOutline *slidesOutline(uint32_t category) = 0;
    virtual void addListener(IKYexOutlinesListener *listener) = 0;
    virtual void removeListener(IKYexOutlinesListener *listener) = 0;
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;
    virtual bool reserved1() const = 0;
    virtual bool reserved2() const = 0;
};

struct DataChangeOperate
{
    uint32_t category = 0;
    uint32_t opType = 0; // 0 modify, 1 insert, 2 delete, 3 move
    uint32_t slideId = 0;
    int32_t slideIdx = -1;
};

class KYexDocumentOutlines : public IKYexDocumentOutlines, private IKCoreNotifyFilter
{
public:
    // Null in *out when the document offers no internal document interface.
    static void create(KYexDocumentOutlines **out, IUnknown *document);
    explicit KYexDocumentOutlines(IUnknown *internalDocument);
    ~KYexDocumentOutlines() override;

    int64_t documentLayerValue() override;
    IKYexSlidesOutline *slidesOutline(uint32_t category) override;
    void addListener(IKYexOutlinesListener *listener) override;
    void removeListener(IKYexOutlinesListener *listener) override;
    void beginBatch() override;
    void endBatch() override;
    bool reserved1() const override { return false; }
    bool reserved2() const override { return false; }
    QString pictureHash(const void *pictureAtom) const;

    // Called once when the document closes (after the outlines let go of it).
    void setClosedHandler(std::function<void()> handler) { m_closedHandler = std::move(handler); }
    bool documentClosed() const { return m_closed; }
    int batchDepth() const { return m_batchDepth; }

    static QString categoryName(uint32_t category);
    static QString operationName(uint32_t opType);
    static QString eventName(int code);

private:
    friend class YexDataChangeNotify;
    int OnFilterNotify(mraNotify *notify) override;
    void release();
    void deliver(int code, const QByteArray &json);
    KYexSlidesOutline *outlineFor(uint32_t category);

    IUnknown *m_document = nullptr; // the internal document interface, not counted
    IKCoreObject *m_coreObject = nullptr;
    IKYexDocumentLayer *m_layer = nullptr;
    std::unordered_map<uint32_t, KYexSlidesOutline *> m_slidesOutlines;
    QList<IKYexOutlinesListener *> m_listeners;
    YexDataChangeNotify *m_sink = nullptr;
    int32_t m_batchDepth = 0;
    QList<QPair<int, QByteArray>> m_queuedEvents;
    std::function<void()> m_closedHandler;
    bool m_closed = false;
};

// The sink through which the host reports the document's changes; it
// answers IUnknown and IYexDataChangeNotify.
class YexDataChangeNotify : public IYexDataChangeNotify
{
public:
    explicit YexDataChangeNotify(KYexDocumentOutlines *owner);
    void forgetOwner() { m_owner = nullptr; }
    const std::vector<DataChangeOperate> &pendingOperates() const { return m_pendingOperates; }

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT onModelChanged(IKYexModel *model) override;
    HRESULT onChildInserted(IKYexModel *parent, IKYexModel *child, int index) override;
    HRESULT onChildRemoved(IKYexModel *parent, IKYexModel *child, int index) override;
    HRESULT onChildMoved(IKYexModel *parent, IKYexModel *child, int from, int to) override;
    HRESULT onTransactionNotify(int code) override;
    HRESULT onModelDeleting(IKYexModel *model) override;
    HRESULT onPropertyChanged(IKYexModel *model, int property) override;

private:
    ~YexDataChangeNotify();
    void childEvent(uint32_t opType, IKYexModel *parent, IKYexModel *child, int index, int second);
    void recordModify(IKYexModel *model);
    void flush();

    ULONG m_refs = 1;
    KYexDocumentOutlines *m_owner;
    std::vector<DataChangeOperate> m_pendingOperates;
};

} // namespace yexaioutline
