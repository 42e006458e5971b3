#include "transport/shared/kyexfeedback.h"

#include "transport/shared/hostuserinforecord.h"

#include "mralite/kcoreapplication.h"
#include "mralite/kdomainmgr.h"
#include "mralite/khostbrowser.h"
#include "mralite/kmxqinfocdetail.h"
#include "mralite/kxapplication.h"
#include "vrx/kclientinfo.h"
#include "vrx/khostconfig.h"
#include "vrx/kprocess.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

namespace {
enum CommandId {
    GeneratePpt = 1000201,
    TextToPicture = 1000203,
    GenerateNote = 1000204,
    GenerateText = 1000239,
    GenerateSlide = 1000240,
    SelectContentBox = 1000245,
};

bool opensInHostBrowser(int commandId)
{
    return commandId == GeneratePpt || commandId == GenerateText || commandId == GenerateSlide
        || commandId == SelectContentBox;
}

// Values are percent-encoded in full, so that "&", "#", "+" or blanks in a
// value cannot change the address.
void addItem(QUrlQuery &query, const QString &key, const QString &value)
{
    query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                       QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

QString withQuery(const QString &base, const QList<QPair<QString, QString>> &items)
{
    QUrl url(base);
    QUrlQuery query(url);
    for (const auto &item : items)
        addItem(query, item.first, item.second);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QList<QPair<QString, QString>> feedbackItems(const QVariantMap &extra, int commandId)
{
    QList<QPair<QString, QString>> items{
        {"version", vrx::info::version()},
        {"distsrc", KMXqInfoCDetail::getMC()},
        {"lang", vrx::i18n::language(1, true)},
        {"show_device", "pc"},
        {"from", "aigc_ppt"},
        {"device_id", KMXqInfoCDetail::getUuid()},
        {"custom_param", QStringLiteral("guid:") + KMXqInfoCDetail::getGuid()},
        {"is_web", "1"},
    };
    if (!extra.contains(QStringLiteral("opt_category"))) {
        if (commandId == GeneratePpt)
            items.append(qMakePair(QStringLiteral("opt_category"), QStringLiteral("7")));
        else if (commandId == GenerateText)
            items.append(qMakePair(QStringLiteral("opt_category"), QStringLiteral("5")));
    }
    hostUserInfoRecord user;
    if (user.fillFromHost() && !user.userId.isEmpty())
        items.append(qMakePair(QStringLiteral("user_id"), user.userId));
    return items;
}
} // namespace

QString featureName(int commandId)
{
    switch (commandId) {
    case GeneratePpt:
        return QCoreApplication::translate("QObject", "Generate Ppt");
    case TextToPicture:
        return QCoreApplication::translate("QObject", "Text To Picture");
    case GenerateNote:
        return QCoreApplication::translate("QObject", "Generate Note");
    case GenerateText:
        return QCoreApplication::translate("QObject", "YEXAI-Generate Text");
    case GenerateSlide:
        return QCoreApplication::translate("QObject", "Generate Slide");
    case SelectContentBox:
        return QCoreApplication::translate("QObject", "SelectContentBox");
    default:
        return QString();
    }
}

QString buildFeedbackWebUrl(const QVariantMap &extra, int commandId)
{
    return withQuery(vrx::KHostConfig::value(QStringLiteral("FeedBack"), QStringLiteral("FeedBackWebUrl")),
                     feedbackItems(extra, commandId));
}

void openFeedback(int commandId, const QVariantMap &extra)
{
    QString address;
    if (vrx::KHostConfig::supports(QStringLiteral("FeedbackDlgMgr"))) {
        QList<QPair<QString, QString>> items = feedbackItems(extra, commandId);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            items.append(qMakePair(it.key(), it.value().toString()));
        address = withQuery(vrx::KHostConfig::value(QStringLiteral("FeedBack"), QStringLiteral("FeedBackWebUrl")),
                            items);
    } else {
        auto *core = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
        KDomainMgr *domains = core ? core->getDomainMgr() : nullptr;
        const QString base = domains ? domains->getDomainUrl(QStringLiteral("get")) : QString();
        address = withQuery(base + QStringLiteral("/feedback/pc"),
                            {{"product_id", QString::number(commandId)},
                             {"product_name", featureName(commandId)},
                             {"app_type", "client"},
                             {"app_name", vrx::appName()},
                             {"app_version", KMXqInfoCDetail::getVersion()},
                             {"app_dist", KMXqInfoCDetail::getMC()},
                             {"app_guid", KMXqInfoCDetail::getGuid()},
                             {"app_hdid", KMXqInfoCDetail::getHdid()},
                             {"tofeedback", "true"}});
    }
    if (!KProcess::checkUrl(address))
        return;
    if (opensInHostBrowser(commandId)) {
        KxApplication *app = KxApplication::instance();
        KHostBrowser *browser = app ? app->hostBrowser() : nullptr;
        if (browser && browser->openUrl(address) >= 0)
            return;
    }
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
