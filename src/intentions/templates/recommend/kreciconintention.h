#pragma once
// The icon recommendation of the assistant panel ("ppt_icon"): six icons of
// the template service in a graphic bubble of three columns, five icon
// styles under "adjust".
#include "intentions/templates/recommend/krecommendintention.h"

class KRecIconIntention : public KRecommendIntention
{
    Q_OBJECT
public:
    KRecIconIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

    QString resourceKindName() override;
    QVariantMap requestParams() override;
    QVariantMap encryptParams() override;
    QPair<QString, QString> bubbleTitles() override;
    int pageSize() override;
    int columnCount() override;
    int graphicMode(const QString &styleAttrs) override;
    QString requestSourceName(const QString &styleLabel) override;
    QVariantMap libraryParams(const QVariantMap &event) override;
    QString firstCatName(const QString &bubbleId) override;
    QHash<QString, QString> eventFields(const QString &bubbleId) override;
};
