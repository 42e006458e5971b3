#include "usage/kyexnavimoinfocollect.h"

#include "core/records/knavimorequestmsg.h"
#include "core/records/kserviceerrorcode.h"
#include "mralite/kcoreapplication.h"
#include "mralite/kmxqinfoc.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <new>

namespace navimo_info_collect {

KYexNavimoInfoCollect::KYexNavimoInfoCollect() = default;
KYexNavimoInfoCollect::~KYexNavimoInfoCollect() = default;

QHash<QString, QString> KYexNavimoInfoCollect::commonFields() const
{
    QHash<QString, QString> fields{{QStringLiteral("chat_session_id"), chatSessionId},
                                   {QStringLiteral("task_id"), taskId},
                                   {QStringLiteral("request_content"), requestContent}};
    if (!functionCode.isEmpty())
        fields.insert(QStringLiteral("function_code"), functionCode);
    return fields;
}

void KYexNavimoInfoCollect::send(const QString &eventName, const QHash<QString, QString> &fields)
{
    auto *app = qobject_cast<KCoreApplication *>(QCoreApplication::instance());
    KMXqInfoC *dc = app ? app->getDcInfo() : nullptr;
    if (!dc)
        return;
    QHash<QString, QString> all = commonFields();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        all.insert(it.key(), it.value());
    dc->postGeneralEvent(eventName, all, 0, 0, 1, true);
}

void KYexNavimoInfoCollect::reportCreateRequest(const KNavimoRequestMsg &request)
{
    KNavimoRequestMsg copy = request;
    const QJsonObject json = copy.toJson();
    const QJsonObject biz = json.value(QStringLiteral("biz_body")).toObject();
    send(QStringLiteral("ai_createrequest"),
         {{QStringLiteral("function_code"), biz.value(QStringLiteral("function_code")).toString()},
          {QStringLiteral("language"), json.value(QStringLiteral("language")).toString()}});
}

void KYexNavimoInfoCollect::reportRequestResult(const knavimo::KNavimoIpcResult &result)
{
    QString code;
    const bool failed = KServiceErrorCode::failed(result.resultMap, &code);
    QHash<QString, QString> fields{{QStringLiteral("result"), failed ? QStringLiteral("fail") : QStringLiteral("success")}};
    if (failed) {
        fields.insert(QStringLiteral("error_code"), code);
    } else {
        const QJsonObject data =
            QJsonDocument::fromJson(result.resultMap.value(QStringLiteral("data")).toString().toUtf8()).object();
        fields.insert(QStringLiteral("response_content"), data.value(QStringLiteral("msg_body"))
                                                              .toObject()
                                                              .value(QStringLiteral("message"))
                                                              .toObject()
                                                              .value(QStringLiteral("content"))
                                                              .toString());
    }
    send(QStringLiteral("ai_requestresult"), fields);
}

void KYexNavimoInfoCollect::reportFinishRequest()
{
    send(QStringLiteral("ai_finishrequest"), {});
}

void KYexNavimoInfoCollect::reportResultUse(const QString &decisionCode, const QString &contentDetail)
{
    send(QStringLiteral("ai_resultuse"),
         {{QStringLiteral("answer_use"), decisionCode}, {QStringLiteral("content_detail"), contentDetail}});
}

void KYexNavimoInfoCollect::reportIntercept()
{
    send(QStringLiteral("ai_intercept"), {});
}

std::unique_ptr<KYexNavimoInfoCollect> createInfoCollect()
{
    return std::unique_ptr<KYexNavimoInfoCollect>(new (std::nothrow) KYexNavimoInfoCollect);
}

} // namespace navimo_info_collect
