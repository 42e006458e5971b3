#include "panels/instructions/kyexinstructionhelper.h"

#include "support/config/kyexconfiggetters.h"
#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxrequestencrypt.h"
#include "transport/http/kxyexaigcnetwork.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/kaccountsdk.h"
#include "mralite/kcoreapplication.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaObject>
#include <QUrl>
#include <QUrlQuery>

KYexInstructionSearchRelay::KYexInstructionSearchRelay(QObject *receiver, const QString &slotName, QObject *parent)
    : QObject(parent), m_receiver(receiver), m_slot(slotName.toLatin1())
{
}

void KYexInstructionSearchRelay::drop()
{
    m_receiver = nullptr;
    deleteLater();
}

void KYexInstructionSearchRelay::onReply(QNetworkReply::NetworkError error, const QJsonObject &reply)
{
    if (m_receiver)
        QMetaObject::invokeMethod(m_receiver, m_slot.constData(), Qt::DirectConnection,
                                  Q_ARG(QNetworkReply::NetworkError, error), Q_ARG(QJsonObject, reply));
    deleteLater();
}

KYexInstructionHelper *KYexInstructionHelper::instance()
{
    static KYexInstructionHelper *helper = new KYexInstructionHelper;
    return helper;
}

KYexInstructionHelper::KYexInstructionHelper()
{
    qRegisterMetaType<InstructionData>("InstructionData");
    qRegisterMetaType<QList<InstructionData>>("QList<InstructionData>");
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setTimerType(Qt::CoarseTimer);
    m_searchTimer.setInterval(300);
    connect(&m_searchTimer, &QTimer::timeout, this, &KYexInstructionHelper::sendSearchRequest);
    loadPresetInstructionIds();
    if (isTextGenerateCollectionVisible()) {
        doRequestUpdateCollectInstruction();
        auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
        if (KAccountSDK *sdk = app ? app->getAccountSDK() : nullptr)
            connect(sdk, &KAccountSDK::currentAccountChanged, this,
                    &KYexInstructionHelper::doRequestUpdateCollectInstruction, Qt::DirectConnection);
    }
    doRequestInitPresetInstruction(m_presetIds);
}

namespace {
QJsonObject platformInfo()
{
    return QJsonObject{{QStringLiteral("product"), QStringLiteral("ZEP")},
                       {QStringLiteral("component"), QStringLiteral("yex")},
                       {QStringLiteral("client_type"), QStringLiteral("zep-pc")}};
}

// Request and reply bodies are written only while the log switch is on.
void logBody(const QString &who, const QString &caption, const QJsonObject &body)
{
    if (isBaseWriteLogOn())
        networkLogInfo(who, caption.arg(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Indented))));
}

// "code" of a reply: absent is 0; a text that is no whole number is a failure.
bool replyCodeIsZero(const QJsonObject &reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    if (code.isUndefined() || code.isNull())
        return true;
    if (code.isDouble())
        return code.toDouble() == 0.0;
    bool ok = false;
    const int value = code.toString().trimmed().toInt(&ok);
    return ok && value == 0;
}
} // namespace

void KYexInstructionHelper::loadPresetInstructionIds()
{
    const RemoteConfigValuePtr item = remoteConfigItem(54297, QStringLiteral("instruction_id"));
    if (!item) {
        m_presetIds = aiConfigModelIds();
        return;
    }
    for (const RemoteConfigValuePtr &element : item->elements) {
        if (element)
            m_presetIds.append(element->textValue);
    }
}

const QMap<QString, InstructionData> &KYexInstructionHelper::presetInstructions()
{
    if (m_preset.isEmpty() && !m_requestRunning) {
        if (m_presetIds.isEmpty())
            loadPresetInstructionIds();
        doRequestInitPresetInstruction(m_presetIds);
    }
    return m_preset;
}

void KYexInstructionHelper::doRequestInitPresetInstruction(const QVector<QString> &ids)
{
    if (ids.isEmpty())
        return;
    m_requestRunning = true;
    QJsonArray list;
    for (const QString &id : ids)
        list.append(id);
    const QJsonObject body{{QStringLiteral("instruction_ids"), list}, {QStringLiteral("platform_info"), platformInfo()}};
    logBody(QStringLiteral("KYexInstructionHelper::doRequestInitPresetInstruction"), QStringLiteral("request: %1"), body);
    KxYexAigcNetwork::instance()->signedPostEncrypted(aiServerBaseUrl() + QStringLiteral("/api/v2/instruction/details"),
                                                      QJsonDocument(body), this,
                                                      QStringLiteral("initPresetInstruction"));
}

