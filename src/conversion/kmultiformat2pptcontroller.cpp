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

bool KMultiFormat2PptController::isUnchangedMode() const
{
    return (m_fileType == 2 || m_fileType == 3) && m_docHandlingMode == QLatin1String("unchanged");
}

void KMultiFormat2PptController::clearGenerateState()
{
    m_finishReportPending = false;
    m_docText.clear();
}

bool KMultiFormat2PptController::isModelErrorText(const QString &text)
{
    static const QStringList markers{
        QStringLiteral("模型参数有误"),   QStringLiteral("输入或输出Prompt过长"), QStringLiteral("外部接口网络超时"),
        QStringLiteral("模型服务内部错误"), QStringLiteral("模型未知错误"),       QStringLiteral("20401"),
        QStringLiteral("20402"),          QStringLiteral("20201"),              QStringLiteral("20202"),
        QStringLiteral("20203"),          QStringLiteral("请求参数错误"),       QStringLiteral("请求文本超长"),
        QStringLiteral("调用模型超时或报错"), QStringLiteral("模型推理结果错误"),   QStringLiteral("模型推理结果非中文")};
    for (const QString &marker : markers) {
        if (text.contains(marker))
            return true;
    }
    return false;
}
