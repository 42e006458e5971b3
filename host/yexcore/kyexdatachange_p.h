#pragma once
// Hooks of the presentation's edits into its document layer.
#include <QJsonObject>

namespace yexcore {
class KYexPresentationObj;
bool hasDataChangeSinks(KYexPresentationObj *p);
// Reports the changes of the slides since `before` (a presentation snapshot)
// to the sinks, then the transaction notification `code`.
void reportDataChanges(KYexPresentationObj *p, const QJsonObject &before, int code);
// The end of a change that left the document as it was: the layer's counter
// moves and the sinks hear the transaction notification `code` only.
void reportTransactionEnd(KYexPresentationObj *p, int code);
void dropDataChangeState(KYexPresentationObj *p);
} // namespace yexcore
