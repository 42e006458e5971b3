#pragma once
// The task that reads a word-processor document's features in a child copy
// of the application, on the host's thread pool: the features text, or the
// error code of the failure, reach the receiver queued.
#include "conversion/kyexdoc2pptpiphost.h"

#include "mralite/kasynctask.h"

#include <QString>

class KGetDocFeatures : public KAsyncTask
{
    Q_OBJECT
public:
    KGetDocFeatures(const QString &path, int maxChars, int fullTextCount);
    KGetDocFeatures(const QString &path, int minChars, int maxChars, int fullTextCount);

    void run() override;
    QString request() const { return m_request; }

signals:
    void getDocFeaturesFinish(const QString &features);
    void sigSendOpenDocFailedMessage(int code);
    // Ends the wait for the child; kept when it comes before the exchange.
    void disconnectPipe();

private:
    void setRequest(const QString &path, const QStringList &numbers);

    QString m_request;
    // A path holding the request's separators would change the request's fields.
    bool m_pathRefused = false;
    KYexDoc2PptPipHost m_host;
};
