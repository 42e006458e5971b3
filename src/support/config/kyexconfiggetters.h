#pragma once
// The features' switches, limits and lists, each from its own source with its
// default. "Cached" getters compute their value once per process; where an
// online parameter of "pc_yex_ai" comes first it is read at every call and
// wins when it is valid and not null.
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// The special edition: the host configuration "AIConfig"/"version" is "vu"
// (read at every call).
bool isSpecialEdition();

// Remote map form.
int regenerateLevel4Count();       // 44314 "regenerateLevel4Count", 1500, cached
int totalWordCount();              // online, then 44322 "totalWordCount", 400
int smallerWordCount();            // online, then 44322 "smallerWordCount", 60
int largerWordCount();             // online, then 44322 "largerWordCount", 80
bool isIgnorePictureMatched();     // online, then 44322 "isIgnorePictureMatched", false
int fourthLevelPromptMaxCount();   // 44322, 1, cached
// Page cutting of the generation outline, read at every use: online, then 44322.
int cutPageContentCount();         // "cutPageContentCount", 400 characters a content page
double cutPagePercent();           // "cutPagePercent", 0.1 of the budget a page may run over
int cutPageLineCount();            // "cutPageLineCount", 11 lines a content page
int multiGroupMaxRequestCount();   // 44322, 1, cached
QList<int> levelMaxCountArray();   // 44322, {12, 12, 12}, cached (a copy)
int openEnglishType();             // 44322 bool as 0 or 1, cached
bool isUseYearEndSummary();        // 44322, false, cached
bool isUse3And1Prompt();           // 44322, false, cached
bool isDocOutlineStream();         // 44322, true, cached
bool isUseTransitonAnimation();    // 44322, isIntranetDeployment(), cached
bool isShowAIPrivacySecurity();    // 49422 "IsShowAIPrivacySecurity", false, cached
QString aiPrivacySecurityWebSite(); // online, edition "vu" store, then 49423, empty

// Remote list form.
bool defaultPpt();                             // 60798 "defaultppt", false, cached
bool useAiOutlinePlugin();                     // true in the intranet deployment; 60337, false, cached
bool isYexAIOutlineEditVisible();              // 59491, false, not cached
bool isTextGenerateInspirationMarketVisible(); // 55368, false, cached
bool isTextGenerateCollectionVisible();        // only with the inspiration market; 55368, false, cached
bool isTextGenerateHistoryVisible();           // 55368, false, not cached

// Plug-in settings "kyexaigc": the test-environment switch is isAIGCTestEnv of
// transport/http/kxrequestsign.h, "AiSerRequestDisableEncrypt" is
// aiSerRequestDisableEncrypt of transport/shared/kxdeployment.h.

// The document suffixes that can be turned into presentations: the online
// parameter "supportSuffix" (comma separated), else supportSuffixList().
QStringList supportedSuffixes();
// Cached: the intranet list, or the "supportSuffix" arrays of four remote list
// projects whose ids are the deployment's plug-in setting
// "kyexaigc"/"supportSuffixProjectIds" (comma separated), with fallbacks for the first two.
QStringList supportSuffixList();

// The picture sources of picture matching for a model kind (0 gallery, 1 AI, 2 mixed).
QJsonArray imageSourcesFor(int kind);

// The preset instruction id of a name ("writeforme") in this edition; empty for other names.
QString presetInstructionId(const QString &name);
