#pragma once
// The usage events of the text-to-text feature: each event takes the fields
// it declares, the collector's defaults first, else the caller's fields, all
// as text, and goes to the host's data collection.
#include <QHash>
#include <QString>
#include <QVariantMap>

class KText2TextInfoCollect
{
public:
    enum Event {
        Open = 0,          // "ai_open"
        ClickRequest = 1,  // "ai_clickrequest"
        CreateRequest = 2, // "ai_createrequest"
        RequestResult = 3, // "ai_requestresult"
        ResultUse = 4,     // "ai_resultuse"
        FinishRequest = 5, // "ai_finishrequest"
        FuncShow = 6,      // "ai_funcshow"
        FuncClick = 7,     // "ai_funcclick"
    };

    // Defaults: "comp" "yex", "rp" "1" and the active document's
    // "integritycheckvalue" and "cloud_file_id".
    KText2TextInfoCollect();

    // The action id drawn at the last "ai_clickrequest" (32 lower-case hex
    // digits); empty before the first. Once drawn it wins over the caller's.
    QString actionId() const { return m_actionId; }
    // Reports the event; "ai_clickrequest" first draws a new "action_id",
    // which the collector keeps itself: the caller's running map is only read.
    // "ai_createrequest" and "ai_requestresult" carry "is_first_request",
    // "true" only for the first of each in the process.
    void reportInfoCollectEvent(int index, const QVariantMap &fields);

    static QString eventName(int index);
    // The fields each event declares, in order.
    static QStringList declaredFields(int index);

private:
    QHash<QString, QString> m_defaults;
    QString m_actionId;
};
