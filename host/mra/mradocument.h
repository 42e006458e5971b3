#pragma once
// Document core interfaces of the host: core objects with notify filters, the
// notification record, documents and their collection, the core application,
// and the undo transaction events a document reports.
#include "mra/mratypes.h"

#include <cstdint>

struct IKCoreObject;

// Kinds a core object reports (IKCoreObject::getCoreObjectKind).
enum KCoreObjectKind : uint32_t {
    kCoreKindWindow = 2,
    kCoreKindDocument = 0x80000411u,
    kCoreKindPresentation = 0x8000044au,
    kCoreKindDocuments = 0x80000400u,
};

// Notification types the host sends to notify filters.
enum KCoreNotifyType : int {
    kNotifyCloseConfirm = 1,   // a document is about to close (the answer matters)
    kNotifyObjectGoing = 6,    // the object goes away
    kNotifySaved = 10,         // a document was saved
    kNotifyDocumentOpened = 15,
    kNotifyDocumentRemoved = 16,
    kNotifyClosing = 17,       // an object is closing; first argument the object
    kNotifyActivated = 21,     // a window or document became active
    kNotifySelectionChanged = 27,
    kNotifyObjectEvent = 48,
    kNotifyViewWidget = 120,   // asks a view for its widget (mraNotfiyArg1<QWidget **>)
};

// A host notification: its type, the object it comes from (first argument)
// and one further value.
struct mraNotify
{
    int type = 0;
    IKCoreObject *source = nullptr;
    int64_t param = 0;
};

// A notification with one typed argument.
template <class T> struct mraNotfiyArg1 : mraNotify
{
    T arg1{};
};

// Receives the notifications of the core objects it is registered with.
// Filters are not reference counted: the host keeps a plain pointer until the
// filter is removed.
struct IKCoreNotifyFilter
{
    virtual ~IKCoreNotifyFilter() = default;
    virtual int OnFilterNotify(mraNotify *notify) = 0;
};

// Every host object that sends notifications.
struct IKCoreObject : IUnknown
{
    virtual HRESULT getCoreObjectKind(uint32_t *kind) = 0;
    virtual HRESULT registerNotifyFilter(IKCoreNotifyFilter *filter) = 0;
    virtual HRESULT removeNotifyFilter(IKCoreNotifyFilter *filter) = 0;
};
MRA_DECLARE_IID(IKCoreObject, "{1C3A6B10-5E2D-4F0B-9A61-2B7C0D4E8A01}")

// Notifications of a document's undo stack, in the order of the interface.
struct ITransactionEvent : IUnknown
{
    // 1: a step was added to the undo stack (a transaction was committed).
    virtual HRESULT OnTransactionAdded(IUnknown *document, const BSTR &name, int id) = 0;
    // 2: a step left the undo stack; kind 2 when it was undone.
    virtual HRESULT OnTransactionRemoved(IUnknown *document, const BSTR &name, int kind) = 0;
    // 3: an undone step came back (redo).
    virtual HRESULT OnTransactionRestored(IUnknown *document, const BSTR &name, int id) = 0;
    // 4: count steps were dropped from the undo stack (its limit, a clear).
    virtual HRESULT OnTransactionsRemoved(IUnknown *document, int count) = 0;
    // 5: a notice about an open transaction (KTransactionNotice).
    virtual HRESULT OnTransactionNotice(IUnknown *document, int code) = 0;
};
MRA_DECLARE_IID(ITransactionEvent, "{1C3A6B10-5E2D-4F0B-9A61-2B7C0D4E8A02}")

enum KTransactionNotice : int {
    kNoticeBegin = 0,
    kNoticeCommitted = 1,
    kNoticeCancelled = 2,
};

enum KTransactionRemoveKind : int {
    kRemoveDropped = 1,
    kRemoveUndone = 2,
};

