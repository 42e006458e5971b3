#pragma once
// The theme requests of a preset command: the themes of the whole deck and
// of the current slide are asked for before the content request goes out.
// Each awaited request names the key its theme is kept under ("ppt_theme",
// "page_theme"). themeReceived reports each reply as it comes (a failed one
// without text); the job ends once no request is awaited any more, with the
// map of key and theme text of the replies that succeeded.
#include "support/jobs/kyexjob.h"

#include <QMap>
#include <QVariantMap>

class KText2TextThemeJob : public KYexJob
{
    Q_OBJECT
public:
    explicit KText2TextThemeJob(QObject *parent = nullptr);

    // Awaits the reply of requestId; the first awaited request starts the job.
    void await(const QString &requestId, const QString &key);
    bool isAwaiting(const QString &requestId) const { return m_pending.contains(requestId); }
    bool hasPending() const { return !m_pending.isEmpty(); }
    // The reply of an awaited request.
    void takeReply(const QString &requestId, const QString &text, bool failed);
signals:
    void themeReceived(const QString &key, const QString &text, bool failed);

protected:
    void clearState() override;

private:
    QMap<QString, QString> m_pending;
    QVariantMap m_themes;
};
