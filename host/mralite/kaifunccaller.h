#pragma once
// The host's AI function caller: opens an AI function of the host (in its AI
// task pane) from a deep-link request.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QWidget;

class KAIFuncCaller : public QObject
{
    Q_OBJECT
public:
    explicit KAIFuncCaller(QObject *parent = nullptr);
    void deeplinkCallAIFunc(QWidget *window, const QVariantMap &request);
};

// --- Control API of the stand-in (tests and the demo host only).
namespace kaifunccaller {
namespace control {
struct Call
{
    QPointer<QWidget> window;
    QVariantMap request;
};
QList<Call> calls();
void clear();
} // namespace control
} // namespace kaifunccaller
