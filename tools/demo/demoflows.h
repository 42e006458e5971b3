#pragma once
// The flows of the demo host. Each flow is one subcommand of `scripts/demo`
// (`scripts/demo <flow> [arguments]`); without arguments the flow "firstrun"
// runs, and arguments that name no flow go to the flow "ask". A flow
// registers itself from its own file:
//
//   static const DemoFlowRegistrar s_notes{
//       {"notes", "[slides]", "generate speaker notes", runNotesFlow}};
#include <QByteArray>
#include <QList>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QProcess;

#include <cstdint>
#include <functional>
#include <memory>

class DemoHost;
class KxMainWindow;
class KSubWindowHelperObject;

struct DemoFlow
{
    QString name;
    QString usage;   // the arguments, for the help text
    QString summary; // one line for the help text
    // Runs the flow on a started host; gives the process exit code.
    std::function<int(DemoHost &host, const QStringList &args)> run;
    // The file in the demo fixtures the flow opens unless --fixture names one
    // (empty: the default deck).
    QString fixture;
    // The flow's feature is a page: it runs in the browser engine (under an
    // X server of its own when none is asked for).
    bool page = false;
};

// Every registered flow, by name.
QList<DemoFlow> demoFlows();
const DemoFlow *findDemoFlow(const QString &name);

struct DemoFlowRegistrar
{
    explicit DemoFlowRegistrar(const DemoFlow &flow);
};

// A flow that asks the assistant panel for a change, discards it (the deck is
// as before), asks again and applies it, then renders the changed slides
// into the output folder (the first argument, else a default one).
struct DemoDecisionFlow
{
    QString name;         // the flow: output folder and picture names
    QString folder;       // where the pictures go (empty: the flow's own folder)
    QString session;      // the panel session it talks in
    QString functionCode; // what it asks for
    QString question;
    QString pending;      // caption words of the change waiting for the decision
    QString undone;       // ... after "discard"
    QString kept;         // ... after "apply"
    // Before the first question; false stops the flow with exit code 1.
    std::function<bool(DemoHost &host)> prepare;
    // Before the second question.
    std::function<void(DemoHost &host)> reprepare;
    // While the first change waits for the decision (other clicks of the
    // user), before "discard".
    std::function<void(DemoHost &host)> whilePending;
};

int runDecisionFlow(DemoHost &host, const QStringList &args, const DemoDecisionFlow &flow);
// The one-click presentation of the topic typed into the assistant panel,
// applied to the deck, with a picture of every new slide in the folder.
int runOneClickGeneration(DemoHost &host, const QString &topic, const QString &folder);
// The rest of a one-click presentation once the panel shows its outline in
// the bubble (the user's next step): the outline taken, the deck generated
// and the proposal applied, a picture of every new slide (named after the
// prefix) in the folder; 0 when slides were drawn.
int finishOneClickGeneration(DemoHost &host, const QString &session, const QString &bubbleId, const QJsonObject &before,
                             const QString &folder, const QString &prefix);

// The assistant panel's picture page, played by the demo on the session of
// the key: the page asks what the picture goes on, has the prompt improved
// and asks for that many pictures; the pictures downloaded (none when that
// failed, with a line).
QList<QByteArray> demoMakePictures(DemoHost &host, const QString &key, const QString &prompt, int count);
// The page puts the picture on the current slide, or makes it the slide's background.
void demoPlacePicture(DemoHost &host, const QString &key, const QByteArray &picture, bool background);

// The check card of the assistant's pane on the session of the key (its
// page in the browser engine), in the host's main window showing the deck:
// the user starts the check and the card lists its findings; then more runs
// on the card (its exit code is the result), or without more the card as
// drawn goes to the folder under the picture's name. The session ends with it.
class DemoPage;
class KxTaskPaneContainer;
// The card is shown for the question the user asked the panel, when there is one.
int demoRunCheckCard(DemoHost &host, const QString &key, const QString &folder, const QString &picture,
                     const std::function<int(DemoPage &page, KxTaskPaneContainer *pane)> &more = {},
                     const QString &question = QString());

// A prepare step: the user shows the slide and selects the text box there
// (false, with a line, when the deck has no such box).
std::function<bool(DemoHost &host)> selectBoxStep(int slide, uint32_t box);

// The host's main window showing the demo document, as the current main window.
void showDemoMainWindow(KxMainWindow &window, DemoHost &host);
// Starts a second standalone emulator serving https (with the extra
// arguments) and makes this process trust the certificate it writes to the
// path; its base URL, empty on failure.
QString startHttpsEmulator(QProcess &process, const QString &certificatePath,
                           const QStringList &extraArguments = QStringList());

// Runs the event loop until done() holds or the time is up; done() at the end.
bool demoWaitUntil(const std::function<bool()> &done, int timeoutMs = 15000);
// The body of a GET of the address (empty when it failed), as a page downloads it.
QByteArray demoDownload(const QString &url);

// Sets the host up to offer its web satisfaction survey at the end of a
// generation (the survey plug-in "kwebnps" is installed from pluginFolder and
// its start is recorded); the sub-window helper returned must live while the
// survey may show.
std::unique_ptr<KSubWindowHelperObject> demoPrepareSurvey(const DemoHost &host, const QString &pluginFolder);

// A skin icon as the host's skin would offer it: a round badge with a glyph,
// for the icons the stand-in skin does not have.
class QIcon;
QIcon demoSkinGlyph(const QString &glyph);
