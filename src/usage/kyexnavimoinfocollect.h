#pragma once
// The usage-event collector of an intention: each report is one general
// event for the host's data collection, with the collector's common fields
// ("chat_session_id", "task_id", "request_content") and the report's own.
#include "knavimosdk/knavimoipc.h"

#include <QHash>
#include <QString>

#include <memory>

class KNavimoRequestMsg;

namespace navimo_info_collect {

class KYexNavimoInfoCollect
{
public:
    KYexNavimoInfoCollect();
    ~KYexNavimoInfoCollect();

    // Set by the owning intention.
    QString chatSessionId;
    QString taskId;
    QString requestContent;
    // The intention's function code, sent as "function_code" with its
    // events when set (an event's own function code wins).
    QString functionCode;

    // "ai_createrequest": request content, function code and language of the request.
    void reportCreateRequest(const KNavimoRequestMsg &request);
    // "ai_requestresult": task id, chat session id, and "result" "success"
    // with the "response_content", or "fail" with the "error_code".
    void reportRequestResult(const knavimo::KNavimoIpcResult &result);
    // "ai_finishrequest".
    void reportFinishRequest();
    // "ai_resultuse": "answer_use" (the decision code) and "content_detail".
    void reportResultUse(const QString &decisionCode, const QString &contentDetail);
    // "ai_intercept".
    void reportIntercept();

    // Posts the event with the common fields added (the event's own fields
    // win); nothing when the host has no data collection.
    void send(const QString &eventName, const QHash<QString, QString> &fields);

private:
    QHash<QString, QString> commonFields() const;
};

// A new collector; null when it cannot be made.
std::unique_ptr<KYexNavimoInfoCollect> createInfoCollect();

} // namespace navimo_info_collect
