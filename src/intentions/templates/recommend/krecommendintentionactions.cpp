// KRecommendIntention: the bubble events of a recommendation page (a picked
// resource, the "adjust", "change" and "more" buttons), the created-bubble
// notice, the stop and the template bridge's report about an applied resource.
#include "intentions/templates/recommend/krecommendintention.h"

#include "transport/shared/kyexidentifiers.h"
#include "usage/kyexnavimoinfocollect.h"

#include <QDateTime>
#include <QMetaObject>

#include <utility>

void KRecommendIntention::dispatchEvent(const QString &eventName, const QVariantMap &event,
                                        const KNavimoCallback &callback)
{
    if (m_requestPhase == 1)
        return;
    if (!m_bubbleEventCallback.isAlive())
        m_bubbleEventCallback = callback;
    switch (bubbleEventTypeFromName(eventName)) {
    case 3: onSwitchAction(event, callback); break;
    case 9: onNonDecisionEvent(event); break;
    default: break;
    }
}

void KRecommendIntention::onSwitchAction(const QVariantMap &event, const KNavimoCallback &callback)
{
    if (!m_fenroBridge)
        return;
    const QVariantMap meta = event.value(QStringLiteral("origin_meta_data")).toMap();
    if (meta.isEmpty())
        return;
    const QString kind = resourceKindName();
    KResourceApplyRequest request;
    KResourceApplyParams &a = request.applyParams;
    a.type = kind + QStringLiteral("s");
    a.resourceKey = kind;
    bool ok = false;
    a.id = meta.value(QStringLiteral("id")).toString().toInt(&ok, 10);
    if (!ok)
        a.id = 0;
    a.third_id = meta.value(QStringLiteral("third_id")).toString();
    a.origin = meta.value(QStringLiteral("origin")).toString();
    a.rmsp = clientId();
    a.client_type = QStringLiteral("ai_") + kind;
    a.channel = QStringLiteral("newest_%1_resourcebtn")
                    .arg(m_questionText.isEmpty() ? QStringLiteral("0") : QStringLiteral("zdsrch"));
    a.sub_channel = QStringLiteral("pc_fenro_ai") + kind;
    a.download_key = newUuidString();
    a.component = QStringLiteral("yex_ai_assistant");
    a.use_document_theme = meta.value(QStringLiteral("use_document_theme")).toBool();
    KResourceApplyCallback &c = request.cbParams;
    c.cbName = callback.method;
    c.msg_seq = event.value(QStringLiteral("msg_seq")).toString();
    c.bubble_id = event.value(QStringLiteral("bubble_id")).toString();
    c.image_id = event.value(QStringLiteral("image_id")).toString();

    const QVariantMap map = request.toVariantMap();
    // The bridge may report back through onTriggerBubbleCallback while it
    // runs; nothing below relies on state that the report changes.
    QMetaObject::invokeMethod(m_fenroBridge.data(), "applyFenroRes", Qt::DirectConnection,
                              Q_ARG(QObject *, this), Q_ARG(QVariantMap, map));

    auto text = [&meta](const char *key) { return meta.value(QLatin1String(key)).toString(); };
    KRecommendEventInfo info;
    info.module_name = QStringLiteral("resource_list");
    info.element_name = QStringLiteral("resource");
    info.element_type = QStringLiteral("resource");
    info.act = QStringLiteral("download");
    info.element_position = text("element_position");
    info.first_cat_name = text("first_cat_name");
    info.search_id = text("search_id");
    info.pre_klm = text("pre_klm");
    QHash<QString, QString> fields = eventFields(c.bubble_id);
    for (const char *key : {"resource_id", "resource_type", "resource_name", "policy", "resource_uuid"})
        fields.insert(QLatin1String(key), text(key));
    fields.insert(QStringLiteral("download_key"), a.download_key);
    reportUsageEvent(RecommendEventClick, info, fields);
}

