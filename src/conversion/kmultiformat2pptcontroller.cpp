#include "conversion/kmultiformat2pptcontroller.h"

#include "generation/kgeneratepptcontroller.h"
#include "panels/ikyexaiwebwidget.h"
#include "support/kyexnavimoutillite.h"
#include "support/kyexremoteconfig.h"

#include "mralite/kpluginmanager.h"
#include "vrx/khostconfig.h"

#include <QJsonDocument>
#include <QJsonObject>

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

namespace {
int onlineInt(const char *key, int defaultValue)
{
    const QVariant value = onlineParam(QStringLiteral("pc_yex_ai"), QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toInt() : defaultValue;
}

bool isGenerateTextVu()
{
    return vrx::KHostConfig::value(QStringLiteral("YEXAIGenerateText"), QStringLiteral("version")) == QLatin1String("vu");
}

// The character limit of an over-long document.
int characterLimit()
{
    if (isGenerateTextVu())
        return KMultiFormat2PptController::docCharacterLimit();
    return remoteInt(remoteConfigMapItem(44314, QStringLiteral("docCharacterCount")), 20000);
}
} // namespace

int KMultiFormat2PptController::docCharacterLimit()
{
    return onlineInt("docCharacterCount", 20000);
}

int KMultiFormat2PptController::docCharacterMinLimit()
{
    return onlineInt("docCharacterMinCount", 2000);
}

int KMultiFormat2PptController::docFullTextLimit()
{
    return remoteInt(remoteConfigMapItem(44314, QStringLiteral("docFullTextCount")), 2000);
}

bool KMultiFormat2PptController::showGenerateErrorDlg(int code)
{
    struct Dialog
    {
        QString title, text, confirm, cancel;
    };
    const QString choose = tr("Choose again");
    const QString cancel = tr("cancel");
    const QString exceeds = tr("Document exceeds word limit");
    const QString notLoaded = tr("Document cannot be loaded");
    const Dialog network{tr("Network error"), tr("Current network error, please check your network connection."),
                         tr("confirm"), QString()};
    const Dialog corrupt{notLoaded,
                         tr("The current document cannot be loaded due to data corruption or read-only. Please select "
                            "the document again."),
                         choose, cancel};
    const Dialog tooLong{exceeds,
                         tr("The current document exceeds %1 characters, please select a different document.")
                             .arg(characterLimit()),
                         choose, cancel};
    Dialog dialog;
    bool shown = true;
    switch (code) {
    case 0:
        dialog = {tr("Document content is missing"),
                  tr("The current document is empty or incomplete. Please select a different document."), choose,
                  cancel};
        break;
    case 1:
        dialog = {exceeds,
                  tr("The current document is not recognized as having a table of contents, and the document exceeds "
                     "%1 characters. Please select a different document.")
                      .arg(docFullTextLimit()),
                  choose, cancel};
        break;
    case 2:
        dialog = {tr("The document format is not supported"),
                  tr("The current document format is not supported, please select a document in either docx or doc "
                     "format."),
                  tr("confirm"), QString()};
        break;
    case 3:
    case 5:
        dialog = network;
        break;
    case 6:
    case 8:
    case 9:
        dialog = corrupt;
        break;
    case 7:
        dialog = tooLong;
        break;
    case 10:
        dialog = {notLoaded,
                  tr("The current document cannot be loaded due to data corruption. Please select the document again."),
                  choose, cancel};
        break;
    case 12:
        if (isGenerateTextVu())
            dialog = {tr("Character Limit Exceeded or Not Met"),
                      tr("The document fails to meet the minimum character limit of %1 characters. Choose another.")
                          .arg(docCharacterMinLimit()),
                      choose, cancel};
        else
            dialog = tooLong;
        break;
    default:
        shown = false;
        break;
    }
    const bool toast = code < 0 || code > 13 || code == 11;
    auto *generation = qobject_cast<KGeneratePptController *>(parent());
    bool accepted = false;
    if (shown) {
        QPointer<KMultiFormat2PptController> self(this);
        const int result = KYexnavimoUtilLite::createLiteContentDialog(generation ? generation->webWidget() : nullptr,
                                                                       dialog.title, dialog.text, dialog.confirm,
                                                                       dialog.cancel, dialog.cancel.isEmpty(), 0);
        // Only the dialogs offering another document count as accepted.
        accepted = result == 1 && !dialog.cancel.isEmpty();
        if (!self)
            return accepted;
        generation = qobject_cast<KGeneratePptController *>(parent());
    }
    const bool stopped = !generation || generation->isGenerationStopped();
    const QVariantMap message{{QStringLiteral("code"), code == 0 ? 402 : code},
                              {QStringLiteral("isAccepted"), accepted},
                              {QStringLiteral("isToast"), toast},
                              {QStringLiteral("staypage"), false},
                              {QStringLiteral("finish"), !(!stopped && toast && code != 50014)}};
    if (generation)
        emit generation->sendLLMOutLineMap(
            generation->docId(),
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(message)).toJson(QJsonDocument::Compact)));
    return accepted;
}
