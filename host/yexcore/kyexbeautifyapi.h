#pragma once
// The host's beautify service: made by the presentation service for one
// caller, it recolours the deck, changes its fonts or theme, redesigns a
// slide or turns text boxes into SmartArt, offers alternatives as pictures
// and reports back by invoking a named Qt method of its receiver: a method
// "callback" gets (QVariantMap, CallState), any other method (QVariantMap).
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The kind of beautification a caller stands for (bits).
enum AiBeatifyIntentionCode : int {
    AiBeatifyNone = 0,
    AiBeatifySlide = 1,
    AiBeatifySmartArt = 2,
    AiBeatifyColor = 4,
    AiBeatifyTheme = 8,
    AiBeatifyFont = 16,
    AiBeatifySinglePage = 32,
};
Q_DECLARE_METATYPE(AiBeatifyIntentionCode)

// How the service reports to a "callback" method.
enum CallState : int {
    CallStateFailed = 1,
    CallStateStart = 2,
    CallStateApplying = 3,
    CallStateProposal = 4,
    CallStateSwitched = 7,
    CallStateDirectProposal = 8,
    CallStateBubbleDone = 9,
    CallStateRollBack = 10,
    CallStateErrorText = 11,
    CallStateNetworkError = 12,
};
Q_DECLARE_METATYPE(CallState)

class IKBeautifyService
{
public:
    virtual ~IKBeautifyService() = default;
    virtual bool execAction(QObject *receiver, const QString &method, const QVariantMap &params) = 0;
    virtual bool stopAction(QObject *receiver, const QString &method, const QVariantMap &params) = 0;
    // Puts the alternative params["image_id"] in place.
    virtual bool switchAction(QObject *receiver, const QString &method, const QVariantMap &params) = 0;
    // A follow-up action chosen by params["action_key"].
    virtual bool triggerAction(QObject *receiver, const QString &method, const QVariantMap &params) = 0;
    virtual bool changeImagesAction(QObject *receiver, const QString &method, const QVariantMap &params) = 0;
    virtual bool discardAction(int code) = 0;
    virtual void applyAction(int code) = 0;
    virtual void previewAction(int code) = 0;
    // "positive" or "negative".
    virtual void notifyDecision(int code, const QString &decision) = 0;
};
