/*
 * Builds the record that describes a document and its view, and finds documents, views and windows
 * again from the ids in such a record. Views and documents are identified by their address as
 * hexadecimal text, sub-windows by their number as decimal text, so writing and looking up must
 * keep the same base. Both makers end in fillFileInfo once view and core document are known, and
 * otherwise return a record that forbids modification. Lookups walk the application's open
 * documents each time; nothing is cached here.
 */
#include "core/context/kcurrentfileinfobuilder.h"

#include "hoxel/kaxentry.h"
#include "hoxel/kxmainwindow.h"
#include "mra/mradocument.h"
#include "mralite/knavimomanager.h"
#include "mralite/kxapplication.h"
#include "transport/shared/kyexhostdocument.h"
#include "yexcore/kyexcoreapi.h"

#include <QCoreApplication>
#include <QWidget>

#include <functional>

namespace {
// Null when there is no application, no core application or no document list, so callers need a
// single test.
KComPtr<IKDocuments> openDocuments()
{
    KxApplication *app = KxApplication::instance();
    IKApplication *core = app ? app->coreApplication() : nullptr;
    KComPtr<IKDocuments> documents;
    if (core && (FAILED(core->getDocuments(documents.put())) || !documents))
        documents.reset();
    return documents;
}

// Accepts null and passes it on as null, which lets the callers chain the lookups and test only
// the end.
KComPtr<IKDocumentViews> viewsOf(IKDocument *document)
{
    KComPtr<IKDocumentViews> views;
    if (document && (FAILED(document->QueryInterface(mra_iidof<IKDocumentViews>(), views.putVoid())) || !views))
        views.reset();
    return views;
}

} // namespace

KComPtr<IKHostView> activeViewOfDocument(IKDocument *document)
{
    KComPtr<IKHostView> view;
    if (KComPtr<IKDocumentViews> views = viewsOf(document)) {
        if (FAILED(views->getActiveView(view.put())))
            view.reset();
    }
    return view;
}

namespace {
KComPtr<IKDocument> documentOfView(IKHostView *view)
{
    KComPtr<IKDocument> document;
    if (view && FAILED(view->getCoreDocument(document.put())))
        document.reset();
    return document;
}

// Calls visit(document, view) for every view of every open document; the
// document count is read again after each document.
void eachOpenView(const std::function<bool(IKDocument *, IKHostView *)> &visit)
{
    KComPtr<IKDocuments> documents = openDocuments();
    if (!documents)
        return;
    int count = 0;
    for (int i = 0; SUCCEEDED(documents->getCount(&count)) && i < count; ++i) {
        KComPtr<IKDocument> document;
        if (FAILED(documents->getItem(i, document.put())) || !document)
            continue;
        KComPtr<IKDocumentViews> views = viewsOf(document.get());
        int viewCount = 0;
        if (!views || FAILED(views->getViewCount(&viewCount)))
            continue;
        for (int j = 0; j < viewCount; ++j) {
            KComPtr<IKHostView> view;
            if (FAILED(views->getViewItem(j, view.put())) || !view)
                continue;
            // A false from visit ends the whole walk, not just the views of this document.
            if (!visit(document.get(), view.get()))
                return;
        }
    }
}

QString subWindowText(IKDocument *document)
{
    uint64_t number = 0;
    // A number that cannot be read is written as \"0\".
    if (FAILED(document->getSubWindowNumber(&number)))
        number = 0;
    return QString::number(number);
}

// Fills the record from the core document that the view shows.
KCurrentFileInfo fillFileInfo(IKDocument *core, IKHostView *view, const QString &subWindow,
                              const QString &component)
{
    KCurrentFileInfo info;
    info.cloudFileId = hostdoc::cloudFileId(core);
    info.localDocId = objectAddressText(core);
    info.subwindowId = subWindow;
    info.filePath = hostdoc::activeDocumentFullPath(core);
    BSTR integrity;
    if (FAILED(core->getIntegrityCheckValue(&integrity)))
        integrity.clear();
    info.fileIcv = integrity;
    info.viewId = objectAddressText(view);
    info.component = component;
    info.processName = QCoreApplication::applicationName();
    KAxServer *server = KAxEntry::getServerFromCoreDoc(core);
    info.isOleDoc = server && server->isOleDoc();
    info.processId = QString::number(QCoreApplication::applicationPid());
    KxApplication *app = KxApplication::instance();
    // Without a manager the defaults of the record stand: modification allowed, not encrypted and
    // no version.
    if (KNavimoManager *manager = app ? app->navimoManager(component) : nullptr) {
        info.isAllowModify = manager->isAllowModify(quintptr(view));
        info.mxqVersion = manager->version();
        info.isDocEncrypted = manager->isDocumentEncrypted(core);
    }
    return info;
}
} // namespace

