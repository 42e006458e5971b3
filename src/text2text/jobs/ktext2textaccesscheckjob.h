#pragma once
// One pass of the entry plug-in's access gate for a text-to-text request.
// The job asks the plug-in ("checkAIServerAccess" for a run opened from the
// selection entry, else "checkAIAccess") and ends with the plug-in's answer:
// its result holds "allowed" and the plug-in's "answer" map. Without the
// plug-in nothing can let the request through and the job fails at once.
// The job deletes itself once it ended.
#include "support/jobs/kyexjob.h"

#include <QVariantMap>

class KText2TextAccessCheckJob : public KYexJob
{
    Q_OBJECT
public:
    KText2TextAccessCheckJob(const QVariantMap &params, bool serverAccess, QObject *parent = nullptr);

    void start();

    // The entry plug-in's object; null when it is not loaded.
    static QObject *entryPlugin();

public slots:
    // The plug-in's answer.
    void onCheckAIAccess(bool allowed, const QVariantMap &result);

private:
    QVariantMap m_params;
    bool m_serverAccess = false;
};
