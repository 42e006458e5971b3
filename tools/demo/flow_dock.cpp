// "dock": the host's AI dock panel works on the open deck through the shell's
// child process. It asks for the file information, the slide count, the word
// counts and the current slide, goes to slide 2, writes speaker notes, sets a
// font and a transition on all slides, puts a picture in as the background of
// slide 2 and inserts another one; meanwhile the user selects text and saves.
// Every reply and every event the presentation pushes to the dock is printed;
// pictures of the changed slides go to the output folder. Pictures come over
// https from a second emulator started with --https.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "core/context/kdockpanelmsg.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kxapplication.h"
#include "vrx/khostconfigcontrol.h"
#include "yexcore/kyexdockcontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexnotespage.h"
#include "yexcore/kyexsaveas.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Turns a JSON value into one line for the transcript. Objects and arrays stay compact JSON, while
// a plain value goes through QVariant, so a string comes out without quotes, the number 2 as 2,
// and null or a missing value as nothing.
QString compact(const QJsonValue &value)
{
    // QJsonDocument holds only an object or an array at its root, which is why these two are
    // handled apart from plain values.
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// Plays the dock's side of the talk. Requests go in through the host's manager, while answers and
// pushes are both read from the one list of messages the child process has sent. m_seen is the
// place in that list up to which messages were printed, so everything that waits or prints works
// from it. askFileInfo has to come first, because the later calls carry the file information it
// keeps.
class DockPanel
{
public:
    // Only references are kept, so the host and the child process must outlive the panel. runDock
    // declares the child before the dock for that reason.
    DockPanel(DemoHost &host, KVintraChildProcess &child) : m_host(host), m_child(child) {}

    // The dock's event; prints what comes back (waits for count messages).
    void call(const QString &method, const QJsonObject &params = {}, int count = 1)
    {
        // The count a caller passes covers replies and pushes alike, since both land in the same
        // list. With 0 nothing is waited for, and only what is already there gets printed.
        KDockPanelEventMsg event;
        // The number goes up before it is used, so the first call is dock-1 and each call has its
        // own id in the --log lines.
        event.taskId = QStringLiteral("dock-%1").arg(++m_calls);
        event.eventName = QStringLiteral("osmari_call");
        event.basicInfo = m_info;
        QJsonObject business{{QStringLiteral("method"), method}};
        // The key is left out altogether for a call without parameters: getSlideNumber sends just
        // its method.
        if (!params.isEmpty())
            business.insert(QStringLiteral("params"), params);
        event.businessInfo = business;
        // Printed before sending, so that the request stands above its answers in the transcript.
        DemoHost::print(QStringLiteral("dock: %1").arg(DemoHost::logging() ? callAsSent(method, params) : callInWords(method, params)));
        send(event.toJson(), count);
    }
    // A call as sent: the method and its parameters (--log).
    static QString callAsSent(const QString &method, const QJsonObject &params)
    {
        // QJsonObject keeps its keys sorted, so the pairs come in key order and not as the caller
        // wrote them: applyImage shows action before image_url. Strings are quoted and numbers are
        // not, so gotoSlide with index 2 reads: gotoSlide (index 2).
        QStringList pairs;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            pairs << QStringLiteral("%1 %2").arg(it.key(), it.value().isString() ? QStringLiteral("\"%1\"").arg(it.value().toString())
                                                          : it.value().isDouble() ? QString::number(it.value().toDouble())
                                                                                  : compact(it.value()));
        return pairs.isEmpty() ? method : QStringLiteral("%1 (%2)").arg(method, pairs.join(QStringLiteral(", ")));
    }
    // What the dock asks for, as its user would say it.
    static QString callInWords(const QString &method, const QJsonObject &params)
    {
        // Goes through QVariant so that numbers and strings read alike: the action 2, sent as a
        // number, compares equal to the text "2" further down. A missing key gives an empty text.
        const auto text = [&params](const char *key) { return params.value(QLatin1String(key)).toVariant().toString(); };
        if (method == QLatin1String("insertSpeech")) {
            // The notes by slide number: {"<slide>": "<notes>"} each.
            QStringList notes;
            // Both shapes are covered, one object for each slide as runDock sends them, or several
            // slides in one object.
            for (const QJsonValue &entry : params.value(QStringLiteral("speechinfo")).toArray()) {
                const QJsonObject one = entry.toObject();
                for (auto n = one.begin(); n != one.end(); ++n)
                    notes << QStringLiteral("slide %1 \"%2\"").arg(n.key(), n.value().toString());
            }
            return QStringLiteral("writes speaker notes (%1)").arg(notes.join(QStringLiteral(", ")));
        }
        if (method == QLatin1String("gotoSlide"))
            return QStringLiteral("goes to slide %1").arg(text("index"));
        if (method == QLatin1String("documentOperation"))
            return text("type") == QLatin1String("genSpeechNotes") ? QStringLiteral("starts writing speaker notes")
                                                                   : QStringLiteral("starts an operation on the deck");
        if (method == QLatin1String("modifyFont"))
            return QStringLiteral("sets the font %1 on every text").arg(text("fontName"));
        if (method == QLatin1String("setFullAnimation"))
            return QStringLiteral("sets the transition \"%1\" on every slide").arg(text("animationType"));
        // The action picks the sentence first, and only then is the picture's address filled in.
        // Any action other than 2 is worded as an insertion.
        if (method == QLatin1String("applyImage"))
            return (text("action") == QLatin1String("2") ? QStringLiteral("puts the picture %1 in as the background")
                                                          : QStringLiteral("inserts the picture %1"))
                .arg(text("image_url"));
        // These questions need nothing from their parameters, so a fixed table is enough. It is
        // built once, on the first call that gets this far.
        static const QMap<QString, QString> words{
            {QStringLiteral("getSlideNumber"), QStringLiteral("asks how many slides the deck has")},
            {QStringLiteral("getWordCount"), QStringLiteral("asks how many words are selected")},
            {QStringLiteral("getDocWordCount"), QStringLiteral("asks how many words the deck has")},
            {QStringLiteral("getCurrentSlide"), QStringLiteral("asks which slide is shown")},
            {QStringLiteral("getSelectMessage"), QStringLiteral("asks what is selected")}};
        // A method without words of its own is printed as sent, so a new call shows up in the
        // transcript before anyone has worded it here.
        return words.value(method, callAsSent(method, params));
    }
    void askFileInfo()
    {
        // Does not go through call(), because the event has another name and carries only the
        // number of the presentation's subwindow: the rest of the file information is what it asks
        // for.
        KDockPanelEventMsg event;
        event.taskId = QStringLiteral("dock-info");
        event.eventName = QLatin1String(kDockEventReqCurrentFileInfo);
        event.basicInfo.subwindowId =
            QString::number(KYexHostControl::subWindowNumber(m_host.presentation()));
        DemoHost::print(QStringLiteral("dock: %1").arg(DemoHost::logging() ? event.eventName
                                                                           : QStringLiteral("asks which file is open")));
        send(event.toJson(), 1);
        // send() has already waited and printed, so the list is read again here only to keep the
        // basic_info of the newest message for later calls. If the list is still empty, m_info
        // stays as it was.
        const auto sent = m_child.sentMessages();
        if (!sent.isEmpty())
            m_info = KCurrentFileInfo::readJson(QJsonDocument::fromJson(sent.last().json)
                                                    .object()[QStringLiteral("data")]
                                                    .toObject()[QStringLiteral("basic_info")]
                                                    .toObject());
    }
    // Prints the messages sent since the last look: in words, and as sent
    // with --log.
    void printNew()
    {
        // The list is taken once, so a message that goes out during the printing is left for the
        // next look. Since m_seen moves with each printed message, none is printed twice.
        const auto sent = m_child.sentMessages();
        for (; m_seen < sent.size(); ++m_seen) {
            const QJsonObject message = QJsonDocument::fromJson(sent[m_seen].json).object();
            const QJsonObject data = message[QStringLiteral("data")].toObject();
            const QJsonObject info = data[QStringLiteral("business_info")].toObject();
            // The order of the tests matters. A push is known by its flag, whatever else it holds.
            // An answer with no business_info but with basic_info is the reply about the open
            // file. What remains is the reply to a call.
            if (message[QStringLiteral("is_notify")].toBool())
                DemoHost::print(QStringLiteral("  the dock is told: %1").arg(describePush(data[QStringLiteral("event_name")].toString(), info)));
            else if (info.isEmpty() && data.contains(QStringLiteral("basic_info")))
                DemoHost::print(QStringLiteral("  answer: %1").arg(describeFile(KCurrentFileInfo::readJson(data[QStringLiteral("basic_info")].toObject()))));
            else
                DemoHost::print(QStringLiteral("  answer: %1").arg(describeReply(message[QStringLiteral("code")].toString(), info)));
            // The raw line follows the worded one, so the two can be compared message by message.
            if (DemoHost::logging())
                DemoHost::print(QStringLiteral("    %1 %2 code %3 %4")
                                    .arg(message[QStringLiteral("is_notify")].toBool() ? QStringLiteral("pushed") : QStringLiteral("reply"),
                                         message[QStringLiteral("task_id")].toString(), message[QStringLiteral("code")].toString(),
                                         compact(info)));
        }
    }

    // The information of the open file the dock was given, in words.
    static QString describeFile(const KCurrentFileInfo &file)
    {
        // A presentation that was never saved has no path and so an empty file name, which is
        // worded as a new presentation.
        const QString name = QFileInfo(file.filePath).fileName();
        return QStringLiteral("the file open is %1%2")
            .arg(name.isEmpty() ? QStringLiteral("a new presentation") : name,
                 file.isAllowModify ? QStringLiteral(", which may be changed") : QStringLiteral(", which may not be changed"));
    }

    // A message the presentation pushes to the dock, in words.
    static QString describePush(const QString &event, const QJsonObject &info)
    {
        // A missing length reads as 0 and is worded like an empty selection.
        if (event == QLatin1String("sigSelectionChanged"))
            return info.value(QStringLiteral("selectionLen")).toInt() > 0
                       ? QStringLiteral("the selection is \"%1\" (%2 characters from %3)")
                             .arg(info.value(QStringLiteral("selectionContent")).toString())
                             .arg(info.value(QStringLiteral("selectionLen")).toInt())
                             .arg(info.value(QStringLiteral("selectionStart")).toInt())
                       : QStringLiteral("nothing is selected");
        if (event == QLatin1String("selectedPicChange"))
            return info.value(QStringLiteral("status")).toInt() == 1
                       ? QStringLiteral("a shape of %1 x %2 is selected")
                             .arg(info.value(QStringLiteral("size")).toObject().value(QStringLiteral("width")).toInt())
                             .arg(info.value(QStringLiteral("size")).toObject().value(QStringLiteral("height")).toInt())
                       : QStringLiteral("no picture is selected");
        // The key is looked up with its trailing space. When it is absent the value reads as 0,
        // and the wording without a slide is used.
        if (event == QLatin1String("updateNoteStatus"))
            return info.value(QStringLiteral("index ")).toInt() > 0
                       ? QStringLiteral("the notes of slide %1 changed").arg(info.value(QStringLiteral("index ")).toInt())
                       : QStringLiteral("its notes status is to be read again, no slide named");
        if (event == QLatin1String("presentationAfterSave"))
            return QStringLiteral("the presentation was saved");
        // An event not worded above still appears, with its name and content.
        return QStringLiteral("%1 %2").arg(event, compact(info));
    }

    // The dock's answer to a call, in words (its code 001004000 is success).
    static QString describeReply(const QString &code, const QJsonObject &info)
    {
        // The wording depends on the reply alone: it names the call it answers, so no record of
        // open calls is needed to match the two.
        const QString event = info.value(QStringLiteral("event_name")).toString();
        const bool ok = code == QLatin1String("001004000");
        // Some answers spell their key with a trailing space, as the dock reads them.
        const auto value = [&info](const char *key) {
            // The plain key is tried first, then the same key with a space at its end, so "index"
            // also finds "index ". When neither is there the value is undefined, and toInt() makes
            // it 0.
            const QString k = QLatin1String(key);
            return info.contains(k) ? info.value(k) : info.value(k + QLatin1Char(' '));
        };
        // Answers to questions are worded from the value they carry. For calls that move or change
        // something, the code chooses between success and refusal. The selection's answer is
        // recognised by its method field instead of event_name.
        QString what;
        if (event == QLatin1String("getSlideNumber"))
            what = QStringLiteral("the deck has %1 slides").arg(value("slideNumber").toInt());
        else if (event == QLatin1String("getWordCount"))
            what = QStringLiteral("%1 word(s) selected").arg(value("result").toInt());
        else if (event == QLatin1String("getDocWordCount"))
            what = QStringLiteral("the deck has %1 words").arg(value("wordCount").toInt());
        else if (event == QLatin1String("getCurrentSlide"))
            what = QStringLiteral("slide %1 is shown").arg(value("index").toInt());
        else if (event == QLatin1String("gotoSlide"))
            what = ok ? QStringLiteral("went to the slide") : QStringLiteral("there is no such slide");
        else if (event == QLatin1String("insertSpeech"))
            what = ok ? QStringLiteral("the notes are written") : QStringLiteral("the notes could not be written");
        else if (event == QLatin1String("modifyFont"))
            what = ok ? QStringLiteral("the font is set on every text") : QStringLiteral("the font could not be set");
        else if (event == QLatin1String("setFullAnimation"))
            what = ok ? QStringLiteral("every slide has the transition \"%1\"").arg(value("animationType").toString())
                      : QStringLiteral("the host has no such transition");
        else if (event == QLatin1String("applyImage"))
            what = ok ? QStringLiteral("the picture is in place") : QStringLiteral("the picture could not be fetched");
        else if (info.value(QStringLiteral("method")).toString() == QLatin1String("selectedPicChange"))
            what = info.value(QStringLiteral("status")).toInt() == 1 ? QStringLiteral("a picture is selected")
                                                                      : QStringLiteral("no picture is selected");
        else
            what = info.isEmpty() ? QStringLiteral("received") : compact(info);
        // The code of a refusal is the dock's own detail (--log prints it with the message).
        return ok || code.isEmpty() || !DemoHost::logging() ? what : QStringLiteral("%1 (code %2)").arg(what, code);
    }
    // Waits until count more messages went out (at most 20 s).
    void waitFor(int count)
    {
        // Counts from the last printed message and not from the present length of the list, so a
        // message that came before the wait began still counts. With 5 printed, 6 sent and a count
        // of 2, the target is 7 and one more message is awaited.
        const int target = m_seen + count;
        QElapsedTimer timer;
        timer.start();
        // Running out of time is not an error: the loop ends and whatever did arrive is printed.
        // With a count of 0 the target is already met, so no event loop runs at all.
        while (m_child.sentMessages().size() < target && timer.elapsed() < 20000) {
            // Waits in turns of 20 ms inside an event loop, because timers, sockets and queued
            // calls of this thread are served only while one runs. A plain sleep would hold up the
            // very answers being waited for.
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Prints everything new, which may be more than count.
        printNew();
    }

private:
    void send(const QJsonObject &message, int count)
    {
        // An answer sent before this returns is not lost, since waitFor measures from m_seen and
        // not from the moment it is called.
        m_host.manager()->handleDockPanelEvent(message, QStringLiteral("yex"));
        waitFor(count);
    }

    DemoHost &m_host;
    KVintraChildProcess &m_child;
    // Default values until askFileInfo fills it, then sent along with each call.
    KCurrentFileInfo m_info;
    int m_calls = 0;
    // Index of the first message not yet printed. printNew alone moves it, and waitFor builds its
    // target on it.
    int m_seen = 0;
};

// An installed family for the font change (the first with "Serif" in its name).
QString demoFont()
{
    // The name is looked up among the installed families so that the new font can really be drawn
    // in the pictures. The search minds upper and lower case.
    const QStringList families = QFontDatabase().families();
    for (const QString &family : families) {
        if (family.contains(QLatin1String("Serif")))
            return family;
    }
    // Without a match the first installed family serves, and the fixed name is used only when the
    // list is empty.
    return families.value(0, QStringLiteral("DejaVu Sans"));
}

// The exit code rests on the pictures: 0 when at least one changed slide was written, 1 when none
// was or when the folder or the picture service failed. A refused or unanswered call is only
// printed, as some calls here are made to show a refusal.
int runDock(DemoHost &host, const QStringList &args)
{
    const QString folder = demoOutputFolder(QStringLiteral("dock"));
    if (folder.isEmpty())
        return 1;
    // Declared before the process, so it is destroyed after it: the directory with the certificate
    // stays until the emulator's process object is gone.
    QTemporaryDir scratch;
    QProcess pictures;
    const QString pictureService = startHttpsEmulator(pictures, scratch.filePath(QStringLiteral("cert.pem")));
    if (pictureService.isEmpty()) {
        DemoHost::print(QStringLiteral("host: the picture service did not start"));
        return 1;
    }
    DemoHost::print(QStringLiteral("host: pictures come from %1").arg(pictureService));

    // The shell: a main window with the deck, its child process, a signed-in
    // user who sees the dock panel.
    KxMainWindow window;
    // The window and the child process below are locals that the application object only points
    // to. Both pointers have to be cleared again before this function returns normally.
    window.setGeometry(40, 40, 1000, 640);
    window.getMdiArea()->addDocument(host.document());
    kxApp->setCurrentMainWindow(&window);
    KVintraChildProcess child;
    kxApp->setChildProcess(&child);
    KAccountRecord account;
    account.userId = QStringLiteral("demo-user");
    account.loginState = 1;
    kaccountsdk::control::setRecord(account);
    vrx::hostconfig::setPathValue(QStringLiteral("zepoffice/plugins/kzeposmari/dockpanelshow"), true);
    // Starts from a known slide, so that the later move to slide 2 is a real change.
    KYexHostControl::setCurrentSlide(host.presentation(), 1);

    // Taken before the dock's first request. The comparison at the end uses it to tell which
    // slides changed, so nothing may touch the deck earlier.
    const QJsonObject before = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("the deck"), before);
    DemoHost::print(QString());

    DockPanel dock(host, child);
    // Comes before the other calls, which send the file information received here.
    dock.askFileInfo();
    dock.call(QStringLiteral("getSlideNumber"));
    dock.call(QStringLiteral("getWordCount"));
    dock.call(QStringLiteral("getDocWordCount"));
    dock.call(QStringLiteral("getCurrentSlide"));
    dock.call(QStringLiteral("gotoSlide"), {{QStringLiteral("index"), 2}});
    dock.call(QStringLiteral("getCurrentSlide"));
    dock.call(QStringLiteral("gotoSlide"), {{QStringLiteral("index"), 9}});

    DemoHost::print(QStringLiteral("user: selects the first word of the title of slide 2"));
    KYexSelectionControl::selectText(host.presentation(), 2, 0, 3);
    // Prints at once without waiting, so it shows the pushes that went out during the selection
    // itself. One that comes later is printed at the next look.
    dock.printNew();
    DemoHost::print(QStringLiteral("user: clicks beside the text"));
    KYexSelectionControl::clearSelection(host.presentation());
    dock.printNew();

    // Sent with a count of 0, so the flow goes on without an answer. Should one come later, it is
    // printed along with the next call's messages.
    dock.call(QStringLiteral("documentOperation"), {{QStringLiteral("type"), QStringLiteral("genSpeechNotes")}}, 0);
    // Each object maps a slide number, written as text because JSON keys are strings, to the notes
    // for that slide.
    dock.call(QStringLiteral("insertSpeech"),
              {{QStringLiteral("speechinfo"),
                QJsonArray{QJsonObject{{QStringLiteral("2"), QStringLiteral("Start with the barn owl's silent flight.")}},
                           QJsonObject{{QStringLiteral("3"), QStringLiteral("Close with where to listen for owls.")}}}}});
    dock.call(QStringLiteral("modifyFont"), {{QStringLiteral("fontName"), demoFont()}});
    // Two transition names in turn: a success is worded with the name the answer carries, a
    // refusal as a transition the host does not have.
    dock.call(QStringLiteral("setFullAnimation"), {{QStringLiteral("animationType"), QStringLiteral("平滑")}});
    dock.call(QStringLiteral("setFullAnimation"), {{QStringLiteral("animationType"), QStringLiteral("螺旋")}});
    // Writing the notes selected each slide in turn: back to slide 2.
    dock.call(QStringLiteral("gotoSlide"), {{QStringLiteral("index"), 2}});
    // Action 2 puts the picture in as the background, and action 1, used by the two calls after
    // it, inserts it as a picture.
    dock.call(QStringLiteral("applyImage"),
              {{QStringLiteral("image_url"), pictureService + QStringLiteral("/dock/pictures/1280x720.jpg")},
               {QStringLiteral("action"), 2}});
    // Inserted pictures are centred on the slide: one of a size that leaves
    // the slide's text free (its lines end above the middle).
    dock.call(QStringLiteral("applyImage"),
              {{QStringLiteral("image_url"), pictureService + QStringLiteral("/dock/pictures/320x180.png")},
               {QStringLiteral("action"), 1}}, 2);
    // Normally nothing listens on port 1 of the local machine, so this address shows what the dock
    // hears when a picture cannot be fetched.
    dock.call(QStringLiteral("applyImage"),
              {{QStringLiteral("image_url"), QStringLiteral("http://127.0.0.1:1/dock/pictures/320x180.png")},
               {QStringLiteral("action"), 1}});
    dock.call(QStringLiteral("getSelectMessage"));

    // A hand edit of the notes: the host tells the dock by itself.
    const QString typed = QStringLiteral("Close with where to listen for owls. Ask who has heard one.");
    DemoHost::print(QStringLiteral("user: types \"%1\" as the notes of slide 3").arg(typed));
    KYexDockControl::typeNotes(host.presentation(), 3, typed);
    // No call was made here, so the one message awaited is the host's own push. If none comes, the
    // flow goes on after 20 seconds.
    dock.waitFor(1);

    // The host's save tells the presentation's listeners, the dock among them.
    const QString saved = QDir(folder).filePath(QStringLiteral("dock-deck.json"));
    // Has to run before the save, while a deck left by an earlier run is still in place.
    demoSayWhatIsReplaced(saved);
    DemoHost::print(QStringLiteral("user: saves the deck as %1").arg(saved));
    KYexSaveAs::save(host.presentation(), saved);
    dock.waitFor(1);

    // Taken after the last wait, so that changes made while messages were still coming in are part
    // of it.
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("the deck after the dock's changes"), after);
    // Compares the two snapshots, so slides the dock left alone get no picture.
    const int written = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("dock"));

    // The application object outlives this function, so it must let go of the local child and
    // window before they are destroyed, or it would keep pointers to dead objects.
    kxApp->setChildProcess(nullptr);
    kxApp->setCurrentMainWindow(nullptr);
    // Closes the emulator's standard input and gives it up to 3 seconds to end by itself. If it is
    // still running after that, the destructor of QProcess kills it.
    pictures.closeWriteChannel();
    pictures.waitForFinished(3000);
    return written > 0 ? 0 : 1;
}

// Built during static initialisation, before main runs. runDock is local to this file and is
// reached only through the pointer handed over here.
const DemoFlowRegistrar s_dock{{QStringLiteral("dock"), QString(),
                                QStringLiteral("the AI dock queries the deck, goes to a slide, writes notes, sets a "
                                               "font and a transition and puts pictures in"),
                                runDock}};
} // namespace
