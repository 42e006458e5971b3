/*
 * Builds the progress text: 3 of 10 gives "3" and "10", while 11 of 10 gives an empty string.
 */
#include "usage/kslideprogressdetail.h"

#include <QJsonDocument>
#include <QJsonObject>

QString makeSlideProgressDetail(int done, int total)
{
    if (done > total)
        return QString();
    const QJsonObject detail{{QStringLiteral("generate_slide"), QString::number(done)},
                             {QStringLiteral("total_page"), QString::number(total)}};
    return QString::fromUtf8(QJsonDocument(detail).toJson());
}
