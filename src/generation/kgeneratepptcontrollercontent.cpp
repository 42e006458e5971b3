// The content stage of a run: what follows a finished outline.
#include "generation/kgeneratepptcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void KGeneratePptController::generateContentFromOutline(const QString &)
{
    // No content is requested for the pages yet: the outline stage ends here.
    processGenerationFinish();
}

QString KGeneratePptController::extractMessageContent(const QString &data)
{
    const QJsonObject body = QJsonDocument::fromJson(data.toUtf8()).object();
    const QJsonValue msgBody = body.value(QStringLiteral("msg_body"));
    const QJsonValue messages = msgBody.toObject().value(QStringLiteral("messages"));
    if (!msgBody.isObject() || !messages.isArray())
        return QString();
    const QJsonArray list = messages.toArray();
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).isObject())
            return list.at(i).toObject().value(QStringLiteral("content")).toString();
    }
    return QString();
}
