#pragma once
// The rating of an answer of the text-to-text box: a signed, encrypted POST to
// the session service's feedback address. Nothing is sent without the signing
// pair in the settings or without a sign-in provider; the answer is not read.
#include <QObject>
#include <QString>

class QNetworkAccessManager;

class KText2TextFeedback
{
public:
    // parent owns the network access manager of the ratings.
    explicit KText2TextFeedback(QObject *parent);

    void sendFeedback(const QString &bubbleId, const QString &sessionId, bool liked);

private:
    QNetworkAccessManager *m_feedbackNetwork = nullptr;
};
