/*
 * Keeps the preset and collected instructions, reads instruction JSON and runs the instruction
 * search. A search passes through a timer: searchInstruction stores receiver, keyword and slot,
 * sendSearchRequest sends the request when the timer fires, and a relay object carries the reply
 * to the receiver's slot. There is one set of search fields for all callers, so a new search takes
 * the place of the one before it.
 */
#include "panels/kyexinstructionhelper.h"

#include "transport/http/kxaiserverconfig.h"
#include "transport/http/kxyexaigcnetwork.h"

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
    // Deletion is deferred because the receiver may cancel from inside its slot, which runs within
    // this relay's onReply. The second deleteLater at the end of onReply does no harm in Qt.
    m_receiver = nullptr;
    deleteLater();
}

void KYexInstructionSearchRelay::onReply(QNetworkReply::NetworkError error, const QJsonObject &reply)
{
    // The receiver is held by a QPointer, so a reply that comes after its destruction ends here.
    if (m_receiver)
        QMetaObject::invokeMethod(m_receiver, m_slot.constData(), Qt::DirectConnection,
                                  Q_ARG(QNetworkReply::NetworkError, error), Q_ARG(QJsonObject, reply));
    deleteLater();
}

KYexInstructionHelper *KYexInstructionHelper::instance()
{
    // Created at the first call and not deleted; the search timer belongs to the thread that makes
    // this call.
    static KYexInstructionHelper *helper = new KYexInstructionHelper;
    return helper;
}

KYexInstructionHelper::KYexInstructionHelper()
{
    // Queued signal connections copy their arguments by registered type, so these types must be
    // known before such a connection delivers.
    qRegisterMetaType<InstructionData>("InstructionData");
    qRegisterMetaType<QList<InstructionData>>("QList<InstructionData>");
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setTimerType(Qt::CoarseTimer);
    m_searchTimer.setInterval(300);
    connect(&m_searchTimer, &QTimer::timeout, this, &KYexInstructionHelper::sendSearchRequest);
}

void KYexInstructionHelper::searchInstruction(QObject *receiver, const QString &keyword, const QString &slotName)
{
    if (!receiver || keyword.isEmpty() || slotName.isEmpty())
        return;
    m_searchReceiver = receiver;
    m_pendingKeyword = keyword;
    m_searchSlot = slotName;
    // start() on a running timer begins the wait again: with "a" at 0 ms and "ab" at 200 ms, one
    // request goes out at 500 ms, for "ab".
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
    // The fully encoded form carries a non-ASCII keyword as percent escapes.
    KxYexAigcNetwork::instance()->signedGet(url.toString(QUrl::FullyEncoded), m_relay,
                                            QStringLiteral("onReply"));
}

void KYexInstructionHelper::cancelSearchInstruction(QObject *receiver)
{
    // Only the receiver of the current search can cancel it; one whose search was replaced must
    // not stop its successor's.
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
    // The list is read when the event loop runs this call, so a list set in the meantime is the
    // one sent.
    QMetaObject::invokeMethod(
        this, [this] { emit sigUpdateCollectInstruction(m_collected); }, Qt::QueuedConnection);
}

const QMap<QString, InstructionData> &KYexInstructionHelper::mergePresetInstructions(const QJsonArray &instructions)
{
    for (const QJsonValue &value : instructions) {
        const InstructionData d = parseInstructionItem(value.toObject());
        m_preset.insert(d.instructionId, d);
    }
    return m_preset;
}

void KYexInstructionHelper::setCollectedInstructions(const QList<InstructionData> &list)
{
    m_collected = list;
}

QJsonArray KYexInstructionHelper::parseInstructionContent(const QString &itemContent)
{
    const QJsonDocument doc = QJsonDocument::fromJson(itemContent.toUtf8());
    // Only a JSON array counts as composition data. Other text, even a JSON object, becomes one
    // text element: abc gives [{"type":"text","text":"abc"}], and empty text gives an empty array.
    if (doc.isArray())
        return doc.array();
    QJsonArray out;
    if (!itemContent.isEmpty())
        out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), itemContent}});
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
    // The code and "ext" are read from the composition when it stands beside "base_info", and from
    // the item itself when it is nested.
    const QJsonObject codeHolder = nested ? item : composition;
    const QJsonArray data = composition.value(QStringLiteral("data")).toArray();
    d.textData = data.toVariantList();
    d.functionCode = codeHolder.value(QStringLiteral("function_code")).toString();
    d.isPreset = codeHolder.value(QStringLiteral("ext")).toObject().value(QStringLiteral("isPreset")).toBool();
    // Only the first element is searched for the placeholder.
    if (!data.isEmpty())
        d.containSelectionContent = data.first()
                                        .toObject()
                                        .value(QStringLiteral("item_content"))
                                        .toString()
                                        .contains(QStringLiteral("[!选中内容]"));
    // A missing button type reads as 0, not as the default of the structure.
    d.buttonType = item.value(QStringLiteral("ButtonType")).toInt(0);
    return d;
}
