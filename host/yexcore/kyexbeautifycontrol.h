#pragma once
// Control side of the beautify service stand-in (tests and the demo host).
//
// Every call of every service object is recorded with its map. Unscripted
// (the default, and the demo) the service works on the active presentation
// as the host does: each action edits the deck as one undo step (colours,
// fonts, both for a theme, SmartArt from the selected boxes, a new slide
// layout) and reports start, page progress and alternatives to its receiver,
// a turn of the event loop later. Scripted, a call only records and answers
// its scripted result; tests then fire the reports themselves. A deleted
// service is silent.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

struct IKPresentation;

namespace kyexbeautify {
namespace control {

struct Call
{
    QString name; // "execAction", "stopAction", ..., "notifyDecision"
    QString method;
    QVariantMap params;
    int code = 0;
    QString decision;
};

QVector<Call> calls();
QStringList callNames();
void clearCalls();

// What the presentation service answers: the beautify mask (default 63,
// every kind), and whether it makes a service at all (default true).
void setMask(int mask);
void setServiceAvailable(bool available);
int servicesCreated();
int liveServices();

void setScripted(bool scripted);
// The result of a bool call by name (default true); "fontDownload" is the
// flag a font download (function code 64) answers its method with.
void setResult(const QString &name, bool result);

// Invokes the method on the receiver of the newest live service's last
// call: "callback" with (params, state), any other with (params). False
// without a live service or receiver.
bool fire(const QString &method, const QVariantMap &params, int state = 0);

// Unscripted, a theme-template run (params "m_third" true, as over a
// generated deck) reports these call states in order (default: 2, then 4
// with one proposal picture); the deck takes the first alternative's colours
// and font right before the proposal.
void setTemplateRunStates(const QVector<int> &states);

// The pane type the presentation's window reports (default 1).
void setPaneType(IKPresentation *presentation, int type);

void reset();

} // namespace control
} // namespace kyexbeautify
