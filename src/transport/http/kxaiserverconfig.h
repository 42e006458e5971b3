#pragma once
// The AI server's base address and the values the features read from the
// host's online configuration and plug-ins.
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include "mralite/kvivaror.h"

// The AI server's base address (resolveAiServerBaseUrl at the first call,
// kept for the life of the process).
QString aiServerBaseUrl();
// The chat-server test address ("navimoapib") while "isChatServerTestBEnv" is
// on, else the private-deployment address ("ai", or "root" + "/aiserver"),
// else "aiapichatserver"; empty without a domain manager.
QString resolveAiServerBaseUrl();
// The chat server's address without the private-deployment rule.
QString aiChatServerUrl();

// The item of key in the first record of the project's list data (kind 128)
// of the host's online remote configuration; null when there is none.
RemoteConfigValuePtr remoteConfigItem(qint64 projectId, const QString &key);
// Whether the item is a finite number within its own tolerance of a whole
// number, on either side of it (99.9996 with tolerance 0.001 is 100).
bool remoteNumberIsWhole(const RemoteConfigValuePtr &item);

// The request limit of the shared HTTP client: a whole number item
// "networkMaxConcurrentCount" of project 60798, else 8. Read once per process.
int networkMaxConcurrentCount();
int readNetworkMaxConcurrentCount();
bool textGenerateInspirationMarketVisible();
bool textGenerateCollectionVisible();

// The default instruction ids (the "vu" edition has its own list); built once.
QVector<QString> aiConfigModelIds();
QVector<QString> buildAiConfigModelIds();

QVariantMap aiBrandCfgMap();
bool ignorePrivacyAgreement(const QString &key);
// The add-on's version as the host's plug-in manager reports it.
QString pluginVersion();
// "a_b_c_<product version>_<channel code>_<hardware id>".
QString buildRmspParam(const QString &a, const QString &b, const QString &c);
// Reads a JSON object from the file into out; a missing file writes a warning
// and leaves out unchanged.
void readJsonConfigFile(const QString &path, QJsonObject &out);
