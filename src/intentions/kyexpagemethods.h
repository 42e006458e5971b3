#pragma once
// Dispatch of a web page's calls to an intention: the message's "method"
// names a slot of the intention taking the whole message (QVariantMap); only
// the names of the intention's allow-list are callable.
#include <QStringList>
#include <QVariantMap>

class QObject;

namespace kyexpage {
// True when a slot of the list was invoked with the message.
bool invokeMessageMethod(QObject *target, const QVariantMap &message, const QStringList &pageMethods);
} // namespace kyexpage