void KYexInstructionHelper::initPresetInstruction(QNetworkReply::NetworkError error, const QJsonObject &reply)
{
    m_requestRunning = false;
    if (error != QNetworkReply::NoError || !replyCodeIsZero(reply) || !reply.contains(QStringLiteral("data")))
        return;
    const QJsonObject data = decryptJsonResponse(reply.value(QStringLiteral("data")).toString().toUtf8());
    logBody(QStringLiteral("KYexInstructionHelper::initPresetInstruction"), QStringLiteral("responseData: %1"), data);
    mergePresetInstructions(data.value(QStringLiteral("list")).toArray());
    emit sigInstructionRequestSuccess();
}

void KYexInstructionHelper::onUpdateCollectInstruction(QNetworkReply::NetworkError, const QJsonObject &reply)
{
    QList<InstructionData> list;
    if (reply.contains(QStringLiteral("data"))) {
        const QJsonObject data = decryptJsonResponse(reply.value(QStringLiteral("data")).toString().toUtf8());
        logBody(QStringLiteral("KYexInstructionHelper::onUpdateCollectInstruction"), QStringLiteral("responseData: %1"),
                data);
        const QJsonArray items = data.value(QStringLiteral("manager_list"))
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value(QStringLiteral("list"))
                                     .toArray();
        for (const QJsonValue &value : items) {
            InstructionData d = parseInstructionItem(value.toObject());
            d.managerType = QStringLiteral("collect");
            list.append(d);
        }
    }
    emit sigUpdateCollectInstruction(list);
}

void KYexInstructionHelper::searchInstruction(QObject *receiver, const QString &keyword, const QString &slotName)
{
    if (!receiver || keyword.isEmpty() || slotName.isEmpty())
        return;
    m_searchReceiver = receiver;
    m_pendingKeyword = keyword;
    m_searchSlot = slotName;
    m_searchTimer.start();
}

void KYexInstructionHelper::sendSearchRequest()
{
    if (!m_searchReceiver || m_pendingKeyword.isEmpty() || m_pendingKeyword == m_lastKeyword)
        return;
    m_lastKeyword = m_pendingKeyword;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_type"), QStringLiteral("zep-pc"));
    query.addQueryItem(QStringLiteral("component"), QStringLiteral("yex"));
    query.addQueryItem(QStringLiteral("keyword"), m_pendingKeyword);
    query.addQueryItem(QStringLiteral("product"), QStringLiteral("ZEP"));
    query.addQueryItem(QStringLiteral("top_k"), QStringLiteral("100"));
    QUrl url(aiServerBaseUrl() + QStringLiteral("/api/v2/instruction/search"));
    url.setQuery(query);
    // Only the newest search reaches its receiver.
    dropRelay();
    m_relay = new KYexInstructionSearchRelay(m_searchReceiver, m_searchSlot, this);
    KxYexAigcNetwork::instance()->signedGet(url.toString(QUrl::FullyEncoded), m_relay,
                                            QStringLiteral("onReply"));
}

void KYexInstructionHelper::cancelSearchInstruction(QObject *receiver)
{
    if (!receiver || receiver != m_searchReceiver)
        return;
    m_searchTimer.stop();
    m_searchReceiver = nullptr;
    m_pendingKeyword.clear();
    m_lastKeyword.clear();
    m_searchSlot.clear();
    dropRelay();
}

void KYexInstructionHelper::dropRelay()
{
    if (m_relay)
        m_relay->drop();
    m_relay = nullptr;
}

void KYexInstructionHelper::doRequestUpdateCollectInstruction()
{
    const QJsonObject body{{QStringLiteral("manager_type"), QStringLiteral("collect")},
                           {QStringLiteral("detail_info"), QJsonObject{{QStringLiteral("composition_info"), true}}},
                           {QStringLiteral("platform_info"), platformInfo()}};
    logBody(QStringLiteral("KYexInstructionHelper::doRequestUpdateCollectInstruction"), QStringLiteral("request: %1"),
            body);
    KxYexAigcNetwork::instance()->signedPostEncrypted(
        aiServerBaseUrl() + QStringLiteral("/api/v2/instruction/manager/list"), QJsonDocument(body), this,
        QStringLiteral("onUpdateCollectInstruction"));
}

