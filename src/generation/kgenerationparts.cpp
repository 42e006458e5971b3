// The factories of the parts a generation box uses (filled by the folders
// that provide them when the library loads), the model-failure texts of the
// service, and the slide-resource addresses that services handed out.
#include "generation/ikcustomgeneratehandle.h"
#include "generation/ikfigma2ppt.h"
#include "generation/ikmultiformat2ppt.h"
#include "generation/ikpaper2ppt.h"

#include "models/common/kmodelsenvironment.h"
#include "transport/shared/kyexbaselog.h"
#include "transport/shared/kyexpageboundary.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {
IKMultiFormat2Ppt::Factory multiFormatFactory = nullptr;
IKPaper2Ppt::Factory paperFactory = nullptr;
IKCustomGenerateHandle::Factory customFactory = nullptr;
IKFigma2Ppt::Factory figmaFactory = nullptr;
} // namespace

IKMultiFormat2Ppt *IKMultiFormat2Ppt::create(QObject *parent, KYexAigcGeneratepptClient *client)
{
    return multiFormatFactory ? multiFormatFactory(parent, client) : nullptr;
}

void IKMultiFormat2Ppt::setFactory(Factory factory)
{
    multiFormatFactory = factory;
}

IKPaper2Ppt *IKPaper2Ppt::create(QObject *parent)
{
    return paperFactory ? paperFactory(parent) : nullptr;
}

void IKPaper2Ppt::setFactory(Factory factory)
{
    paperFactory = factory;
}

IKCustomGenerateHandle *IKCustomGenerateHandle::create(IKDocument *hostDocument,
                                                       std::shared_ptr<KTransactionController> transaction,
                                                       std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher,
                                                       QObject *parent)
{
    return customFactory ? customFactory(hostDocument, std::move(transaction), std::move(navimoDispatcher), parent)
                         : nullptr;
}

void IKCustomGenerateHandle::setFactory(Factory factory)
{
    customFactory = factory;
}

IKFigma2Ppt *IKFigma2Ppt::create(IKDocument *host, std::shared_ptr<KYexNavimoDispatcher> dispatcher,
                                 std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai,
                                 std::shared_ptr<KTransactionController> transaction, QObject *parent)
{
    return figmaFactory ? figmaFactory(host, std::move(dispatcher), std::move(ai), std::move(transaction), parent)
                        : nullptr;
}

void IKFigma2Ppt::setFactory(Factory factory)
{
    figmaFactory = factory;
}

bool IKMultiFormat2Ppt::isModelErrorText(const QString &text)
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

// --- signed resource addresses ------------------------------------------------

QString IKFigma2Ppt::buildSignedResourceUrl(const QString &url, const QString &fileName)
{
    return buildSignedResourceUrl(url, fileName, QDateTime::currentMSecsSinceEpoch() + 600000);
}

void IKFigma2Ppt::noteHandedOutResource(const QString &address)
{
    KYexPageBoundary::noteHandedOutResource(address);
}

QString IKFigma2Ppt::signHandedOutResource(const QString &url, const QString &fileName)
{
    // The folder is signed in the canonical form the boundary checked, never
    // in the text the page sent.
    const QString folder = KYexPageBoundary::signableResourceAddress(url);
    if (folder.isEmpty() || !KYexPageBoundary::isPlainFileName(fileName))
        return QString();
    return buildSignedResourceUrl(folder, fileName);
}

QString IKFigma2Ppt::buildSignedResourceUrl(const QString &url, const QString &fileName, qint64 expiryMs)
{
    const QString key = kmodels::pluginSetting(QLatin1String(resourceSigningKeySetting())).left(32);
    if (key.isEmpty()) {
        logError(QStringLiteral("KFigma2PPTHandle::buildSignedResourceUrl"),
                 QStringLiteral("the slide-resource signing key is not set"));
        return QString();
    }
    const QString t = QString::number(expiryMs);
    const int at = url.indexOf(QLatin1String("slide_res"));
    const QString path = at < 0 ? url : url.mid(at);
    const QString signedText = key + QLatin1Char('/') + path + QLatin1Char('/') + fileName + t;
    const QString k = QString::fromLatin1(QCryptographicHash::hash(signedText.toUtf8(), QCryptographicHash::Md5).toHex());
    QUrl address(url + QLatin1Char('/') + fileName, QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("t"), t);
    query.addQueryItem(QStringLiteral("k"), k);
    address.setQuery(query);
    return address.toString();
}
