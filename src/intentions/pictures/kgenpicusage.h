#pragma once
// The usage events of the picture intention: the fields every event carries,
// the entry, action and track id of each bubble, and the events of a model
// request and of its result.
#include "intentions/pictures/kgenpicrecord.h"
#include "knavimosdk/knavimoipc.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QVariantMap>

struct IKDocument;

class KGenPicUsage
{
public:
    // The base fields, with the document's (when there is one and a host).
    explicit KGenPicUsage(IKDocument *document);

    const QHash<QString, QString> &baseFields() const { return m_usageBase; }
    void setTrack(const QString &bubbleId, const PicTrackInfo &track) { m_trackInfo.insert(bubbleId, track); }
    PicTrackInfo trackOf(const QString &bubbleId) const { return m_trackInfo.value(bubbleId); }
    // The fields of a request event of the record's bubble.
    QVariantMap trackFields(const GenPicRecord &record, const QString &functionCode, const QString &requestId,
                            const QString &content) const;

    void reportPicCreateRequest(const QString &eventName, const QVariantMap &fields, const GenPicRecord &record) const;
    // document and intentionCode as they stand at the time of the result.
    static void reportPicRequestResult(const QString &eventName, const knavimo::KNavimoIpcResult &result,
                                       const PicTrackInfo &track, const GenPicRecord &record, IKDocument *document,
                                       const QString &intentionCode);
    static QString contentDetail(const GenPicRecord &record);
    // The document's integrity check value and cloud file id.
    static void addDocumentFields(IKDocument *document, QHash<QString, QString> &fields);

private:
    QHash<QString, QString> m_usageBase;
    QMap<QString, PicTrackInfo> m_trackInfo;
};
