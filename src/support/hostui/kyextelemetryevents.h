#pragma once
// The usage events of the features and the satisfaction survey they ask
// for. The survey itself is shown by the survey code, which sets the
// presenter when the library loads.
#include <QString>
#include <QVariantMap>

class QWidget;

namespace KYexnavimoUtilLite {

// Asks for the survey of the active document at the position key, when the
// host supports it and a main window is there to show it over.
void showNpsSurvey(const QString &positionKey);
// Shows the survey of the component "yex" with the parameters over the
// parent; the survey code sets it when the library loads.
using NpsSurveyPresenter = void (*)(const QVariantMap &params, QWidget *parent);
void setNpsSurveyPresenter(NpsSurveyPresenter presenter);
// Hands the event with its fields (as text) and the component "yex" on to
// the host's usage events.
void reportTelemetryEvent(const QString &eventName, const QVariantMap &fields);

} // namespace KYexnavimoUtilLite
