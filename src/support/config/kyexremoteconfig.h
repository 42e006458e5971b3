#pragma once
// Lookups of the host's configuration sources: the remote configuration by
// project (map form and first-record list form), the online parameters, the
// deployment switches, and the reading rules of remote values.
#include "mralite/kvivaror.h"
#include "transport/shared/kxdeployment.h"
#include "transport/http/kxaiserverconfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

// The value under key in the project's map data; null when there is none.
RemoteConfigValuePtr remoteConfigMapItem(qint64 projectId, const QString &key);
// The list form (first record of request 128) is remoteConfigItem of
// transport/http/kxaiserverconfig.h.
// The host's online parameter; invalid when the host has none.
QVariant onlineParam(const QString &group, const QString &key);

// The private (intranet) deployment is isIntranetDeployment of transport/shared/kxdeployment.h.
// Service addresses of the intranet deployment: kind 2 the domain manager's
// "fenroapizep", kinds 3 and 4 the configuration store's "DomainCfgs"/"CfgV7Url";
// empty outside the intranet deployment and for other kinds.
QString intranetServiceUrl(int kind);

// Reading rules of remote values: the value must exist and be of the kind
// (for integers: kind 1 and whole within its tolerance, rounded half away from zero).
bool remoteBool(const RemoteConfigValuePtr &value, bool defaultValue);
int remoteInt(const RemoteConfigValuePtr &value, int defaultValue);
QString remoteText(const RemoteConfigValuePtr &value, const QString &defaultValue = QString());
bool isRemoteArray(const RemoteConfigValuePtr &value);

// JSON forms of remote values: kind 0 bool, 1 number, 2 string, 3 object,
// 4 array; another kind is JSON null; null members and elements are skipped.
QJsonValue configValueToJsonValue(const RemoteConfigValuePtr &value);
void configValueMapToJsonObject(const RemoteConfigValueMap &members, QJsonObject &out);
void configValueListToJsonArray(const RemoteConfigValueList &elements, QJsonArray &out);
