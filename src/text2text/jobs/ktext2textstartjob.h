#pragma once
// The start of a text-to-text run, as a chain of jobs: the entry plug-in's
// access gate is asked (KText2TextAccessCheckJob), and the start it let
// through goes on to its request with its typed data. The job ends once with
// the gate's answer and the start (KText2TextGateAnswer); without the
// plug-in it ends unanswered. It deletes itself once it ended.
#include "support/jobs/kyexjob.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// What a start asks for once the gate lets it through.
struct KText2TextStart
{
    enum class Request {
        None = 0,
        // A new generation of the user's text.
        Generation = 1,
        Regeneration = 2,
        Adjustment = 3,
        FollowUp = 4,
        // The service refused the user: the gate is asked again and nothing
        // is sent; its answer marks the user barred.
        GateAfterRefusal = 5,
    };
    Request request = Request::None;
    // A generation: the user's text, its function code and whether it retries.
    QString require;
    QString functionCode;
    bool isRetry = false;
};

struct KText2TextGateAnswer
{
    // Whether the plug-in answered at all.
    bool answered = false;
    bool allowed = false;
    // The plug-in's answer ("is_sign_privacy", "msg").
    QVariantMap answer;
    KText2TextStart start;
};
Q_DECLARE_METATYPE(KText2TextGateAnswer)

class KText2TextStartJob : public KYexJob
{
    Q_OBJECT
public:
    KText2TextStartJob(const QVariantMap &gateParams, bool serverAccess, const KText2TextStart &start,
                       QObject *parent = nullptr);

    void start();

private:
    QVariantMap m_gateParams;
    bool m_serverAccess = false;
    KText2TextStart m_start;
};
