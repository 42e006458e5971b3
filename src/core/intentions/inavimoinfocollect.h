#pragma once
// What an intention reports its usage events through. Every intention owns
// one collector, made by the factory the usage code sets when the library
// loads; without a factory intentions report nothing.
#include "knavimosdk/knavimoipc.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class KNavimoReplyMsg;
class KNavimoRequestMsg;

namespace navimo_info_collect {

class INavimoInfoCollect
{
public:
    virtual ~INavimoInfoCollect() = default;

    virtual void reportCreateRequest(const KNavimoRequestMsg &request) = 0;
    virtual void reportRequestResult(const knavimo::KNavimoIpcResult &result) = 0;
    // The same, for a result its receiver has already read into reply.
    virtual void reportRequestResult(const KNavimoReplyMsg &reply, const knavimo::KNavimoIpcResult &result) = 0;
    virtual void reportFinishRequest() = 0;
    virtual void reportResultUse(const QString &actionKey, const QString &contentDetail) = 0;
    virtual void reportResultUseEvent(const QVariantMap &event, int flags) = 0;
    // code: 1 success, 0 or 2 failure.
    virtual void reportFuncResult(const QVariantMap &event, int code) = 0;
    virtual void reportIntercept() = 0;
    virtual void setExtraFields(const QHash<QString, QString> &fields) { Q_UNUSED(fields); }

    // Written by the owning intention.
    QList<QVariant> templates; // template records (JSON objects)
    QString functionCode;
    QString sessionId;
    QString requestId;
    QString requestContent;
    // When not empty, the request events report it in place of "nature_language".
    QString requestEntry;
};

using InfoCollectFactory = std::unique_ptr<INavimoInfoCollect> (*)();
void setInfoCollectFactory(InfoCollectFactory factory);
// A new collector of the set factory; null without one or when it cannot be made.
std::unique_ptr<INavimoInfoCollect> newInfoCollect();

} // namespace navimo_info_collect
