/*
 * Wraps the access check so that its result arrives together with the start it was asked for. The
 * start is only carried along, not sent: the receiver looks at the answer and decides whether the
 * request goes out.
 */
#include "text2text/jobs/ktext2textstartjob.h"

#include "text2text/jobs/ktext2textaccesscheckjob.h"

KText2TextStartJob::KText2TextStartJob(const QVariantMap &gateParams, bool serverAccess, const KText2TextStart &start,
                                       QObject *parent)
    : KYexJob(parent), m_gateParams(gateParams), m_serverAccess(serverAccess), m_start(start)
{
    connect(this, &KYexJob::finished, this, &QObject::deleteLater);
}

void KText2TextStartJob::start()
{
    begin();
    auto *gate = new KText2TextAccessCheckJob(m_gateParams, m_serverAccess, this);
    // Connected before the gate starts, since without the plug-in the gate fails within its own
    // start.
    connect(gate, &KYexJob::finished, this, [this](bool answered, const QString &error, const QVariant &result) {
        KText2TextGateAnswer answer;
        answer.start = m_start;
        answer.answered = answered;
        const QVariantMap map = result.toMap();
        answer.allowed = map.value(QStringLiteral("allowed")).toBool();
        answer.answer = map.value(QStringLiteral("answer")).toMap();
        // The answer travels with the error as well, so the receiver still learns which start went
        // unanswered.
        if (answered)
            finishSuccess(QVariant::fromValue(answer));
        else
            finishError(error, QVariant::fromValue(answer));
    });
    gate->start();
}
