#pragma once
// The documents the AI dock has talked about: one record for each (holding a
// reference to the document) and the host registrations that bring their
// notifications and presentation events to the dock handler.
#include "mra/kcomptr.h"
#include "mra/kcorenotifyfilterbase.h"
#include "yexcore/kyexdockapi.h"

#include <QList>
#include <QString>

// What the dock has done with one document and what was last pushed for it.
struct DockDocumentRecord
{
    bool cloudIdSent = false;
    quint32 operations = 0;
    IKDocument *document = nullptr; // holds one reference
    qint32 lastSelectionLength = 0;
    QString lastSelectionText;
};

// The first window of the document's presentation; null without one.
KComPtr<IKDocumentWindow> firstWindowOf(IKDocument *document);

class KDockDocumentTracker
{
public:
    // filter gets the notifications of each attached document and its window,
    // sink the document's presentation events.
    KDockDocumentTracker(KCoreNotifyFilterBase &filter, IPresentationEvent *sink);
    ~KDockDocumentTracker();
    KDockDocumentTracker(const KDockDocumentTracker &) = delete;
    KDockDocumentTracker &operator=(const KDockDocumentTracker &) = delete;

    // Makes the document's record and registers for its events; false when
    // it has one already (or for null).
    bool attachDocument(IKDocument *document);
    DockDocumentRecord *recordOf(IKDocument *document) const;
    // Unregisters the record's document, releases it and deletes the record.
    void detachDocument(DockDocumentRecord *record);
    void detachAll();
    // Lets go of the window last attached.
    void releaseWindowObject();
    const QList<DockDocumentRecord *> &documents() const { return m_documents; }

private:
    void attachSinks(IKDocument *document, bool attach);

    KCoreNotifyFilterBase &m_filter;
    IPresentationEvent *m_sink = nullptr;
    QList<DockDocumentRecord *> m_documents;
    IUnknown *m_documentWindowObject = nullptr; // counted
};
