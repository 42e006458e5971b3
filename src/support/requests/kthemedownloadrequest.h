#pragma once
// The body of a download-record request of the template download service
// (templates and their fonts) for one template id.
#include <QJsonObject>

QJsonObject themeDownloadRequestBody(qint64 templateId);
