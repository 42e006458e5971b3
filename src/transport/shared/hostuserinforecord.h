#pragma once
// The current user's information as the host's account service fills it on
// request.
#include <QString>
#include <QStringList>

struct hostUserInfoRecord
{
    hostUserInfoRecord();
    ~hostUserInfoRecord();

    QString userId;
    // The sign-in id ("zepSid") of the session.
    QString sessionId;
    QString nickName;
    QString avatarUrl;
    QStringList groups;
    bool isVip = false;
    bool isCompany = false;

    // Asks the host application's account object to fill the record. The
    // record stays empty (and the answer is false) when there is no account
    // service or no signed-in account.
    bool fillFromHost();
};
