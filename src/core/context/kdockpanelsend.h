#pragma once
// Sends a message of the assistant to the host's AI dock panel.
#include <QJsonObject>
#include <QString>

namespace KYexnavimoUtilLite {

// Sends data (its "method" names the event) as a finished notify message of
// the task to the dock panel through the host's child process, with the main
// window that shows the document of fileInfo's "subwindow_id" when one does.
// Nothing is sent while the dock panel is hidden or without a task id.
void sendOsmariDockMessage(const QJsonObject &data, const QJsonObject &fileInfo, const QString &taskId);

} // namespace KYexnavimoUtilLite
