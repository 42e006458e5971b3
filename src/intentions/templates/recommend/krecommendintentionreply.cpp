// KRecommendIntention: the service's reply to a recommendation request, and
// one page of resources taken from the returned list.
#include "intentions/templates/recommend/krecommendintention.h"

#include "mralite/jsonhelper.h"
#include "transport/shared/kyexbaselog.h"
#include "usage/kyexnavimoinfocollect.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {
struct PreparedDisplay
{
    KRecommendEventInfo info;
    QHash<QString, QString> fields;
};
} // namespace

void KRecommendIntention::onHandleResponseResult(QString, knavimo::KNavimoIpcResult result)
{
    // A reply that arrives after the stop is dropped whole: it stores no
    // bubble data that a later action could show.
    if (m_stopped)
        return;
    if (!m_awaitedBubbleKey.isEmpty()) {
        m_answersAwaitingBubble.append(result);
        return;
    }
    const QString bubbleId = m_bubbleId;
    const QHash<QString, QString> sourceFields{
        {QStringLiteral("request_source"), m_requestSources.value(bubbleId).toString()}};
    if (m_infoCollect)
        m_infoCollect->setExtraFields(sourceFields);
    reportRequestResult(result);

    KNavimoReplyMsg reply(result, false);
    reply.setBubbleId(bubbleId);
    const KNavimoReplyMsg kept = reply;

    bool success = false;
    const int status = reply.replyStatus();
    if (status == ReplyStatusLoading || status == ReplyStatusProcess)
        return;
    if (status == ReplyStatusError) {
        sendReply(reply, tr("server error, please retry"), ReplyStatusError, true);
    } else {
        const QString dataText = result.resultMap.value(QStringLiteral("data")).toString();
        // The reply data holds what the user asked for: logged only under the log switch.
        if (isBaseWriteLogOn())
            logInfo(QStringLiteral("KRecommendIntention::onHandleResponseResult"), dataText);
        const QJsonObject data = JsonHelper::convertStringToQJson(dataText);
        const QJsonValue failed = data.value(QStringLiteral("msg_failed"));
        QVariantList pool = data.value(QStringLiteral("msg_body"))
                                .toObject()
                                .value(QStringLiteral("resources"))
                                .toArray()
                                .toVariantList();
        if (!failed.isBool() || failed.toBool()) {
            sendReply(reply, tr("network error, please retry"), ReplyStatusError, true);
        } else if (pool.size() < pageSize()) {
            const QString text = m_adjusted ? tr("not found relative %1, please adjust").arg(resourceKindName())
                                            : tr("not found relative %1, please retype").arg(resourceKindName());
            sendReply(reply, text, ReplyStatusError, true);
        } else {
            if (!m_currentStyleLabel.isEmpty()) {
                m_styleLabels.insert(bubbleId, m_currentStyleLabel);
                m_currentStyleLabel.clear();
            }
            QList<KRecommendResource> page;
            if (!takeResources(bubbleId, pool, page)) {
                sendReply(reply, tr("server error, please retry"), ReplyStatusError, true);
            } else {
                reply.setBubbleContent(pageBubble(page, graphicMode(m_currentStyleAttrs)));
                QList<KCustomButtonNode> buttons;
                buildCustomButtons(m_styleOptions, buttons);
                reply.setNeedNonDecision(true);
                KNonDecisionPanel panel;
                panel.customButtons = buttons;
                panel.alwaysInBottom = false;
                reply.setNonDecisionPanel(panel);
                reply.setEnableFeedback(true);
                sendReply(reply, QString(), ReplyStatusFinished, true);
                success = true;
            }
            m_resourcePools.insert(bubbleId, pool);
            if (success) {
                KRecommendEventInfo info;
                info.module_name = QStringLiteral("resource_list");
                info.element_type = QStringLiteral("module");
                info.first_cat_name = firstCatName(bubbleId);
                info.search_id = searchId(bubbleId);
                QHash<QString, QString> fields = eventFields(bubbleId);
                const QVariantMap first = pool.value(0).toMap();
                fields.insert(QStringLiteral("policy"), first.value(QStringLiteral("basic_info"))
                                                            .toMap()
                                                            .value(QStringLiteral("metadata"))
                                                            .toMap()
                                                            .value(QStringLiteral("policy"))
                                                            .toString());
                fields.insert(QStringLiteral("resource_count"), QString::number(pool.size()));
                reportUsageEvent(RecommendEventDisplay, info, fields);
            }
        }
    }

    // Closing steps: the stored reply holds the service's data and the bubble
    // id, not the page shown.
    m_createdBubbles.insert(bubbleId, kept);
    m_requestPhase = 2;
    KRecommendEventInfo page;
    page.element_type = QStringLiteral("page");
    page.first_cat_name = firstCatName(bubbleId);
    page.search_id = searchId(bubbleId);
    reportUsageEvent(RecommendEventDisplay, page, {});
    const qint64 duration = QDateTime::currentMSecsSinceEpoch() - m_requestStartMs;
    reportUsageEvent(RecommendEventLoad, page, {{QStringLiteral("duration"), QString::number(duration)}});
    m_requestStartMs = 0;
    if (m_adjusted && m_infoCollect) {
        QHash<QString, QString> fields = sourceFields;
        fields.insert(QStringLiteral("func_name"), QStringLiteral("adjust"));
        m_infoCollect->setExtraFields(fields);
        m_infoCollect->reportFuncResult(QVariantMap(), success ? 1 : 2);
    }
}

