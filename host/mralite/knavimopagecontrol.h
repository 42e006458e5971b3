#pragma once
// Control API of the host's "Navimo" page object (tests and the demo host
// only): which session the pages of a browsers group talk to, and a record
// of what they asked.
#include "mralite/kjscore.h"

#include <QList>
#include <QString>
#include <QVariant>

class KNavimoManager;
struct KNavimoCallback;

namespace knavimopage {
namespace control {
// The pages of `group` talk to the session `key` of the manager; panel
// events of the session go to them (the host registers its own event
// receiver for the key). `pluginName` is the plug-in page the group shows:
// an event naming another plug-in page is not for them (empty: every event).
// A group bound again talks to the new session.
void bindSession(const QString &group, KNavimoManager *manager, const QString &key,
                 const QString &pluginName = QString());
// The pages of the group no longer reach any session; their calls fail.
void unbindSession(const QString &group);
// The callback pair through which the pages of the group receive answers:
// where the host's panel hands a message meant for the page it shows.
KNavimoCallback replyCallback(const QString &group);

struct PageCall
{
    QString group;
    JSContextEnv page;
    QString member;
    QVariantList args;
};
// Every member call of the pages, oldest first.
QList<PageCall> calls();
// The answers and events delivered to the pages of the group, oldest first:
// {"kind": "reply"|"event", "value": ...}.
QVariantList delivered(const QString &group);
void clear();
} // namespace control
} // namespace knavimopage
