#pragma once
// The current-file information of an open document or view, filled from the
// host's object model; the open document of a sub-window number and the main
// window that shows it; whether a view's document may be modified.
//
// A document or view that cannot be resolved gives the default record with
// "is_allow_modify" false: what cannot be found is not offered for changes.
#include "core/context/kcurrentfileinfo.h"

#include "mra/kcomptr.h"

#include <QString>

struct IKDocument;
struct IKHostView;
class KxMainWindow;

// The active view of a document; null when it shows none.
KComPtr<IKHostView> activeViewOfDocument(IKDocument *document);
// The record of a document that cannot be resolved.
KCurrentFileInfo unresolvedFileInfo();
// The record of the document's active view. When the application has a
// navimo manager for the component, it answers "is_allow_modify",
// "mxq_version" and "is_doc_encrypted".
KCurrentFileInfo makeCurrentFileInfo(IKDocument *document, const QString &component);
// The record of a view, with the sub-window number of the (last) open
// document that lists it.
KCurrentFileInfo makeCurrentFileInfoForView(IKHostView *view, const QString &component);
// True when the document's cloud file id reads as a non-zero unsigned number.
bool isCloudDocument(IKDocument *document);
// The first open document whose sub-window number is id (decimal; text that
// is no number looks for 0); null when none.
KComPtr<IKDocument> findDocumentById(const QString &id);
// The main window that shows the active view of the document of
// info.subwindow_id; null when there is none.
KxMainWindow *findMainWindowOfFileInfo(const KCurrentFileInfo &info);
// True when the open view at that address shows a document whose
// presentation says it may be modified; false for 0 and for unknown views.
bool isViewAllowModify(quintptr viewAddress);
// A host object's address as lower-case hexadecimal text without prefix.
QString objectAddressText(const void *object);
