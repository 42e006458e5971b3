#include "generation/kyexaigcgeneratepptclient.h"

#include "support/kyexremoteconfig.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString failureText()
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("code"), -1}, {QStringLiteral("finish"), true}})
                                 .toJson(QJsonDocument::Compact));
}
} // namespace

KYexAigcGeneratepptClient::KYexAigcGeneratepptClient(QObject *parent) : QObject(parent)
{
}

void KYexAigcGeneratepptClient::startUpload(const QString &, const QString &, const QByteArray &, bool)
{
    m_stopped = false;
    emit sigUploadFinished(false, failureText());
}

void KYexAigcGeneratepptClient::doTransform2OutlineFromPasteGenerateSse(const QVariantMap &)
{
    m_stopped = false;
    emit sigSendSseOutlineFromPaste(failureText());
}

void KYexAigcGeneratepptClient::stopAllRequest()
{
    m_stopped = true;
    m_requestId.clear();
}

bool KYexAigcGeneratepptClient::useServerDoc2Ppt()
{
    static const bool on = onlineParam(QStringLiteral("pc_yex_ai"), QStringLiteral("useServerDoc2Ppt")).toBool();
    return on;
}
