#pragma once
// The request body of the picture adapter ("/download/v2/adapter/picture/1")
// asking the address of one library picture.
#include <QJsonObject>
#include <QString>

struct KYexPictureAdapterSource
{
    QString channel;
    QString subChannel;
    QString clientType;
    QString component;
};

// The body for the picture of the third-party id, with the caller's download
// key, its source fields and the client's identifiers.
QJsonObject pictureAdapterBody(const QString &thirdId, const QString &downloadKey,
                               const KYexPictureAdapterSource &source);
