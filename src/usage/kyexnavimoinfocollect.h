#pragma once
// The usage events of an assistant intention: every intention owns one
// collector and reports through it the requests it sends, the service's
// results, the user's use of a result, a stopped request, a function card's
// result and a request given up for unusable input. The collector adds the
// fields every assistant event carries and hands the event to the host's
// usage-event entry.
#include "core/intentions/inavimoinfocollect.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace navimo_info_collect {

class KYexNavimoInfoCollect : public INavimoInfoCollect
{
public:
    void reportCreateRequest(const KNavimoRequestMsg &request) override;
    void reportRequestResult(const knavimo::KNavimoIpcResult &result) override;
    void reportRequestResult(const KNavimoReplyMsg &reply, const knavimo::KNavimoIpcResult &result) override;
    void reportFinishRequest() override;
    void reportResultUse(const QString &actionKey, const QString &contentDetail) override;
    void reportResultUseEvent(const QVariantMap &event, int flags) override;
    void reportFuncResult(const QVariantMap &event, int code) override;
    void reportIntercept() override;
    void setExtraFields(const QHash<QString, QString> &fields) override;

    // Fields added to the next event of any kind, then dropped.
    QHash<QString, QString> extraFields;

    // The answer-use word of a panel action key.
    static QString mappedActionKey(const QString &actionKey);
    // The JSON text describing the template the event names; empty when none.
    QString contentDetail(const QVariantMap &event, int flags) const;

    // Event indexes of send.
    enum Event { CreateRequest = 0, RequestResult, ResultUse, FinishRequest, FuncResult, Intercept };
    // Adds the common fields and hands the event to the host.
    void send(int event, QHash<QString, QString> &fields);

private:
    // The request entry, else "nature_language".
    QString naturalEntry() const;
    void addRequestFields(QHash<QString, QString> &fields, const QString &function) const;
    void mergeExtraFields(QHash<QString, QString> &fields);
};

// A new collector; null when it cannot be made.
std::unique_ptr<KYexNavimoInfoCollect> createInfoCollect();

} // namespace navimo_info_collect
