#pragma once
// Counts the slides of a presentation that the AI features made (by the tags
// they leave on slides and shapes) and reports them with the presentation's
// generation parameters as "yex_save" whenever the host says it was saved.
// Registered as notify filter with the document collection and every open
// presentation.
#include "mra/mradocument.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QVariantMap>

struct IKPresentation;

class KYexDocOperationInfo : public IKCoreNotifyFilter
{
public:
    KYexDocOperationInfo();
    ~KYexDocOperationInfo() override;
    KYexDocOperationInfo(const KYexDocOperationInfo &) = delete;
    KYexDocOperationInfo &operator=(const KYexDocOperationInfo &) = delete;

    // Always 1.
    int OnFilterNotify(mraNotify *notify) override;

    // The generation parameters of a tracked presentation (replacing earlier
    // ones); ignored for null or untracked presentations.
    void setDocParams(IKPresentation *presentation, const QVariantMap &params);
    bool isTracked(IKPresentation *presentation) const { return docParams.contains(presentation); }

    // The event fields of the presentation's AI-made slides; empty when none.
    static QHash<QString, QString> scanDocument(IKPresentation *presentation, const QVariantMap &params);

private:
    void attachDocuments();
    void detachDocuments();
    void track(IKCoreObject *document);
    void untrack(IKCoreObject *document);
    void sendDocEvent(int kind, IKPresentation *presentation, QHash<QString, QString> fields);
    static QString docEventName(int kind);
    static QString docAiTypeText(int bits);
    static QString docPageNumText(int total, const int counts[4]);

    // Keys are compared as pointers and hold no reference.
    QMap<IKPresentation *, QVariantMap> docParams;
};