const QMap<QString, InstructionData> &KYexInstructionHelper::mergePresetInstructions(const QJsonArray &instructions)
{
    for (const QJsonValue &value : instructions) {
        const InstructionData d = parseInstructionItem(value.toObject());
        m_preset.insert(d.instructionId, d);
    }
    return m_preset;
}

QJsonArray KYexInstructionHelper::parseInstructionContent(const QString &itemContent)
{
    QJsonArray out;
    QString label;
    const auto flushLabel = [&] {
        if (!label.isEmpty())
            out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("label")}, {QStringLiteral("text"), label}});
        label.clear();
    };
    const int n = itemContent.size();
    int i = 0;
    while (i < n) {
        if (itemContent.at(i) != QLatin1Char('[')) {
            label.append(itemContent.at(i++));
            continue;
        }
        flushLabel();
        const int j = i + 1;
        if (j >= n)
            break;
        if (itemContent.at(j) == QLatin1Char('(')) {
            const int close = itemContent.indexOf(QLatin1Char(')'), j);
            const int open = close < 0 ? -1 : itemContent.indexOf(QLatin1Char('{'), close + 1);
            const int end = open < 0 ? -1 : itemContent.indexOf(QLatin1Char('}'), open + 1);
            const int bracket = end < 0 ? -1 : itemContent.indexOf(QLatin1Char(']'), end + 1);
            if (bracket < 0)
                break;
            const QString mode = itemContent.mid(close + 1, open - close - 1);
            QJsonArray items;
            for (const QString &option : itemContent.mid(open + 1, end - open - 1).split(QLatin1Char(',')))
                items.append(QJsonObject{{QStringLiteral("item"), option}});
            out.append(QJsonObject{
                {QStringLiteral("type"),
                 mode == QStringLiteral("单选") ? QStringLiteral("select") : QStringLiteral("select_checkbox")},
                {QStringLiteral("placeholder"), itemContent.mid(j + 1, close - j - 1)},
                {QStringLiteral("items"), items},
                {QStringLiteral("selectedText"), QString()}});
            i = bracket + 1;
            continue;
        }
        const int bracket = itemContent.indexOf(QLatin1Char(']'), j);
        if (bracket < 0)
            break;
        const QString inner = itemContent.mid(j, bracket - j);
        if (itemContent.at(j) == QLatin1Char('!')) {
            out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("dynamic_selection")},
                                   {QStringLiteral("text"), inner.mid(1)}});
        } else {
            const int hash = inner.indexOf(QLatin1Char('#'));
            out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                   {QStringLiteral("placeholder"), hash < 0 ? inner : inner.left(hash)},
                                   {QStringLiteral("text"), hash < 0 ? QString() : inner.mid(hash + 1)}});
        }
        i = bracket + 1;
    }
    flushLabel();
    return out;
}

InstructionData KYexInstructionHelper::parseInstructionItem(const QJsonObject &item)
{
    InstructionData d;
    d.instructionId = item.value(QStringLiteral("instruction_id")).toString();
    const QJsonObject base = item.value(QStringLiteral("base_info")).toObject();
    d.name = base.value(QStringLiteral("name")).toString();
    d.categoryKey = base.value(QStringLiteral("category_key")).toString();
    // The composition stands beside "base_info"; older lists of the search
    // service nest it inside "base_info" and keep the code and "ext" beside.
    const bool nested = !item.contains(QStringLiteral("composition_info"));
    const QJsonObject composition =
        (nested ? base : item).value(QStringLiteral("composition_info")).toObject();
    const QJsonObject codeHolder = nested ? item : composition;
    const QJsonArray data = composition.value(QStringLiteral("data")).toArray();
    d.textData = data.toVariantList();
    d.functionCode = codeHolder.value(QStringLiteral("function_code")).toString();
    d.isPreset = codeHolder.value(QStringLiteral("ext")).toObject().value(QStringLiteral("isPreset")).toBool();
    if (!data.isEmpty())
        d.containSelectionContent = data.first()
                                        .toObject()
                                        .value(QStringLiteral("item_content"))
                                        .toString()
                                        .contains(QStringLiteral("[!选中内容]"));
    d.buttonType = item.value(QStringLiteral("ButtonType")).toInt(0);
    return d;
}
