#pragma once
// The process-wide handle of the generation page's JS API. For now it keeps
// whether the page has asked for the current document id ("getCurDocumentId");
// the AI web panel clears that when it goes.
#include <QObject>

class KjYexGenPptHandle : public QObject
{
    Q_OBJECT
public:
    bool hasAskedDocumentId() const { return m_askedDocumentId; }
    // The page method "getCurDocumentId" sets it.
    void setAskedDocumentId(bool asked) { m_askedDocumentId = asked; }

private:
    friend KjYexGenPptHandle *genPptHandleInstance();
    KjYexGenPptHandle() = default;
    bool m_askedDocumentId = false;
};

// Created on first use; never null.
KjYexGenPptHandle *genPptHandleInstance();
