#pragma once
// The rating of one answer of a text-to-text run: a signed, encrypted post
// of the liked or disliked score for the answer's bubble to the AI server.
// The job ends once the server answered (its reply is not read) or at once
// with an error when the request cannot be made (no signing pair in the
// settings, no cipher); a job that failed to start sent nothing. The job
// posts through the network manager it is given and deletes itself once it
// ended.
#include "support/jobs/kyexjob.h"

class QNetworkAccessManager;

class KText2TextRatingJob : public KYexJob
{
    Q_OBJECT
public:
    KText2TextRatingJob(QNetworkAccessManager *network, const QString &bubbleId, const QString &sessionId, bool liked,
                        QObject *parent = nullptr);

    void start();

private:
    QNetworkAccessManager *m_network = nullptr;
    QString m_bubbleId;
    QString m_sessionId;
    bool m_liked = false;
};
