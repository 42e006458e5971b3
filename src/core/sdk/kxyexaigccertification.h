#pragma once
// The user's certification before an AI chat session: the host's assistant
// entry plug-in ("deruduvoriruzovo") says whether the user accepted the AI
// protocol and is certified, and shows the protocol page when not. The answer
// comes back once as certifyFinished. Without the plug-in nothing is asked and
// nothing is reported.
#include <QObject>
#include <QString>

#include <functional>

namespace yex_aigc {

class KxYexAIGCCertification : public QObject
{
    Q_OBJECT
public:
    explicit KxYexAIGCCertification(const QString &id, QObject *parent = nullptr);
    ~KxYexAIGCCertification() override;

    QString id() const { return m_id; }
    // Opens the plug-in's protocol page; its answer arrives in onProtocolCertificationFinished.
    void showProtocol();

signals:
    void certifyFinished(bool ok);

public slots:
    void onQueryIsAcceptedProtocol(const QString &id, bool ok, bool accepted);
    void onGetUserCertificationInfo(const QString &id, bool ok, bool certified);
    void onProtocolCertificationFinished(bool ok);
    void onCheckAIAccess(bool ok);

private:
    // Emits certifyFinished unless a result was reported already: a late or
    // repeated answer of the plug-in does not report a second time.
    void finish(bool ok);
    // Whether a plug-in answer is ok and for this id; a failed or foreign
    // answer reports failure.
    bool acceptAnswer(const QString &id, bool ok);
    // Invokes a method of the plug-in; false (and failure reported) when the
    // plug-in is there but does not take the call, false without report when
    // there is no plug-in.
    bool callPlugin(const char *method, const std::function<bool(QObject *)> &invoke);

    QString m_id;
    bool m_finished = false;
};

} // namespace yex_aigc