bool KRecommendIntention::takeResources(const QString &bubbleId, QVariantList &pool, QList<KRecommendResource> &out)
{
    const int n = pageSize();
    if (pool.isEmpty() || pool.size() < n)
        return false;
    out.clear();
    const int m = columnCount();
    int count = 0;
    QList<PreparedDisplay> displays;
    while (count < n) {
        const QVariant item = pool.takeFirst();
        pool.append(item);
        const QVariantMap basic = item.toMap().value(QStringLiteral("basic_info")).toMap();
        const QVariantMap metadata = basic.value(QStringLiteral("metadata")).toMap();
        const QString id = metadata.value(QStringLiteral("id")).toString();
        const QString thirdId = metadata.value(QStringLiteral("third_id")).toString();
        const QString key = id + thirdId + metadata.value(QStringLiteral("origin")).toString();
        const QString src = basic.value(QStringLiteral("image_uri")).toString();
        if (key.isEmpty() || src.isEmpty())
            break;
        ++count;
        const QString position = QStringLiteral("%1,%2").arg(count > m ? count - m : count).arg(count > m ? 2 : 1);
        const QString resourceName = basic.value(QStringLiteral("image_name")).toString();
        const QString policy = metadata.value(QStringLiteral("policy")).toString();
        const QString uuid = resourceUuid(key);
        const QString catName = firstCatName(bubbleId);
        const QString search = searchId(bubbleId);
        const QString resourceId = (id.isEmpty() || id == QLatin1String("0")) ? thirdId : id;
        const QString resourceType = resourceKindName();

        KRecommendEventInfo info;
        info.module_name = QStringLiteral("resource_list");
        info.element_name = QStringLiteral("resource");
        info.element_type = QStringLiteral("resource");
        info.element_position = position;
        info.first_cat_name = catName;
        info.search_id = search;
        const QString preKlm = klmText(info);

        QVariantMap meta = metadata;
        meta.insert(QStringLiteral("element_position"), position);
        meta.insert(QStringLiteral("resource_name"), resourceName);
        meta.insert(QStringLiteral("policy"), policy);
        meta.insert(QStringLiteral("resource_uuid"), uuid);
        meta.insert(QStringLiteral("first_cat_name"), catName);
        meta.insert(QStringLiteral("search_id"), search);
        meta.insert(QStringLiteral("resource_id"), resourceId);
        meta.insert(QStringLiteral("resource_type"), resourceType);
        meta.insert(QStringLiteral("pre_klm"), preKlm);
        out.append(KRecommendResource{key, src, meta});

        PreparedDisplay display{info, eventFields(bubbleId)};
        display.fields.insert(QStringLiteral("resource_id"), resourceId);
        display.fields.insert(QStringLiteral("resource_type"), resourceType);
        display.fields.insert(QStringLiteral("resource_name"), resourceName);
        display.fields.insert(QStringLiteral("policy"), policy);
        display.fields.insert(QStringLiteral("resource_uuid"), uuid);
        displays.append(display);
    }
    if (displays.size() == n) {
        for (const PreparedDisplay &display : qAsConst(displays))
            reportUsageEvent(RecommendEventDisplay, display.info, display.fields);
    }
    return out.size() == n;
}

KBubbleContent KRecommendIntention::pageBubble(const QList<KRecommendResource> &page, int mode)
{
    KBubbleContent content;
    content.kind = BubbleTemplateGraphic;
    const QPair<QString, QString> titles = bubbleTitles();
    content.graphic.title = titles.first;
    content.graphic.content = titles.second;
    for (const KRecommendResource &resource : page)
        content.graphic.images.append(KGraphicImage{resource.id, resource.src, resource.metaData});
    content.graphic.column = columnCount();
    content.graphic.mode = mode;
    return content;
}

bool KRecommendIntention::buildCustomButtons(const QVariantMap &styles, QList<KCustomButtonNode> &out)
{
    if (styles.isEmpty())
        return false;
    auto node = [](const QString &text, const QString &actionKey, const QString &attrs) {
        KCustomButtonNode button;
        button.keepPanel = false;
        button.text = text;
        button.actionKey = actionKey;
        button.attrs = attrs;
        button.side = QStringLiteral("left");
        button.styleType = QStringLiteral("button");
        return button;
    };
    KCustomButtonNode adjust = node(tr("adjust"), QString(), QString());
    for (auto it = styles.constBegin(); it != styles.constEnd(); ++it)
        adjust.childNodes.append(node(it.key(), it.key(), it.value().toString()));
    out.append(adjust);
    out.append(node(tr("change"), QStringLiteral("change"), m_currentStyleAttrs));
    out.append(node(tr("more"), QStringLiteral("more"), m_currentStyleAttrs));
    return true;
}
