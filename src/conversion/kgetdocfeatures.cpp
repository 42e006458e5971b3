/*
 * Packs a document path and its character limits into one request text, has a child process answer
 * it, and emits either the reply or an error code, so a receiver gets one outcome for each run.
 */
#include "conversion/kgetdocfeatures.h"

KGetDocFeatures::KGetDocFeatures(const QString &path, int maxChars, int fullTextCount)
{
    setRequest(path, {QString::number(maxChars), QString::number(fullTextCount)});
}

KGetDocFeatures::KGetDocFeatures(const QString &path, int minChars, int maxChars, int fullTextCount)
{
    setRequest(path, {QString::number(minChars), QString::number(maxChars), QString::number(fullTextCount)});
}

void KGetDocFeatures::setRequest(const QString &path, const QStringList &numbers)
{
    m_pathRefused = path.contains(QLatin1String("||*||")) || path.contains(QLatin1String("||||"));
    // Both constructors end here: limits 2000, 20000 and 5000 give
    // "path||*||2000||*||20000||*||5000".
    m_request = (QStringList{path} + numbers).join(QStringLiteral("||*||"));
    connect(this, &KGetDocFeatures::disconnectPipe, &m_host, &KYexDoc2PptPipHost::onDisconnet);
}

void KGetDocFeatures::run()
{
    if (m_pathRefused) {
        emit sigSendOpenDocFailedMessage(4);
        return;
    }
    KYexDoc2PptPipHostCore *core = m_host.newCore();
    if (FAILED(core->requestFeatures(m_request)))
        emit sigSendOpenDocFailedMessage(core->errorCode());
    else
        emit getDocFeaturesFinish(core->reply());
}
