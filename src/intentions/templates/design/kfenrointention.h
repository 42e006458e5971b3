#pragma once
// The base of the intentions that change the presentation through the
// host's beautify service. A subclass gathers what the service needs and
// hands it to execBeautifyAction; from then on the service reports through
// the slot `callback` with a call state, and this class shows the prepare,
// progress and proposal bubbles, switches alternatives, runs follow-up
// actions and keeps or takes back the service's edits on the user's
// decision.
#include "core/intentions/iintention.h"
#include "core/records/knavimobubblecontent.h"
#include "yexcore/kyexbeautifyapi.h"

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace navimoprotocol {
namespace reply {
using GraphicImg = KGraphicImage;
}
} // namespace navimoprotocol
Q_DECLARE_METATYPE(KGraphicImage)
Q_DECLARE_METATYPE(QList<KGraphicImage>)

// Registers AiBeatifyIntentionCode, CallState, the picture type and lists of
// it, with the conversion from a list of maps; safe to call often.
void registerFenroMetaTypes();
// The pictures a value holds: a list of pictures as it is, else each map
// {"id", "src", "origin_meta_data"} of a list; an empty list for anything else.
QList<KGraphicImage> graphicImagesFromVariant(const QVariant &value);

// What a proposal bubble shows.
struct KFenroProposal
{
    QString title;
    QString content;
    QList<KGraphicImage> images;
    QString defaultSelectedId;
    int column = 0;
    int mode = 0;
};

class KFenroIntention : public IIntention
{
    Q_OBJECT
public:
    KFenroIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    ~KFenroIntention() override;

    // Stops the service's action (a non-empty stop map), then ends.
    void requestDestroy(const QVariantMap &stopEvent) override;
    void onBubbleCreated(const QVariantMap &event) override;
    void onDecisionEvent(const QVariantMap &event) override;
    void onActionEvent(const QVariantMap &event) override;
    void onSwitchAction(const QVariantMap &event, const KNavimoCallback &callback) override;
    // Needs the presentation service and the intention's bit in its mask.
    bool isAvailable() override;

    virtual bool execBeautifyAction(QObject *receiver, const QString &method, const QVariantMap &params);
    virtual bool stopBeautifyAction(QObject *receiver, const QString &method, const QVariantMap &params);
    virtual bool switchBeautifyAction(QObject *receiver, const QString &method, const QVariantMap &params);
    virtual bool triggerBeautifyAction(QObject *receiver, const QString &method, const QVariantMap &params);
    virtual AiBeatifyIntentionCode beautifyIntentionCode() const;

    void applyBeautifyAction(const QVariantMap &event);
    bool discardBeautifyAction();
    void notifyBeautifyDecision(const QString &decision);
    // The kept service, asked of the presentation service on first use.
    IKBeautifyService *beautifyService();
    void fillProposalBubble(const QVariantMap &params, KNavimoReplyMsg &reply);
    static KCustomButtonNode changeImagesButton();
    void sendInterruptedReply();
    void sendFinishedReply();
    void sendErrorTextReply(const QVariantMap &params);
    // True (the caller stops) when the presentation has no slide: the text
    // is shown with state 6 and the intercept is reported.
    bool checkHasSlides(KNavimoReplyMsg &reply, const QString &text);
    void fireCreateBubbleCallback();

    bool retryWanted() const { return m_retry; }
    QString retryActionKey() const { return m_retryActionKey; }
    int requestPhase() const { return m_requestPhase; }
    QString functionKey() const { return m_billingKey; }

public Q_SLOTS:
    virtual void onBeautifyCallback(const QVariantMap &params);
    void callback(const QVariantMap &params, CallState state);

protected:
    virtual void onPrepareCallback(const QVariantMap &params);
    virtual void onApplyingCallback(const QVariantMap &params);
    virtual void onProposalCallback(const QVariantMap &params);
    virtual void onDirectProposalCallback(const QVariantMap &params);
    virtual void onSwitchBeautifyCallback(const QVariantMap &params);
    virtual void fillCustomButtons(KDecisionPanel &panel, const QVariantMap &params);
    virtual KFenroProposal readProposal(const QVariantMap &params);
    // The words after "Prepare to".
    virtual QString actionName();
    virtual void _callback(const QVariantMap &params, CallState state);

    // The start of a request: the phase, the log line "<class>::exec", the
    // kept message and the collector's function code; false (the caller
    // stops) when the deck has no slide and the refusal is shown.
    bool beginRequest(const knavimo::KNavimoIpcResult &request, const char *className, const QString &collectorCode,
                      const QString &noSlideText);
    // A proposal of pictures: the title, the content, the pictures of
    // "images" and the selected "defaultIdx".
    static KFenroProposal pictureProposal(const QVariantMap &params, const QString &title, const QString &content);
    // The parameters every action carries.
    QVariantMap withCommonParams(const QVariantMap &params) const;
    void logAction(const char *writer, const QString &action, const QVariantMap &params) const;
    // The panel message of the request, for the retries.
    knavimo::KNavimoIpcResult m_request{9, QVariantMap()};

private:
    std::unique_ptr<IKBeautifyService> m_service;
    QPointer<QObject> m_createBubbleObject;
    QString m_createBubbleMethod;
};