// A document's source of transaction events (asked of the document by IID).
struct ITransactionEventSource : IUnknown
{
    virtual HRESULT registerTransactionSink(ITransactionEvent *sink, int flags) = 0;
    virtual HRESULT unregisterTransactionSink(ITransactionEvent *sink) = 0;
};
MRA_DECLARE_IID(ITransactionEventSource, "{4DE44BDB-2F67-4F38-9044-63C65886C2E5}")

// Cloud file information of a document; the id is "" or "0" for a local file.
struct CloudFileEntry
{
    QString cloudFileId;
    QString groupId;
    QString fileName;
};

// What a document keeps of the assistant's work on it.
struct IKDocumentAssistantState : IUnknown
{
    // An assistant chat session was opened for the document.
    virtual HRESULT onSessionStarted() = 0;
};
MRA_DECLARE_IID(IKDocumentAssistantState, "{6F1D2C43-8B0A-4E57-9C1E-3A2B4D5E6F71}")

struct IKDocument : IKCoreObject
{
    // The document's assistant state (with a reference for the caller); S_FALSE and null when it keeps none.
    virtual HRESULT getAssistantState(IKDocumentAssistantState **state) = 0;
    // The AI dock closed the template it showed for this document.
    virtual HRESULT onDockTemplateClosed() = 0;
    virtual HRESULT getSubWindowNumber(uint64_t *number) = 0;
    virtual HRESULT getFolder(BSTR *folder) = 0;
    virtual HRESULT getFileName(BSTR *name) = 0;
    virtual HRESULT getIntegrityCheckValue(BSTR *value) = 0;
    virtual HRESULT getCloudFileEntry(CloudFileEntry *entry) = 0;
};
MRA_DECLARE_IID(IKDocument, "{1C3A6B10-5E2D-4F0B-9A61-2B7C0D4E8A03}")

// The open documents; items from 0.
struct IKDocuments : IKCoreObject
{
    virtual HRESULT getCount(int *count) = 0;
    virtual HRESULT getItem(int index, IKDocument **document) = 0;
};
MRA_DECLARE_IID(IKDocuments, "{1C3A6B10-5E2D-4F0B-9A61-2B7C0D4E8A04}")

// The host core application. The presentation application's own interface
// is asked of it by IID (yexcore).
struct IKApplication : IUnknown
{
    virtual HRESULT getDocuments(IKDocuments **documents) = 0;
    // The active document with a reference for the caller; S_FALSE and null when none.
    virtual HRESULT getActiveDocument(IKDocument **document) = 0;
};
MRA_DECLARE_IID(IKApplication, "{1C3A6B10-5E2D-4F0B-9A61-2B7C0D4E8A05}")

namespace mra {
// The process's core application (not reference counted for the caller);
// null until the presentation core installs one.
IKApplication *coreApplication();
void setCoreApplication(IKApplication *app);
} // namespace mra

// A view of a document in the host core. Its notification entry answers
// kNotifyViewWidget (an mraNotfiyArg1<QWidget **>) by writing the view's
// widget.
struct IKHostView : IUnknown
{
    // The document the view shows, with a reference for the caller; S_FALSE and null when none.
    virtual HRESULT getCoreDocument(IKDocument **document) = 0;
    virtual int notify(mraNotify *notify, IUnknown *sender) = 0;
};
MRA_DECLARE_IID(IKHostView, "{1C3A6B10-5E2D-4F0B-9A61-2B7C0D4E8A06}")

// The views of a document (asked of the document by IID); items from 0.
struct IKDocumentViews : IUnknown
{
    // S_FALSE and null when the document shows no view.
    virtual HRESULT getActiveView(IKHostView **view) = 0;
    virtual HRESULT getViewCount(int *count) = 0;
    virtual HRESULT getViewItem(int index, IKHostView **view) = 0;
};
MRA_DECLARE_IID(IKDocumentViews, "{1C3A6B10-5E2D-4F0B-9A61-2B7C0D4E8A07}")
