#pragma once
// The picture recommendation of the assistant panel ("ppt_picture"): four
// pictures of the template service in a graphic bubble of two columns, four
// picture kinds under "adjust".
#include "intentions/templates/recommend/krecommendintention.h"

class KRecPictureIntention : public KRecommendIntention
{
    Q_OBJECT
public:
    KRecPictureIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);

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
};
