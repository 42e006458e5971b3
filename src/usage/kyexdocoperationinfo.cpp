#include "usage/kyexdocoperationinfo.h"

KYexDocOperationInfo::KYexDocOperationInfo() = default;
KYexDocOperationInfo::~KYexDocOperationInfo() = default;

int KYexDocOperationInfo::addOperation(IKDocument *doc, const QString &kind)
{
    return ++m_counts[doc][kind];
}

int KYexDocOperationInfo::operationCount(IKDocument *doc, const QString &kind) const
{
    return m_counts.value(doc).value(kind);
}

void KYexDocOperationInfo::removeDocument(IKDocument *doc)
{
    m_counts.remove(doc);
}
