#pragma once
// Control API of the stand-in download service (tests and the demo host only).
#include "gorrin/kdownloadmgr.h"
#include "vrx/kstandinrecorder.h"

#include <QUrl>

namespace kdownloadmgr {
namespace control {
// Every task for this exact URL fails with the code (and the second code of
// the error, its HTTP status), without any request.
void setUrlFailure(const QString &url, int errorCode, int secondCode = 0);
// Tasks for this host name (a bucket label in front of a service's name, for
// example) go to the scheme, host and port of target, with the original name
// in the "Host" header.
void routeHost(const QString &host, const QUrl &target);
// On: every task for a host other than this machine fails with ErrorNetwork,
// without any request (for runs whose addresses come from random input).
void setLoopbackOnly(bool only);
// The time-out of a download without data for tasks started from now on (60 s
// until set, for 0 or less, and after reset).
void setTransferTimeout(int ms);
// Tasks running now (all multi-downloads).
int runningCount();
// Transfers to one host at once, for tasks started from now on
// (kDefaultParallelPerHost until set, for 0 or less, and after reset).
void setParallelTransfersPerHost(int count);
// Transfers on the wire now, and tasks waiting for a transfer of their host.
int transferCount();
int queuedCount();
// Clears failures and the record; running tasks are ended without a report.
void reset();
// Calls: "createTask" (url, savePath, operation, priority, enableSSL, tag as
// text), "append" (task), "run" (number of tasks started), "cancel" (task,
// 0 for all), "finished" (task, error code: 0 for success). A failing
// "createTask" answers 0.
vrx::standin::Recorder &recorder();
} // namespace control
} // namespace kdownloadmgr