// Lower-case hexadecimal without a prefix: address 255 gives \"ff\" and null gives \"0\".
QString objectAddressText(const void *object)
{
    return QString::number(quintptr(object), 16);
}

// The record itself defaults to allowing modification, so the flag has to be cleared for a
// document that could not be resolved.
KCurrentFileInfo unresolvedFileInfo()
{
    KCurrentFileInfo info;
    info.isAllowModify = false;
    return info;
}

KCurrentFileInfo makeCurrentFileInfo(IKDocument *document, const QString &component)
{
    if (!document || !KxApplication::instance())
        return unresolvedFileInfo();
    KComPtr<IKHostView> view = activeViewOfDocument(document);
    KComPtr<IKDocument> core = documentOfView(view.get());
    // A null view also yields a null core document, so the lookups above need no test in between.
    if (!view || !core)
        return unresolvedFileInfo();
    return fillFileInfo(core.get(), view.get(), subWindowText(document), component);
}

// Finds the document by walking the open views, since the sub-window number is read from the
// document that lists the view.
KCurrentFileInfo makeCurrentFileInfoForView(IKHostView *view, const QString &component)
{
    if (!view || !KxApplication::instance())
        return unresolvedFileInfo();
    QString subWindow;
    KComPtr<IKDocument> core;
    bool listed = false;
    eachOpenView([&](IKDocument *document, IKHostView *candidate) {
        // The view is compared by address and first called after an open document has listed it.
        if (candidate == view) {
            listed = true;
            subWindow = subWindowText(document);
            core = documentOfView(view);
        }
        return true; // the last document that lists the view wins
    });
    // core can still be null for a listed view, when its document could not be obtained.
    if (!listed || !core)
        return unresolvedFileInfo();
    return fillFileInfo(core.get(), view, subWindow, component);
}

bool isCloudDocument(IKDocument *document)
{
    return document && hostdoc::isCloudFileId(hostdoc::cloudFileId(document));
}

// Reverses subWindowText: id is the decimal sub-window number, and the first open document with
// that number is returned. Documents whose number cannot be read are passed over.
KComPtr<IKDocument> findDocumentById(const QString &id)
{
    KComPtr<IKDocuments> documents = openDocuments();
    int count = 0;
    if (!documents || FAILED(documents->getCount(&count)) || count <= 0)
        return KComPtr<IKDocument>();
    bool ok = false;
    uint64_t wanted = id.toULongLong(&ok, 10);
    // Text that is not a decimal number is looked up as 0.
    if (!ok)
        wanted = 0;
    for (int i = 0; i < count; ++i) {
        KComPtr<IKDocument> document;
        if (FAILED(documents->getItem(i, document.put())) || !document)
            continue;
        uint64_t number = 0;
        if (SUCCEEDED(document->getSubWindowNumber(&number)) && number == wanted)
            return document;
    }
    return KComPtr<IKDocument>();
}

KxMainWindow *findMainWindowOfFileInfo(const KCurrentFileInfo &info)
{
    KComPtr<IKDocument> document = findDocumentById(info.subwindowId);
    if (!document)
        return nullptr;
    KComPtr<IKHostView> view = activeViewOfDocument(document.get());
    if (!view)
        return nullptr;
    // The view answers through this pointer during the notify call. It stays null if nothing fills
    // it in, and the window lookup then receives null.
    QWidget *widget = nullptr;
    mraNotfiyArg1<QWidget **> notify;
    notify.type = kNotifyViewWidget;
    notify.source = nullptr;
    notify.param = 0;
    notify.arg1 = &widget;
    view->notify(&notify, view.get());
    KxApplication *app = KxApplication::instance();
    return app ? app->findRelativeMainWindowX(widget) : nullptr;
}

// Answers true only for an open view whose document is a presentation with modification state 0.
// Other kinds of document and each failed step answer false.
bool isViewAllowModify(quintptr viewAddress)
{
    if (viewAddress == 0)
        return false;
    // Must use the same base as objectAddressText, or no view would match.
    const QString wanted = QString::number(viewAddress, 16);
    KComPtr<IKHostView> found;
    eachOpenView([&](IKDocument *, IKHostView *view) {
        if (objectAddressText(view) == wanted) {
            // Kept in an outer pointer because the one handed to the callback belongs to a local
            // of the walk.
            found = KComPtr<IKHostView>(view);
            return false;
        }
        return true;
    });
    KComPtr<IKDocument> document = documentOfView(found.get());
    if (!document)
        return false;
    KComPtr<IKPresentation> presentation;
    if (FAILED(document->QueryInterface(mra_iidof<IKPresentation>(), presentation.putVoid())) || !presentation)
        return false;
    int state = 0;
    const HRESULT hr = presentation->getModificationState(&state);
    return SUCCEEDED(hr) && state == 0;
}
