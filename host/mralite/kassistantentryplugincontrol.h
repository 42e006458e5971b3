#pragma once
// Control API of the assistant entry plug-in stand-in (tests and the demo
// host only). The plug-in is not there until install() registers it.
#include "mralite/kassistantentryplugin.h"
#include "vrx/kstandinrecorder.h"

namespace kentryplugin {
namespace control {
// Registers the plug-in as "deruduvoriruzovo" (and makes it when needed).
KAssistantEntryPlugin *install();
void uninstall();
// Back to not installed, empty maps, the default answers and no calls.
void reset();

void setBrandConfig(const QVariantMap &map);
void setNavimoMap(const QVariantMap &map);

// What queryUserCertification answers: the id it names (empty: the asked
// id), ok and certified. By default ok and certified.
struct CertificationAnswer
{
    QString id;
    bool ok = true;
    bool certified = true;
};
void setCertificationAnswer(const CertificationAnswer &answer);
// What the protocol page answers (true by default: the user agrees).
void setProtocolAnswer(bool agreed);
// False: the plug-in records the calls but answers none (the user has not
// decided yet); answerPending() then sends the held answers.
void setAnswering(bool answering);
int answerPending();

// What the access checks answer: (allowed, result). By default (true, {}).
// With `immediate` the answer is given inside the call, else from the event
// loop (or held while not answering).
void setAccessAnswer(bool allowed, const QVariantMap &result = QVariantMap(), bool immediate = false);

// What revokeUserAgreements answers (by default {"isSuccess": true}).
void setRevokeAnswer(const QVariantMap &answer);

// Calls: "revokeUserAgreements" (request, slot), "setHasEverRevokedAgreement"
// (revoked), "checkAIAccess" and "checkAIServerAccess" (slot, params),
// "signPrivacyAgreement" (keys, slot), "triggerNavimo" (has window, key,
// params), "getAIBrandCfgMap", "getAiNavimoMap", "showAISettingWidget" (request),
// "queryUserCertification" (id, slot), "showProtocolWidget" (id, has parent,
// source, slot).
vrx::standin::Recorder &recorder();
} // namespace control
} // namespace kentryplugin
