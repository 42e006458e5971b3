#pragma once
// Control API of the assistant-framework stand-in (tests and the demo host
// only; not part of the host-facing interface).
//
// Calls recorded (vrx::standin::Recorder): "responseEventNotify" (navimo id,
// event name, data), "asyncGetMxqData" (request, component, force),
// "asyncStopGetMxqData" (request, component), "detachSharedMemory" (task id),
// "registerDocumentModifiedNotification" (requester),
// "addWaitingGetMxqDataObject" (task id, requester),
// "notifyDocumentModified" (notice, notice id, component),
// "documentDataReply" (reply), "sendDockPanelMessage" (message, component).
#include "mralite/knavimomanager.h"
#include "vrx/kstandinrecorder.h"

#include <QByteArray>

namespace knavimohost {
namespace control {
vrx::standin::Recorder &recorder();
// The shared data that the exchange keeps under a key (empty when none).
QByteArray sharedMemory(const QString &key);
QStringList sharedMemoryKeys();
// The key under which the data of a task is kept.
QString sharedMemoryKeyOf(const QString &taskId);
void reset();
// Marks a document encrypted for KNavimoManager::isDocumentEncrypted.
void setDocumentEncrypted(IKDocument *document, bool encrypted);
} // namespace control
} // namespace knavimohost
