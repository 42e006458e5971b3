#include "conversion/kmultiformat2pptcontroller.h"

#include "mralite/kpluginmanager.h"

KMultiFormat2PptController::KMultiFormat2PptController(QObject *owner, KYexAigcGeneratepptClient *)
    : QObject(owner)
{
}

void KMultiFormat2PptController::loadDoc2PptPlugin()
{
    KPluginManager *plugins = KPluginManager::getInstance();
    m_pluginLoaded = plugins && plugins->getPluginInstanceObject(QStringLiteral("kdoc2ppt"));
}

bool KMultiFormat2PptController::isAutoGenerate() const
{
    return m_isCmd && m_params.value(QStringLiteral("autoGenerate"), true).toBool();
}

void KMultiFormat2PptController::cmdTransform(const QVariantMap &params)
{
    m_isCmd = true;
    m_cmdTransformParams = params;
}

void KMultiFormat2PptController::downloadCloudFile(const QString &, const QString &)
{
}

void KMultiFormat2PptController::sendFinishReport(bool onlyIfPending)
{
    if (onlyIfPending && !m_finishReportPending)
        return;
    m_finishReportPending = false;
    ++m_finishReportsSent;
}

void KMultiFormat2PptController::clearGenerateState()
{
    m_finishReportPending = false;
    m_docText.clear();
}
