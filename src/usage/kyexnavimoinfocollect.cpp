/*
 * Turns assistant activity into flat string-to-string usage events. A report method gathers its
 * own fields, merges the pending extra fields and ends in send(), which stamps the common fields
 * and posts the event. Inherited state such as functionCode, requestId, requestContent and
 * templates must be filled in before a report runs, because the methods read it as it stands.
 * Static initialization also registers createInfoCollect() as the factory for collectors.
 */
#include "usage/kyexnavimoinfocollect.h"

#include "core/records/knavimoreplymsg.h"
#include "core/records/knavimorequestmsg.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/text/kyextextutils.h"
#include "usage/kusageeventfields.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <new>

namespace navimo_info_collect {

namespace {
// Doubles as the last fallback for a function code and as the value reportCreateRequest compares
// with to tell plain language input from a preset.
const QString kNatureLanguage = QStringLiteral("nature_language");

// Calls nest to form a priority chain: orDefault(orDefault(a, b), c) yields the first non-empty of
// a, b and c, or c when all are empty.
QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// The names are keyed to the Event enum of the class, so a new enumerator needs a case here;
// without one its event is posted under an empty name.
QString eventName(int event)
{
    switch (event) {
    case KYexNavimoInfoCollect::CreateRequest: return QStringLiteral("ai_createrequest");
    case KYexNavimoInfoCollect::RequestResult: return QStringLiteral("ai_requestresult");
    case KYexNavimoInfoCollect::ResultUse: return QStringLiteral("ai_resultuse");
    case KYexNavimoInfoCollect::FinishRequest: return QStringLiteral("ai_finishrequest");
    case KYexNavimoInfoCollect::FuncResult: return QStringLiteral("ai_funcresult");
    case KYexNavimoInfoCollect::Intercept: return QStringLiteral("ai_intercept");
    default: return QString();
    }
}

// (i + 1) modulo 4, a remainder of 0 reported as 4.
QString templateOrder(int index)
{
    const int order = (index + 1) % 4;
    return QString::number(order == 0 ? 4 : order);
}

// Going through QVariant lets the number 3 and the text "3" both match; a missing or non-numeric
// value converts to 0 and gives false.
bool isPaymentTypeThree(const QJsonValue &value)
{
    return value.toVariant().toDouble() == 3.0;
}

// Bit 0x100000 means that no use flags apply, so neither field is written. Otherwise bit 0 drives
// change_use and bit 1 adjustment_use: flags 1 gives "yes" and "no", flags 3 gives "yes" twice.
void addUseFlags(QJsonObject &detail, int flags)
{
    if (flags & 0x100000)
        return;
    detail.insert(QStringLiteral("change_use"), (flags & 1) ? QStringLiteral("yes") : QStringLiteral("no"));
    detail.insert(QStringLiteral("adjustment_use"), (flags & 2) ? QStringLiteral("yes") : QStringLiteral("no"));
}
} // namespace

QString KYexNavimoInfoCollect::mappedActionKey(const QString &actionKey)
{
    if (actionKey.isEmpty())
        return QString();
    if (actionKey == QLatin1String("switch") || actionKey == QLatin1String("retry")
        || actionKey == QLatin1String("change") || actionKey == QLatin1String("abort"))
        return actionKey;
    if (actionKey == QLatin1String("positive") || actionKey == QLatin1String("use"))
        return QStringLiteral("use");
    if (actionKey == QLatin1String("negative") || actionKey == QLatin1String("abandon"))
        return QStringLiteral("abandon");
    if (actionKey == QLatin1String("changeImages"))
        return QStringLiteral("change");
    // Any other non-empty key counts as an adjustment, so a new panel action is reported as
    // "adjust" until it gets its own branch above.
    return QStringLiteral("adjust");
}

QString KYexNavimoInfoCollect::contentDetail(const QVariantMap &event, int flags) const
{
    if (event.isEmpty())
        return QString();
    const int kind = event.value(QStringLiteral("function_code")).toInt();
    bool ok = false;
    const int index = event.value(QStringLiteral("infocollect_lastSuccessId")).toInt(&ok);
    // A missing or non-numeric id leaves ok false, which keeps it apart from a genuine index 0.
    if (!ok || index < 0)
        return QString();
    QJsonObject detail;
    // Kind 1 describes the template by the source object carried in the event itself, so its index
    // serves for the order alone and is not checked against templates. The other kinds look the
    // index up in templates.
    if (kind == 1) {
        const QJsonObject source = QJsonValue::fromVariant(event.value(QStringLiteral("infocollect_curSource"))).toObject();
        if (source.isEmpty())
            return QString();
        detail.insert(QStringLiteral("template_id"), source.value(QStringLiteral("tid")));
        // Index 3 gives (3 + 1) % 4 = 0 and is reported as "4"; index 4 gives 5 % 4 = 1, so the
        // order starts again at "1".
        detail.insert(QStringLiteral("template_order"), templateOrder(index));
        detail.insert(QStringLiteral("template_payment_type"), isPaymentTypeThree(source.value(QStringLiteral("moban_type"))));
        addUseFlags(detail, flags);
    } else {
        if (index >= templates.size())
            return QString();
        const QJsonObject chosen = QJsonValue::fromVariant(templates.at(index)).toObject();
        if (chosen.isEmpty())
            return QString();
        // Kinds 4 and 8 add payment type and tags; kind 16 has just the shared fields below, and
        // any other kind yields no detail.
        if (kind == 4 || kind == 8) {
            detail.insert(QStringLiteral("template_payment_type"), isPaymentTypeThree(chosen.value(QStringLiteral("pay_type"))));
            detail.insert(QStringLiteral("tags"), chosen.value(QStringLiteral("tags")));
        } else if (kind != 16) {
            return QString();
        }
        addUseFlags(detail, flags);
        detail.insert(QStringLiteral("template_id"), chosen.value(QStringLiteral("id")));
        detail.insert(QStringLiteral("template_order"), templateOrder(index));
    }
    return QString::fromUtf8(QJsonDocument(detail).toJson());
}

// QHash::insert replaces an existing key, so the three fields set here win over same-named ones
// from the caller or the extra fields. The caller's hash is modified.
void KYexNavimoInfoCollect::send(int event, QHash<QString, QString> &fields)
{
    fields.insert(QStringLiteral("comp"), QStringLiteral("yex"));
    fields.insert(QStringLiteral("ai_type"), QStringLiteral("ai_assistant"));
    fields.insert(QStringLiteral("current_time"), localTimeText());
    kusageevent::addActiveDocumentFields(fields);
    kyexpanels::postUsageEvent(eventName(event), fields, 0);
}

QString KYexNavimoInfoCollect::naturalEntry() const
{
    return requestEntry.isEmpty() ? kNatureLanguage : requestEntry;
}

void KYexNavimoInfoCollect::addRequestFields(QHash<QString, QString> &fields, const QString &function) const
{
    fields.insert(QStringLiteral("function_code"), function);
    fields.insert(QStringLiteral("session_id"), sessionId);
    fields.insert(QStringLiteral("request_id"), requestId);
}

// Runs after a report has set its own fields, so an extra field with the same key overrides them.
// Reports that return early do not get here, and the extra fields then wait for the next event
// that is really sent.
void KYexNavimoInfoCollect::mergeExtraFields(QHash<QString, QString> &fields)
{
    for (auto it = extraFields.constBegin(); it != extraFields.constEnd(); ++it)
        fields.insert(it.key(), it.value());
    extraFields.clear();
}

// Replaces whatever was still pending instead of adding to it.
void KYexNavimoInfoCollect::setExtraFields(const QHash<QString, QString> &fields)
{
    extraFields = fields;
}

void KYexNavimoInfoCollect::reportCreateRequest(const KNavimoRequestMsg &request)
{
    // The request's own code wins, then the collector's functionCode, then the request entry, then
    // "nature_language".
    const QString function = orDefault(orDefault(request.functionCode(), functionCode), naturalEntry());
    QHash<QString, QString> fields;
    if (!requestContent.isEmpty()) {
        fields.insert(QStringLiteral("request_import_way"),
                      function == kNatureLanguage ? QStringLiteral("language") : QStringLiteral("languagep+preset"));
        fields.insert(QStringLiteral("ai_request_content"), requestContent);
    }
    const QVariantMap &panel = request.panelMessage();
    // The network retry key is tested first, so a panel message with both key "retry_net" and
    // action_key "retry" is reported as "fail_retry".
    QString source = QStringLiteral("request");
    if (panel.value(QStringLiteral("key")).toString() == QLatin1String("retry_net"))
        source = QStringLiteral("fail_retry");
    else if (panel.value(QStringLiteral("action_key")).toString() == QLatin1String("retry"))
        source = QStringLiteral("retry");
    fields.insert(QStringLiteral("request_source"), source);
    addRequestFields(fields, function);
    mergeExtraFields(fields);
    send(CreateRequest, fields);
}

void KYexNavimoInfoCollect::reportRequestResult(const knavimo::KNavimoIpcResult &result)
{
    reportRequestResult(KNavimoReplyMsg(result, false), result);
}

void KYexNavimoInfoCollect::reportRequestResult(const KNavimoReplyMsg &reply, const knavimo::KNavimoIpcResult &result)
{
    const int status = reply.replyStatus();
    // Replies in any other state are skipped, so interim replies produce no event and leave the
    // extra fields pending.
    if (status != ReplyStatusFinished && status != ReplyStatusError)
        return;
    const QVariantMap &map = result.resultMap;
    QHash<QString, QString> fields;
    if (!requestContent.isEmpty())
        fields.insert(QStringLiteral("ai_request_content"), requestContent);
    const QString content = reply.messageContent();
    if (!content.isEmpty())
        fields.insert(QStringLiteral("response_content"), content);
    kusageevent::addReplyResultFields(fields, map);
    // Set after addReplyResultFields, so this value and the identifiers below replace any
    // same-named field that call added. A missing duration is sent as empty text.
    fields.insert(QStringLiteral("duration"), map.value(QStringLiteral("duration")).toString());
    const QString function = orDefault(
        orDefault(orDefault(reply.functionCode(), map.value(QStringLiteral("funcCode")).toString()), functionCode),
        naturalEntry());
    fields.insert(QStringLiteral("function_code"), function);
    // The identifiers the service returned take precedence over the collector's stored ones, which
    // is why addRequestFields is not used here.
    fields.insert(QStringLiteral("session_id"), orDefault(reply.value(QStringLiteral("chat_sess_id")).toString(), sessionId));
    fields.insert(QStringLiteral("request_id"), orDefault(map.value(QStringLiteral("taskId")).toString(), requestId));
    mergeExtraFields(fields);
    send(RequestResult, fields);
}

void KYexNavimoInfoCollect::reportFinishRequest()
{
    QHash<QString, QString> fields{{QStringLiteral("scene"), QStringLiteral("discontinue")}};
    // Unlike the create and result events, a stop does not consult requestEntry: without a
    // function code it reports "nature_language" directly.
    addRequestFields(fields, orDefault(functionCode, kNatureLanguage));
    mergeExtraFields(fields);
    send(FinishRequest, fields);
}

void KYexNavimoInfoCollect::reportResultUse(const QString &actionKey, const QString &detail)
{
    // answer_use is sent even for an empty action key, with an empty value; reportResultUseEvent
    // leaves the field out in that case.
    QHash<QString, QString> fields{{QStringLiteral("answer_use"), mappedActionKey(actionKey)}};
    if (!detail.isEmpty())
        fields.insert(QStringLiteral("content_detail"), detail);
    addRequestFields(fields, functionCode);
    mergeExtraFields(fields);
    send(ResultUse, fields);
}

void KYexNavimoInfoCollect::reportResultUseEvent(const QVariantMap &event, int flags)
{
    QHash<QString, QString> fields;
    const QString actionKey = event.value(QStringLiteral("infocollect_action_key")).toString();
    if (!actionKey.isEmpty())
        fields.insert(QStringLiteral("answer_use"), mappedActionKey(actionKey));
    const QString detail = contentDetail(event, flags);
    if (!detail.isEmpty())
        fields.insert(QStringLiteral("content_detail"), detail);
    // An event without infocollect_result converts to false and is therefore reported as "fail".
    fields.insert(QStringLiteral("result"), event.value(QStringLiteral("infocollect_result")).toBool()
                                                ? QStringLiteral("success")
                                                : QStringLiteral("fail"));
    addRequestFields(fields, functionCode);
    mergeExtraFields(fields);
    send(ResultUse, fields);
}

void KYexNavimoInfoCollect::reportFuncResult(const QVariantMap &event, int code)
{
    // A function result is reported just for a known request; without a request id nothing is
    // sent.
    if (requestId.isEmpty())
        return;
    QHash<QString, QString> fields;
    const QString name = mappedActionKey(event.value(QStringLiteral("infocollect_action_key")).toString());
    if (!name.isEmpty())
        fields.insert(QStringLiteral("func_name"), name);
    // The 0x100000 flag makes addUseFlags skip its two fields, as a function result says nothing
    // about use.
    const QString detail = contentDetail(event, 0x100000);
    if (!detail.isEmpty())
        fields.insert(QStringLiteral("content_detail"), detail);
    // Code 1 is a success, 0 and 2 are failures; any other code sends the result field with an
    // empty value.
    QString result;
    if (code == 1)
        result = QStringLiteral("success");
    else if (code == 0 || code == 2)
        result = QStringLiteral("fail");
    fields.insert(QStringLiteral("result"), result);
    addRequestFields(fields, functionCode);
    mergeExtraFields(fields);
    send(FuncResult, fields);
}

void KYexNavimoInfoCollect::reportIntercept()
{
    // Carries no session or request id, and sends the request content even when it is empty.
    QHash<QString, QString> fields{{QStringLiteral("fail_reason"), QStringLiteral("content_limit")},
                                   {QStringLiteral("function_code"), functionCode},
                                   {QStringLiteral("ai_request_content"), requestContent}};
    mergeExtraFields(fields);
    send(Intercept, fields);
}

std::unique_ptr<KYexNavimoInfoCollect> createInfoCollect()
{
    return std::unique_ptr<KYexNavimoInfoCollect>(new (std::nothrow) KYexNavimoInfoCollect);
}

namespace {
// Intentions report through this collector.
const bool intentionCollectorSet = [] {
    // Registration is a side effect of initializing the constant, whose value is not read. The
    // lambda converts the concrete pointer to the interface type the factory returns.
    setInfoCollectFactory([]() -> std::unique_ptr<INavimoInfoCollect> { return createInfoCollect(); });
    return true;
}();
} // namespace

} // namespace navimo_info_collect