void KRecommendIntention::onNonDecisionEvent(const QVariantMap &event)
{
    const QString actionKey = event.value(QStringLiteral("action_key")).toString();
    QString answer = actionKey;
    if (m_styleOptions.contains(actionKey)) {
        onAdjustAction(event);
        answer = QStringLiteral("adjust") + requestSourceName(m_currentStyleLabel);
    } else if (actionKey == QLatin1String("change")) {
        onChangeAction(event);
    } else if (actionKey == QLatin1String("more")) {
        onMoreAction(event);
    }
    if (!m_infoCollect)
        return;
    m_infoCollect->setExtraFields(
        {{QStringLiteral("request_source"),
          m_requestSources.value(event.value(QStringLiteral("bubble_id")).toString()).toString()},
         {QStringLiteral("answer_use"), answer}});
    m_infoCollect->reportResultUse(QString(), QString());
}

void KRecommendIntention::onBubbleCreated(const QVariantMap &event)
{
    const QString bubbleId = event.value(QStringLiteral("bubble_id")).toString();
    if (bubbleId.isEmpty())
        return;
    const QString key = event.value(QStringLiteral("create_bubble_key")).toString();
    if (m_pendingBubbles.contains(key)) {
        // The waiting reply was kept before it had a bubble: it takes the
        // new one, so a later re-post reaches that bubble.
        KNavimoReplyMsg reply = m_pendingBubbles.take(key);
        reply.setBubbleId(bubbleId);
        m_createdBubbles.insert(bubbleId, reply);
    }
    m_bubbleId = bubbleId;
    if (!m_pendingRequestSource.isEmpty()) {
        m_requestSources.insert(bubbleId, m_pendingRequestSource);
        m_pendingRequestSource.clear();
    }
    if (!m_awaitedBubbleKey.isEmpty() && key == m_awaitedBubbleKey) {
        m_awaitedBubbleKey.clear();
        const QList<knavimo::KNavimoIpcResult> held = std::exchange(m_answersAwaitingBubble, {});
        for (const knavimo::KNavimoIpcResult &result : held)
            onHandleResponseResult(QString(), result);
    }
}

void KRecommendIntention::onAdjustAction(const QVariantMap &event)
{
    m_currentStyleLabel = event.value(QStringLiteral("action_key")).toString();
    m_currentStyleAttrs = event.value(QStringLiteral("attrs")).toString();
    KNavimoRequestMsg request = buildRequest(event);

    KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
    reply.setNeedStopButton(true);
    const QString key = newBubbleKey();
    reply.setNeedCreateBubble(true, key);
    m_pendingBubbles.insert(key, reply);
    m_awaitedBubbleKey = key;
    m_answersAwaitingBubble.clear();
    sendGeneratingReply(reply);
    m_requestPhase = 1;

    m_pendingRequestSource = QStringLiteral("request") + requestSourceName(m_currentStyleLabel);
    setRequestFields(m_pendingRequestSource);
    sendRequest(request);
    m_adjusted = true;
    m_requestStartMs = QDateTime::currentMSecsSinceEpoch();
}

void KRecommendIntention::onChangeAction(const QVariantMap &event)
{
    if (!m_callbackReceiver || m_callbackMethod.isEmpty())
        return;
    const QString bubbleId = event.value(QStringLiteral("bubble_id")).toString();
    if (!m_createdBubbles.contains(bubbleId) || !m_resourcePools.contains(bubbleId))
        return;
    if (m_infoCollect)
        m_infoCollect->setExtraFields(
            {{QStringLiteral("request_source"), m_requestSources.value(bubbleId).toString()},
             {QStringLiteral("func_name"), QStringLiteral("change")}});
    KNavimoReplyMsg reply = m_createdBubbles.value(bubbleId);
    QVariantList pool = m_resourcePools.value(bubbleId).toList();
    QList<KRecommendResource> page;
    const bool taken = takeResources(bubbleId, pool, page);
    m_resourcePools.insert(bubbleId, pool);
    if (!taken) {
        if (m_infoCollect)
            m_infoCollect->reportFuncResult(QVariantMap(), 2);
        return;
    }
    if (m_infoCollect)
        m_infoCollect->reportFuncResult(QVariantMap(), 1);
    reply.setBubbleContent(pageBubble(page, graphicMode(event.value(QStringLiteral("attrs")).toString())));
    m_createdBubbles.insert(bubbleId, reply);
    reply.setEnableInput(true);
    unlock();
    postToHostCallback(reply.toVariantMap());
}

