#pragma once
// The display names of the AI features by host command id, and the feedback
// page of a feature with the client's identification in its address.
#include <QString>
#include <QVariantMap>

// "Generate Ppt", "Text To Picture", ... (translated); empty for an unknown id.
QString featureName(int commandId);
// The feedback form address of the host's configuration with the client's
// identification as query items (each value percent-encoded).
QString buildFeedbackWebUrl(const QVariantMap &extra, int commandId);
// Opens the feedback page of the feature: in the host's own browser for the
// features that may use it, else in the desktop's browser. Nothing is opened
// when the host's URL check refuses the address.
void openFeedback(int commandId, const QVariantMap &extra);
