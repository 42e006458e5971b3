#pragma once
// Counters of the AI operations done on each document.
#include <QHash>
#include <QString>

struct IKDocument;

class KYexDocOperationInfo
{
public:
    KYexDocOperationInfo();
    virtual ~KYexDocOperationInfo();

    // Counts one operation of kind on the document; answers the new count.
    int addOperation(IKDocument *doc, const QString &kind);
    int operationCount(IKDocument *doc, const QString &kind) const;
    // Forgets the document's counters.
    void removeDocument(IKDocument *doc);

private:
    QHash<IKDocument *, QHash<QString, int>> m_counts;
};