void KRecommendIntention::onMoreAction(const QVariantMap &event)
{
    if (!m_fenroBridge)
        return;
    const QVariantMap extra{
        {QStringLiteral("params"), libraryParams(event)},
        {QStringLiteral("routerName"),
         QStringLiteral("%1-%2").arg(resourceKindName(),
                                     m_questionText.isEmpty() ? QStringLiteral("list") : QStringLiteral("search"))}};
    const QVariantMap map{{QStringLiteral("entry"), QStringLiteral("ai_piclibrary")},
                          {QStringLiteral("action"), QStringLiteral("open-window")},
                          {QStringLiteral("extra"), extra}};
    QMetaObject::invokeMethod(m_fenroBridge.data(), "openPictureLibrary", Qt::DirectConnection,
                              Q_ARG(QVariantMap, map));
    reportFuncResult(event.value(QStringLiteral("bubble_id")).toString(), QStringLiteral("more"), 1);
}

void KRecommendIntention::requestDestroy(const QVariantMap &event)
{
    if (m_requestPhase == 1) {
        KNavimoReplyMsg reply(knavimo::KNavimoIpcResult(0, event), false);
        sendReply(reply, tr("stopped task."), ReplyStatusFinished, true);
    }
    if (m_callbackReceiver && !m_callbackMethod.isEmpty()) {
        for (auto it = m_createdBubbles.begin(); it != m_createdBubbles.end(); ++it) {
            KNavimoReplyMsg reply = it.value();
            reply.setNeedNonDecision(false);
            reply.setNeedCreateBubble(false, QString());
            // A reply kept from an adjust request still names its create-bubble key.
            QVariantMap map = reply.toVariantMap();
            QVariantMap bubble = map.value(QStringLiteral("reply_bubble")).toMap();
            bubble.remove(QStringLiteral("create_bubble_key"));
            map.insert(QStringLiteral("reply_bubble"), bubble);
            postToHostCallback(map);
        }
    }
    m_stopped = true;
    m_awaitedBubbleKey.clear();
    m_answersAwaitingBubble.clear();
    m_pendingBubbles.clear();
    m_createdBubbles.clear();
    m_styleOptions.clear();
    m_styleLabels.clear();
    m_resourcePools.clear();

    KRecommendEventInfo info;
    info.element_type = QStringLiteral("page");
    info.first_cat_name = firstCatName(m_bubbleId);
    info.search_id = searchId(m_bubbleId);
    const qint64 duration = QDateTime::currentMSecsSinceEpoch() - m_createdMs;
    reportUsageEvent(RecommendEventStay, info, {{QStringLiteral("duration"), QString::number(duration)}});
    // The stop ends the intention; a reply still out is dropped.
    emit sigRequestDestroy(intentionId());
}

void KRecommendIntention::reportStopFinish()
{
    reportFinish();
}

void KRecommendIntention::onTriggerBubbleCallback(QVariantMap callback)
{
    if (!m_bubbleEventCallback.isAlive())
        return;
    QMetaObject::invokeMethod(m_bubbleEventCallback.receiver.data(), m_bubbleEventCallback.method.toLatin1().constData(),
                              Qt::DirectConnection, Q_ARG(QVariantMap, callback));
    const int state = callback.value(QStringLiteral("cbState")).toInt();
    if (state < 1)
        return;
    int result = 0;
    if (state == 3)
        result = 1;
    else if (state == 1)
        result = 2;
    reportFuncResult(callback.value(QStringLiteral("bubble_id")).toString(), QStringLiteral("use"), result);
}
