// The dock bridge played through the assistant manager: the dock's events
// go in by handleDockPanelEvent, replies and pushed events come out through
// the shell's child process; host notifications come from the presentation
// core stand-in, pictures from the service emulator over https.
#include "core/context/kxyexosmarihandler.h"

#include "core/context/kdockpanelmsg.h"
#include "core/entry/kyexnavimomanager.h"

#include "defaultscenario.h"
#include "hoxel/kxmainwindow.h"
#include "kyextestutil.h"
#include "kyextestdecks.h"
#include "mralite/kaccountsdkcontrol.h"
#include "panels/box/kxyexaigcboxmanager.h"
#include "mralite/kcloudsvrproxycontrol.h"
#include "mralite/kfontlibrarycontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "mralite/kxloggerlitecontrol.h"
#include "serviceemulator.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "yexcore/kyexdockcontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <functional>
#include <QTimer>

using kyextest::EmulatorReply;
using kyextest::ServiceEmulator;

// Lets a QVariant hold this interface pointer. QSignalSpy records signal arguments as variants, so
// an argument of this type can only be kept once the type is declared here and registered at run
// time in SetUp.
Q_DECLARE_METATYPE(IKDocument *)

namespace {
// One slide as the host fixture wants it, with a single text shape. Its id is 2, which is the
// number the tests pass to selectText and selectShapes. The text goes in unchanged, so a caller
// can end it with a paragraph break.
QJsonObject slideWith(const char *text)
{
    return QJsonObject{{"shapes", QJsonArray{QJsonObject{{"id", 2}, {"name", "Title"}, {"kind", 17},
                                                          {"left", 100}, {"top", 100}, {"width", 400},
                                                          {"height", 80}, {"text", text}}}}};
}

// The texts are fixed because tests count on them. In "one two" the second word starts at offset
// 4, and deck(3) holds 2 + 3 + 3 = 8 words, the total expected from getDocWordCount. deck(0) has
// no slides and serves as the blank deck.
QJsonObject deck(int slides, const QString &cloudId = "0")
{
    QJsonArray list;
    for (int i = 0; i < slides; ++i)
        list.append(slideWith(i == 0 ? "one two" : "more words here"));
    return {{"name", "deck.pptx"}, {"folder", "/decks"}, {"cloud_file_id", cloudId},
            {"slide_size", QJsonObject{{"width", 720}, {"height", 405}}}, {"slides", list}};
}

class OsmariHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<IKDocument *>();
        KYexHostControl::reset();
        kyextest::addSdkRoutes(sdk);
        // The settings lead to the emulator before the manager is built, so nothing the manager
        // starts can go to another address.
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), sdk.baseUrl().toString());
        // A signed-in user is a condition for pushed events:
        // notificationsAreIgnoredUntilTheDockTalksAboutADocument swaps in an empty record and the
        // pushes stop.
        KAccountRecord account;
        account.userId = QStringLiteral("u1");
        account.loginState = 1;
        kaccountsdk::control::setRecord(account);
        vrx::hostconfig::setPathValue(QStringLiteral("zepoffice/plugins/kzeposmari/dockpanelshow"), true);
        kxApp->setChildProcess(&child);
        // Built last of the environment, after account, configuration and child process are in
        // place. The fixture owns this raw pointer.
        manager = new KYexNavimoManager;
        presentation = KYexHostControl::openPresentation(deck(3));
        document = KYexHostControl::documentOf(presentation.get());
        // The window has to show the document, because a reply is addressed to the main window in
        // which the document of the request is shown. Tests that reopen the presentation and
        // depend on the window add the new document again.
        window.getMdiArea()->addDocument(document.get());
        kxApp->setCurrentMainWindow(&window);
    }
    void TearDown() override
    {
        // The manager goes first, while documents, window and child process still exist, since its
        // destruction takes the notify filters and event sinks off the open documents.
        delete manager;
        kxApp->setCurrentMainWindow(nullptr);
        // The application holds plain pointers to members of this fixture. They are cleared here
        // because the members are destroyed right after TearDown.
        kxApp->setChildProcess(nullptr);
        kxApp->setNavimoManager(QStringLiteral("yex"), nullptr);
        KYexHostControl::reset();
    }

    // The decimal sub-window number is how a request names its document. Tests that need a request
    // for no open document use 4711 instead.
    QString sidOf(IKPresentation *p) const { return QString::number(KYexHostControl::subWindowNumber(p)); }
    // Builds a complete request for one document. The task id is derived from the method, for
    // example T-gotoSlide, so a reply can be traced to its call. The local id "abc", with the
    // message's other defaults, makes the reply codes start with 001004.
    KDockPanelEventMsg event(const QString &method, const QJsonValue &params, IKPresentation *p = nullptr) const
    {
        KDockPanelEventMsg msg;
        msg.taskId = QStringLiteral("T-%1").arg(method);
        msg.eventName = QStringLiteral("osmari_call");
        msg.basicInfo.subwindowId = sidOf(p ? p : presentation.get());
        msg.basicInfo.localDocId = QStringLiteral("abc");
        // An empty method leaves business_info out altogether, which makes the handler dispatch by
        // the event name. That differs from a business_info without a method, which ends the
        // dispatch.
        if (!method.isEmpty()) {
            QJsonObject business{{"method", method}};
            // Undefined stands for "no params key at all". A null or an empty object would still
            // be inserted and would reach the handler as given.
            if (!params.isUndefined())
                business.insert("params", params);
            msg.businessInfo = business;
        }
        return msg;
    }
    // Sends the dock call; the messages it made the handler send.
    QList<QJsonObject> call(const QString &method, const QJsonValue &params = QJsonValue::Undefined,
                            IKPresentation *p = nullptr)
    {
        // Only messages sent before the handler returns are collected. A request answered later,
        // such as applyImage with its download, needs OsmariPictureTest::apply instead.
        return send(event(method, params, p).toJson());
    }
    QList<QJsonObject> send(const QJsonObject &message)
    {
        // The child process keeps all messages of the test in one growing list, so the size before
        // the call marks where the new ones begin.
        const int before = child.sentMessages().size();
        manager->handleDockPanelEvent(message, "yex");
        return sentSince(before);
    }
    // Parses the messages from the given position on, in sending order. Text that is no JSON
    // object would come out as an empty object, so the number of entries still equals the number
    // of messages.
    QList<QJsonObject> sentSince(int before) const
    {
        QList<QJsonObject> out;
        const auto sent = child.sentMessages();
        for (int i = before; i < sent.size(); ++i)
            out.append(QJsonDocument::fromJson(sent[i].json).object());
        return out;
    }
    // Reads the part that carries the result. A missing key gives an empty object here, and a
    // lookup in that gives 0 or an empty string.
    static QJsonObject business(const QJsonObject &message)
    {
        return message["data"].toObject()["business_info"].toObject();
    }
    // The name of a pushed event sits directly in data. A reply also carries an event_name inside
    // business_info, which repeats the called method, so the two must not be mixed up.
    static QString eventName(const QJsonObject &message)
    {
        return message["data"].toObject()["event_name"].toString();
    }
    // Picks one kind of event out of a batch. One host action can push several, for instance
    // sigSelectionChanged together with selectedPicChange when text is selected.
    static QList<QJsonObject> named(const QList<QJsonObject> &messages, const QString &name)
    {
        QList<QJsonObject> out;
        for (const QJsonObject &m : messages) {
            if (eventName(m) == name)
                out.append(m);
        }
        return out;
    }
    // The messages sent while act runs.
    QList<QJsonObject> during(const std::function<void()> &act)
    {
        // Unlike notify, this wraps a real action on the host, which may raise more than one
        // notification by itself.
        const int before = child.sentMessages().size();
        act();
        return sentSince(before);
    }
    // The events the handler pushes for a host notification.
    QList<QJsonObject> notify(IKCoreObject *to, int type, int64_t param = 0, IKCoreObject *about = nullptr)
    {
        // Fires one bare notification with the host's own number. The meaning of param depends on
        // the type: for 149 it is a document pointer as an integer. The about argument is the
        // object concerned, such as the selection for 8196 or the notes for 47.
        const int before = child.sentMessages().size();
        KYexHostControl::fireNotify(to, type, param, about);
        return sentSince(before);
    }
    // Window notifications and filters belong to the document window, not to the document, so
    // tests need this object to fire them and to count filters. Items of the windows collection
    // are numbered from 1.
    IKCoreObject *windowObject(IKPresentation *p)
    {
        KComPtr<IKDocumentWindows> windows;
        p->getWindows(windows.put());
        KComPtr<IKDocumentWindow> w;
        windows->getItem(1, w.put());
        KComPtr<IKCoreObject> core = w.query<IKCoreObject>();
        return core.get(); // the window lives with its presentation
    }
    // Takes a slide number starting at 1, as the dock does, while the JSON array starts at 0:
    // slideJson(3) reads element 2.
    QJsonObject slideJson(int index) const
    {
        return KYexHostControl::presentationJson(presentation.get())["slides"].toArray()[index - 1].toObject();
    }
    // The handler belongs to the manager, so this reference ends with the manager and must be
    // fetched again after a new one is made.
    KxYexOsmariHandler &handler() { return manager->dockBridge(); }

    // Members are destroyed from the bottom up, so the document and presentation references are
    // released before the window, the child process and the emulator go.
    ServiceEmulator sdk;
    KVintraChildProcess child;
    KxMainWindow window;
    KYexNavimoManager *manager = nullptr;
    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> document;
};

// ---------------------------------------------------------------- dispatch

TEST_F(OsmariHandlerTest, dockEventsCallTheDockMethodsByName)
{
    // The first two fields are two ways to name a method: method goes into business_info, and
    // eventName, when not empty, replaces the default osmari_call. The last field is the name
    // repeated in the reply, which stays empty when the event name did the dispatch.
    struct Case
    {
        const char *method;
        const char *eventName;
        int replies;
        const char *repliedEventName;
    };
    // Only exact names of dock methods count. deleteLater is an ordinary QObject slot,
    // exportPresentationContent can be called from C++ but not by the dock, and a name with its
    // signature attached matches nothing. All of these end without a reply.
    const Case cases[] = {
        {"getSlideNumber", "", 1, "getSlideNumber"}, // by business_info."method"
        {"", "getSlideNumber", 1, ""},               // by event name, an empty "event_name"
        {"deleteLater", "", 0, ""},                  // not a dock method
        {"exportPresentationContent", "", 0, ""},
        {"getSlideNumber(QVariantMap)", "", 0, ""},
        {"", "noSuchMethod", 0, ""},
    };
    for (const Case &c : cases) {
        KDockPanelEventMsg msg = event(c.method, QJsonValue::Undefined);
        if (*c.eventName)
            msg.eventName = c.eventName;
        const QList<QJsonObject> out = send(msg.toJson());
        ASSERT_EQ(out.size(), c.replies) << c.method << c.eventName;
        // A reply carries the task id of its request and is_notify false. A pushed event has
        // is_notify true and an id of its own.
        if (c.replies) {
            EXPECT_EQ(out[0]["task_id"].toString(), msg.taskId);
            EXPECT_FALSE(out[0]["is_notify"].toBool());
            EXPECT_EQ(business(out[0])["event_name"].toString(), c.repliedEventName);
            EXPECT_EQ(business(out[0])["slideNumber"].toInt(), 3);
        }
    }
    // Replies go to the main window that shows the document.
    EXPECT_EQ(child.sentMessages().first().mainWindow.data(), &window);
    // An empty method name in a business_info ends the dispatch.
    KDockPanelEventMsg empty = event("getSlideNumber", QJsonValue::Undefined);
    empty.businessInfo = QJsonObject{{"params", QJsonObject{}}};
    EXPECT_TRUE(send(empty.toJson()).isEmpty());
}

// The code is three groups of three digits. The first is 001 with a local id, 002 with a cloud id
// and 000 with neither; the second is 004 in every case here; the third is the outcome. An empty
// outcome becomes 000 when modifying is allowed and 001 when it is not, so cloud id 42 without
// permission gives 002 004 001.
TEST_F(OsmariHandlerTest, replyCodesTellTheDocumentAndTheOutcome)
{
    struct Case
    {
        const char *local;
        const char *cloud;
        bool allowModify;
        const char *outcome;
        const char *code;
    };
    const Case cases[] = {
        {"abc", "", true, "", "001004000"},    {"", "42", false, "", "002004001"},
        {"", "42", false, "012", "002004012"}, {"", "", true, "000", "000004000"},
        {"", "", false, "008", "000004008"},
    };
    for (const Case &c : cases) {
        KDockPanelEventMsg msg;
        msg.basicInfo.localDocId = c.local;
        msg.basicInfo.cloudFileId = c.cloud;
        msg.basicInfo.isAllowModify = c.allowModify;
        EXPECT_EQ(KxYexOsmariHandler::makeReplyCode(msg, c.outcome), c.code);
    }
}

// The handler starts suspended and attaches to a document at the first request about it. Even a
// plain query such as getSlideNumber is enough.
TEST_F(OsmariHandlerTest, notificationsAreIgnoredUntilTheDockTalksAboutADocument)
{
    EXPECT_TRUE(handler().isSuspended());
    // The same notification is fired before and after the first request, so the attached document
    // is the only difference between silence and a push.
    EXPECT_TRUE(notify(document.get(), 10).isEmpty());
    call("getSlideNumber");
    EXPECT_FALSE(handler().isSuspended());
    const QList<QJsonObject> saved = notify(document.get(), 10);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(eventName(saved[0]), "presentationAfterSave");
    EXPECT_TRUE(saved[0]["is_notify"].toBool());
    // A pushed event answers no request whose id it could take over, so it brings a 32-character
    // id of its own.
    EXPECT_EQ(saved[0]["task_id"].toString().size(), 32);
    // Without a signed-in user the panel is not shown: nothing is pushed.
    kaccountsdk::control::setRecord(KAccountRecord());
    EXPECT_TRUE(notify(document.get(), 10).isEmpty());
}

// The handler remembers the last selection it reported. The host announces one change through two
// notifications, and without that memory the dock would hear of it twice.
TEST_F(OsmariHandlerTest, selectedTextIsPushedOncePerNewSelection)
{
    // The spy is connected before the first selection because the signal is armed from
    // construction and goes out with the first new selection only.
    QSignalSpy modified(&handler(), &KxYexOsmariHandler::sigDocumentModified);
    call("getSlideNumber");
    // The host tells a new selection by 27 (the document) and 8196 (the window's selection).
    QList<QJsonObject> all = during([&] { KYexSelectionControl::selectText(presentation.get(), 2, 0, 3); });
    QList<QJsonObject> out = named(all, "sigSelectionChanged");
    // The edited text box is a single drawing shape: its picture status goes too.
    ASSERT_EQ(named(all, "selectedPicChange").size(), 1);
    EXPECT_EQ(business(named(all, "selectedPicChange")[0])["status"].toInt(), 1);
    EXPECT_EQ(modified.count(), 1); // armed at construction: once
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["selectionContent"].toString(), "one");
    EXPECT_EQ(business(out[0])["selectionLen"].toInt(), 3);
    EXPECT_EQ(business(out[0])["selectionStart"].toInt(), 0);
    EXPECT_EQ(business(out[0])["source"].toString(), "mraWindowSelectionChange");
    KComPtr<IKCoreObject> selection = KYexDockControl::selectionSender(presentation.get());
    // Both notifications are repeated with the selection unchanged. Neither pushes again, so the
    // comparison is made on the selection and not on the kind of notification.
    EXPECT_TRUE(named(notify(document.get(), 27), "sigSelectionChanged").isEmpty()); // the same selection
    EXPECT_TRUE(notify(windowObject(presentation.get()), 8196, 0, selection.get()).isEmpty());
    EXPECT_EQ(modified.count(), 1);

    // Notification 48 pushes one empty selection, then none.
    out = named(notify(windowObject(presentation.get()), 48, 0, selection.get()), "sigSelectionChanged");
    // The empty selection is remembered like any other, which is why the second 48 below finds
    // nothing new to tell.
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["selectionLen"].toInt(), 0);
    EXPECT_EQ(business(out[0])["selectionContent"].toString(), "");
    EXPECT_TRUE(named(notify(windowObject(presentation.get()), 48, 0, selection.get()), "sigSelectionChanged").isEmpty());

    // A new selection, then none: 8196 pushes the empty selection too.
    out = named(during([&] { KYexSelectionControl::selectText(presentation.get(), 2, 4, 3); }), "sigSelectionChanged");
    // In "one two" offset 4 with length 3 is "two". The range differs from the last reported one,
    // which is now empty, so it is pushed.
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["selectionContent"].toString(), "two");
    EXPECT_EQ(business(out[0])["selectionStart"].toInt(), 4);
    out = named(during([&] { KYexSelectionControl::clearSelection(presentation.get()); }), "sigSelectionChanged");
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["selectionLen"].toInt(), 0);

    // The export arms the modified signal again.
    handler().exportPresentationContent(event("", QJsonValue::Undefined).toJson());
    KYexSelectionControl::selectText(presentation.get(), 2, 0, 2);
    // The total of 2 also shows that the selections between the first one and the export did not
    // emit the signal.
    EXPECT_EQ(modified.count(), 2);
}

// "line\r" has five characters and all five are selected. The dock gets "line" with length 4, so
// the length is taken from the text after the cut and not from the host's range.
TEST_F(OsmariHandlerTest, aTrailingParagraphBreakIsCutFromTheSelection)
{
    QJsonObject fixture = deck(1);
    QJsonArray slides{slideWith("line\r")};
    fixture["slides"] = slides;
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(fixture);
    // This request attaches the handler to the second presentation; without it the selection below
    // would push nothing.
    call("getSlideNumber", QJsonValue::Undefined, p.get());
    const QList<QJsonObject> out =
        named(during([&] { KYexSelectionControl::selectText(p.get(), 2, 0, 5); }), "sigSelectionChanged");
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["selectionContent"].toString(), "line");
    EXPECT_EQ(business(out[0])["selectionLen"].toInt(), 4);
}

// Three sources can report changed notes: document notification 514, window notification 47 and
// the presentation's own events. All stay silent until the dock has sent genSpeechNotes for this
// document.
TEST_F(OsmariHandlerTest, noteStatusIsPushedOnlyAfterTheDockMadeSpeechNotes)
{
    call("getSlideNumber");
    KComPtr<IKCoreObject> notes = KYexDockControl::notesSender(presentation.get(), 2);
    KComPtr<IKPresentationEventSource> source = presentation.query<IKPresentationEventSource>();
    ASSERT_TRUE(source);
    EXPECT_TRUE(notify(document.get(), 514).isEmpty());
    EXPECT_TRUE(notify(windowObject(presentation.get()), 47, 0, notes.get()).isEmpty());

    call("documentOperation", QJsonObject{{"type", "genImages"}});
    // genImages is recorded as an operation as well, but it does not switch the note status on.
    EXPECT_TRUE(notify(document.get(), 8194).isEmpty());
    call("documentOperation", QJsonObject{{"type", "genSpeechNotes"}});
    EXPECT_EQ(handler().documents().first()->operations, 3u);

    QList<QJsonObject> out = notify(document.get(), 514);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(eventName(out[0]), "updateNoteStatus");
    // The key ends with a space, and the next line checks that the plain spelling is absent. A
    // change to the key would have to be made on both sides of the bridge. Index 0 goes out here
    // because 514 names no slide.
    EXPECT_EQ(business(out[0])["index "].toInt(), 0);
    EXPECT_FALSE(business(out[0]).contains("index"));
    out = notify(windowObject(presentation.get()), 47, 0, notes.get());
    ASSERT_EQ(out.size(), 1);
    // Notification 47 brings the notes object itself, from which the handler finds slide 2.
    EXPECT_EQ(business(out[0])["index "].toInt(), 2);
    // When the notes lead to no slide number, nothing is pushed, not even an index of 0.
    KComPtr<IKCoreObject> unknownSlide = KYexDockControl::notesSender(presentation.get(), -1);
    EXPECT_TRUE(notify(windowObject(presentation.get()), 47, 0, unknownSlide.get()).isEmpty());

    const int before = child.sentMessages().size();
    // Of these two presentation events just one leads to a message, so the list must hold a single
    // entry after both.
    source->raiseEvent(2, 0);
    source->raiseEvent(3, 0);
    ASSERT_EQ(sentSince(before).size(), 1);
    EXPECT_EQ(eventName(sentSince(before)[0]), "updateNoteStatus");
}

// A hand edit of a slide's notes reaches the dock by itself (the host tells
// the window about those notes); the dock's own writes and edits elsewhere
// do not.
TEST_F(OsmariHandlerTest, notesTypedByTheUserAreReportedWithTheirSlide)
{
    call("getSlideNumber");
    int before = child.sentMessages().size();
    // The host accepts the text, but nothing is reported because genSpeechNotes has not been
    // requested yet.
    ASSERT_TRUE(KYexDockControl::typeNotes(presentation.get(), 3, "typed before the dock made notes"));
    EXPECT_TRUE(sentSince(before).isEmpty());

    call("documentOperation", QJsonObject{{"type", "genSpeechNotes"}});
    // The position is taken again after the request, so that messages caused by the request itself
    // are not counted as reports of the typing.
    before = child.sentMessages().size();
    ASSERT_TRUE(KYexDockControl::typeNotes(presentation.get(), 3, "Ask who has heard an owl."));
    QList<QJsonObject> out = sentSince(before);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(eventName(out[0]), "updateNoteStatus");
    EXPECT_EQ(business(out[0])["index "].toInt(), 3);
    EXPECT_TRUE(QString::fromUtf8(QJsonDocument(slideJson(3)).toJson()).contains("Ask who has heard an owl."));

    // The same text again changes nothing; no slide 4.
    before = child.sentMessages().size();
    EXPECT_TRUE(KYexDockControl::typeNotes(presentation.get(), 3, "Ask who has heard an owl."));
    EXPECT_FALSE(KYexDockControl::typeNotes(presentation.get(), 4, "x"));
    EXPECT_TRUE(sentSince(before).isEmpty());

    // The dock's own notes: its answer only.
    out = call("insertSpeech", QJsonObject{{"speechinfo", QJsonArray{QJsonObject{{"2", "From the dock."}}}}});
    // insertSpeech writes notes through the same host, which could come back as a note change. The
    // single message must be the answer, or the dock would be told of its own writing.
    ASSERT_EQ(out.size(), 1);
    EXPECT_NE(eventName(out[0]), "updateNoteStatus");
}

// One document has a cloud id and one has an empty id. Both are attached, so that the empty id
// alone explains why the local one pushes nothing.
TEST_F(OsmariHandlerTest, theCloudFileIdIsPushedOnceAndNeverEmpty)
{
    KComPtr<IKPresentation> cloud = KYexHostControl::openPresentation(deck(1, "4242"));
    KComPtr<IKDocument> cloudDoc = KYexHostControl::documentOf(cloud.get());
    KComPtr<IKPresentation> local = KYexHostControl::openPresentation(deck(1, ""));
    KComPtr<IKDocument> localDoc = KYexHostControl::documentOf(local.get());
    // Notification 149 comes from the collection of all documents, so the document it concerns has
    // to be found through the parameter.
    IKCoreObject *app = KYexHostControl::documentCollection();
    // Not attached yet: nothing.
    EXPECT_TRUE(notify(app, 149, qint64(quintptr(static_cast<IUnknown *>(cloudDoc.get())))).isEmpty());
    call("getSlideNumber", QJsonValue::Undefined, cloud.get());
    call("getSlideNumber", QJsonValue::Undefined, local.get());
    const auto fire = [&](IKDocument *doc) {
        // The pointer is converted to IUnknown before it becomes an integer. Interface pointers to
        // one COM object may differ in value, and only the IUnknown pointer identifies the object.
        return notify(app, 149, qint64(quintptr(static_cast<IUnknown *>(doc))));
    };
    EXPECT_TRUE(fire(localDoc.get()).isEmpty());
    const QList<QJsonObject> out = fire(cloudDoc.get());
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(eventName(out[0]), "NAVIMO_SYNC_CLOUD_FILEID");
    // The id travels in basic_info, where every message names its document, so this event needs no
    // business content.
    EXPECT_TRUE(business(out[0]).isEmpty());
    EXPECT_EQ(out[0]["data"].toObject()["basic_info"].toObject()["cloud_file_id"].toString(), "4242");
    // The id has been reported for this document, so the same notification stays silent the second
    // time.
    EXPECT_TRUE(fire(cloudDoc.get()).isEmpty());
}

// The handler keeps a filter on each document's window and a sink on each presentation. Closing
// one document must remove its own pair and leave the other's in place.
TEST_F(OsmariHandlerTest, eachDocumentIsDetachedFromItsOwnWindow)
{
    KComPtr<IKPresentation> second = KYexHostControl::openPresentation(deck(2));
    call("getSlideNumber");
    call("getSlideNumber", QJsonValue::Undefined, second.get());
    ASSERT_EQ(handler().documents().size(), 2);
    EXPECT_EQ(KYexHostControl::notifyFilterCount(windowObject(presentation.get())), 1);
    EXPECT_EQ(KYexHostControl::notifyFilterCount(windowObject(second.get())), 1);
    EXPECT_EQ(KYexDockControl::eventSinkCount(presentation.get()), 1);

    QSignalSpy modified(&handler(), &KxYexOsmariHandler::sigDocumentModified);
    // The fixture still holds references to the closed presentation, so its sink count can be read
    // after closing.
    KYexHostControl::closePresentation(presentation.get());
    EXPECT_EQ(modified.count(), 1);
    ASSERT_EQ(handler().documents().size(), 1);
    EXPECT_EQ(KYexDockControl::eventSinkCount(presentation.get()), 0);
    EXPECT_EQ(KYexHostControl::notifyFilterCount(windowObject(second.get())), 1);

    // Without this clean-up the second document, which stays open, would keep a filter and a sink
    // that point to a destroyed handler.
    delete manager;
    // TearDown deletes this pointer too, so it must not keep the old address.
    manager = nullptr;
    EXPECT_EQ(KYexHostControl::notifyFilterCount(windowObject(second.get())), 0);
    EXPECT_EQ(KYexDockControl::eventSinkCount(second.get()), 0);
    manager = new KYexNavimoManager;
}

// ---------------------------------------------------------------- queries

TEST_F(OsmariHandlerTest, gotoSlideSelectsOnlySlidesThatExist)
{
    // The cases run in order on one presentation, and current is the slide shown after each. A
    // refused request must leave the slide of the case before: index 0 and index 4 both stay on
    // slide 2.
    struct Case
    {
        QJsonValue params;
        const char *msg;
        const char *outcome;
        int current;
    };
    // Failures have different outcomes. Index -1 gives 012, while 0, a number behind the last
    // slide and missing params give 008. The highest valid index equals the slide count, 3.
    const Case cases[] = {
        {QJsonObject{{"index", -1}}, "error", "012", 1}, {QJsonObject{{"index", 2}}, "success", "000", 2},
        {QJsonObject{{"index", 0}}, "error", "008", 2},  {QJsonObject{{"index", 4}}, "error", "008", 2},
        {QJsonValue::Undefined, "error", "008", 2},      {QJsonObject{{"index", 3}}, "success", "000", 3},
    };
    // Slide 1 is set by hand, so the first case, which fails, has a known slide to stay on.
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    for (const Case &c : cases) {
        const QList<QJsonObject> out = call("gotoSlide", c.params);
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(business(out[0])["msg"].toString(), c.msg);
        EXPECT_EQ(out[0]["code"].toString(), QStringLiteral("001004") + c.outcome);
        EXPECT_EQ(KYexHostControl::currentSlide(presentation.get()), c.current);
    }
}

TEST_F(OsmariHandlerTest, queriesAnswerForBlankAndFilledDecks)
{
    KComPtr<IKPresentation> blank = KYexHostControl::openPresentation(deck(0));
    // The blank deck shows that zero slides or words are a valid answer with outcome 000 and not
    // an error.
    struct Case
    {
        IKPresentation *p;
        const char *method;
        const char *key;
        qint64 value;
        const char *outcome;
    };
    // getWordCount answers 1 for the deck with text, although it has 8 words, and 0 for the blank
    // one; the full count comes from getDocWordCount. The key "wordCount " ends with a space that
    // belongs to it.
    const Case cases[] = {
        {presentation.get(), "getSlideNumber", "slideNumber", 3, "000"},
        {blank.get(), "getSlideNumber", "slideNumber", 0, "000"},
        {presentation.get(), "getWordCount", "result", 1, "000"},
        {blank.get(), "getWordCount", "result", 0, "000"},
        {presentation.get(), "getDocWordCount", "wordCount ", 8, "000"},
        {blank.get(), "getDocWordCount", "wordCount ", 0, "000"},
    };
    for (const Case &c : cases) {
        const QList<QJsonObject> out = call(c.method, QJsonValue::Undefined, c.p);
        ASSERT_EQ(out.size(), 1) << c.method;
        // JSON numbers are doubles, so the value is read as a double and then narrowed for the
        // comparison.
        EXPECT_EQ(qint64(business(out[0])[c.key].toDouble()), c.value) << c.method;
        EXPECT_EQ(out[0]["code"].toString(), QStringLiteral("001004") + c.outcome) << c.method;
    }
    // A request for no open document.
    KDockPanelEventMsg gone = event("getWordCount", QJsonValue::Undefined);
    // No window has this number, so the request finds no document. getWordCount still answers,
    // with outcome 012, while getSelectMessage stays silent for the same request.
    gone.basicInfo.subwindowId = "4711";
    QList<QJsonObject> out = send(gone.toJson());
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0]["code"].toString(), "001004012");
    gone.businessInfo["method"] = "getSelectMessage";
    EXPECT_TRUE(send(gone.toJson()).isEmpty());
}

// The view id in the request decides which window is asked. An id that belongs to no view gives
// index 0 and outcome 012 rather than the slide of some other window.
TEST_F(OsmariHandlerTest, currentSlideOfTheWindowWithTheRequestedView)
{
    KYexHostControl::setCurrentSlide(presentation.get(), 2);
    KDockPanelEventMsg msg = event("getCurrentSlide", QJsonValue::Undefined);
    msg.basicInfo.viewId = "deadbeef";
    QList<QJsonObject> out = send(msg.toJson());
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["index "].toInt(), 0);
    EXPECT_EQ(out[0]["code"].toString(), "001004012");

    KComPtr<IKDocumentWindows> windows;
    presentation->getWindows(windows.put());
    KComPtr<IKDocumentWindow> w;
    windows->getItem(1, w.put());
    KComPtr<IKView> view;
    w->getView(view.put());
    KComPtr<IKHostView> hostView = view.query<IKHostView>();
    // The id is the address of the host view in hexadecimal, without a 0x prefix. It is taken from
    // the IKHostView interface, since another interface of the same view might have a different
    // address.
    msg.basicInfo.viewId = QString::number(quintptr(hostView.get()), 16);
    out = send(msg.toJson());
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["index "].toInt(), 2);
    EXPECT_EQ(out[0]["code"].toString(), "001004000");
}

TEST_F(OsmariHandlerTest, theExportIsIndentedAndFollowsTheRequestedRange)
{
    const QString all = handler().exportPresentationContent(event("", QJsonValue::Undefined).toJson());
    // A line break followed by four spaces is what QJsonDocument writes in its indented form;
    // compact output would contain neither.
    EXPECT_TRUE(all.contains("\n    \""));
    const QJsonObject content = QJsonDocument::fromJson(all.toUtf8()).object();
    EXPECT_EQ(content["slides"].toArray().size(), 3);
    // Backgrounds are left out unless the request sets enable_background, as the second export
    // does.
    EXPECT_FALSE(content["slides"].toArray()[0].toObject().contains("background"));

    KDockPanelEventMsg part = event("", QJsonValue::Undefined);
    // Both ends of the range belong to it: 1 to 1 exports one slide, the one with index 1.
    part.businessInfo = QJsonObject{{"beginExportIndex", 1}, {"endExportIndex", 1}, {"enable_background", true}};
    const QJsonObject one =
        QJsonDocument::fromJson(handler().exportPresentationContent(part.toJson()).toUtf8()).object();
    ASSERT_EQ(one["slides"].toArray().size(), 1);
    EXPECT_EQ(one["slides"].toArray()[0].toObject()["index"].toInt(), 1);
    EXPECT_TRUE(one["slides"].toArray()[0].toObject().contains("background"));

    part.basicInfo.subwindowId = "4711";
    // With no document for the request the result is an empty string, not an empty JSON object.
    EXPECT_TRUE(handler().exportPresentationContent(part.toJson()).isEmpty());
}

// ---------------------------------------------------------------- document operations

TEST_F(OsmariHandlerTest, speechNotesAreWrittenForEverySlideNumberInRange)
{
    // speech is the speechinfo array, whose objects map a slide number written as text to the
    // notes. written lists the slides that must hold the notes afterwards.
    struct Case
    {
        QJsonArray speech;
        const char *msg;
        const char *outcome;
        QVector<int> written;
    };
    // One note written is enough for success. QJsonObject sorts its keys as text, so in the second
    // case "10" comes before "2": the number outside the deck is passed over and must not stop the
    // loop before slide 2. Entries that are no objects, keys that are no numbers and slide 0 are
    // passed over in the same way.
    const Case cases[] = {
        {QJsonArray{QJsonObject{{"2", "notes two"}}}, "success", "000", {2}},
        {QJsonArray{QJsonObject{{"10", "ten"}, {"2", "notes two"}}}, "success", "000", {2}},
        {QJsonArray{"text", 5, QJsonObject{}}, "error", "008", {}},
        {QJsonArray{QJsonObject{{"9", "x"}, {"0", "y"}, {"a", "z"}}}, "error", "008", {}},
        {QJsonArray{QJsonObject{{"2", ""}}}, "error", "008", {}}, // an empty note writes nothing
        {QJsonArray{}, "error", "008", {}},
    };
    for (const Case &c : cases) {
        // Each case starts with a fresh deck, so notes and undo steps of the case before cannot
        // satisfy or spoil its checks.
        KYexHostControl::reset();
        presentation = KYexHostControl::openPresentation(deck(3));
        document = KYexHostControl::documentOf(presentation.get());
        const QList<QJsonObject> out = call("insertSpeech", QJsonObject{{"speechinfo", c.speech}});
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(business(out[0])["msg"].toString(), c.msg);
        EXPECT_EQ(out[0]["code"].toString(), QStringLiteral("001004") + c.outcome);
        for (int i = 1; i <= 3; ++i) {
            const QString notes = QString::fromUtf8(QJsonDocument(slideJson(i)).toJson());
            // Comparing on every slide also catches notes that land on a slide nobody asked for.
            EXPECT_EQ(notes.contains("notes two"), c.written.contains(i)) << i;
        }
        // A successful call makes one undo step, and a call that writes nothing leaves no empty
        // step behind.
        EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).size(), c.written.isEmpty() ? 0 : 1);
        EXPECT_FALSE(handler().isSuspended());
    }
    // A deck without slides: no slide to write to.
    KComPtr<IKPresentation> blank = KYexHostControl::openPresentation(deck(0));
    const QList<QJsonObject> none =
        call("insertSpeech", QJsonObject{{"speechinfo", QJsonArray{QJsonObject{{"1", "x"}}}}}, blank.get());
    ASSERT_EQ(none.size(), 1);
    // A deck without slides answers 012, which sets it apart from the 008 for a deck where no
    // given number fits.
    EXPECT_EQ(none[0]["code"].toString(), "001004012");
    // The notes reach the log only with the log switch.
    for (const auto &line : kxloggerlite::lines())
        EXPECT_FALSE(line.text.contains("notes two"));
}

// The requested name is looked up in the font library first. Names known only to the system count
// when the host feature checkFontExistBySysFamily is on.
TEST_F(OsmariHandlerTest, theFontIsMatchedToAnInstalledFamily)
{
    kfontlibrary::control::setFamilies({"Liberation Mono", "Noto Serif"}, {"System Only"});
    struct Case
    {
        const char *request;
        bool sysFeature;
        const char *msg;
        const char *outcome;
        const char *family;
    };
    // Matching ignores case, and the installed spelling is applied: "liberation mono" becomes
    // "Liberation Mono". "Noto Serif Bold" falls back to its family. A name found through the
    // system list is applied as it was requested, here in lower case.
    const Case cases[] = {
        {"liberation mono", false, "success", "000", "Liberation Mono"},
        {"Noto Serif Bold", false, "success", "000", "Noto Serif"},
        {"system only", false, "error", "009", nullptr},
        {"system only", true, "success", "000", "system only"},
        {"", false, "error", "008", nullptr},
    };
    for (const Case &c : cases) {
        vrx::hostconfig::setSupported("checkFontExistBySysFamily", c.sysFeature);
        const QList<QJsonObject> out = call("modifyFont", QJsonObject{{"fontName", c.request}});
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(business(out[0])["msg"].toString(), c.msg) << c.request;
        EXPECT_EQ(out[0]["code"].toString(), QStringLiteral("001004") + c.outcome) << c.request;
        // Slide 2 is read, not the current slide, which shows that the font reaches the text of
        // other slides as well.
        if (c.family)
            EXPECT_EQ(slideJson(2)["shapes"].toArray()[0].toObject()["font"].toObject()["family"].toString(),
                      c.family);
    }
    // Failed lookups are included in these counts: every library and face opened in the five cases
    // must have been released, also on the paths that end in an error.
    EXPECT_EQ(kfontlibrary::control::liveLibraries(), 0);
    EXPECT_EQ(kfontlibrary::control::liveFaces(), 0);
    // Three of the five cases succeed, and each adds one undo step; the two refused ones add none.
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).size(), 3);

    KComPtr<IKPresentation> blank = KYexHostControl::openPresentation(deck(0));
    const QList<QJsonObject> out = call("modifyFont", QJsonObject{{"fontName", "Noto Serif"}}, blank.get());
    ASSERT_EQ(out.size(), 1);
    // Outcome 013 tells that the deck has nothing to apply the font to, unlike 009 for an unknown
    // font and 008 for an empty name.
    EXPECT_EQ(out[0]["code"].toString(), "001004013");
}

// The reply returns the name that was matched, which may differ from the request, so the dock can
// tell which transition was applied.
TEST_F(OsmariHandlerTest, transitionsAreMatchedByName)
{
    struct Case
    {
        QString request;
        int viewType;
        const char *outcome;
        int effect;
        QString matched;
    };
    // A match works in both directions: the longer request 页面卷曲 finds 页面, and the shorter 飞 finds
    // 飞机. A name without a match gives 010. In the slide sorter even a known name is refused with
    // 002. Effect -1 means that no transition was set.
    const Case cases[] = {
        {QStringLiteral("页面卷曲"), kViewNormal, "000", 74, QStringLiteral("页面")},
        {QStringLiteral("飞"), kViewNormal, "000", 68, QStringLiteral("飞机")},
        {QStringLiteral("平滑"), kViewNormal, "000", 69, QStringLiteral("平滑")},
        {QStringLiteral("螺旋"), kViewNormal, "010", -1, QString()},
        {QStringLiteral("平滑"), kViewSlideSorter, "002", -1, QString()},
    };
    // A fresh presentation per case keeps the effect and the undo step of the last case from being
    // taken for a result of this one.
    for (const Case &c : cases) {
        KYexHostControl::reset();
        presentation = KYexHostControl::openPresentation(deck(3));
        document = KYexHostControl::documentOf(presentation.get());
        window.getMdiArea()->addDocument(document.get());
        KYexHostControl::setViewType(presentation.get(), c.viewType);
        const QList<QJsonObject> out = call("setFullAnimation", QJsonObject{{"animationType", c.request}});
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(out[0]["code"].toString(), QStringLiteral("001004") + c.outcome) << c.request.toStdString();
        EXPECT_EQ(business(out[0])["animationType"].toString(), c.matched) << c.request.toStdString();
        EXPECT_EQ(KYexDockControl::transitionEffect(presentation.get()), c.effect);
        EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).size(), c.effect >= 0 ? 1 : 0);
    }
    // A failed host call rolls the step back.
    KYexHostControl::setViewType(presentation.get(), kViewNormal);
    KYexHostControl::failCall("IKTransitionSettings::setEntryEffect");
    const QList<QJsonObject> out = call("setFullAnimation", QJsonObject{{"animationType", "平滑"}});
    EXPECT_EQ(out[0]["code"].toString(), "001004008");
    // The effect is still -1, so the started change has left nothing in the deck.
    EXPECT_EQ(KYexDockControl::transitionEffect(presentation.get()), -1);
}

TEST_F(OsmariHandlerTest, theToastIsReused)
{
    call("showToast", QJsonObject{{"toastText", "first"}, {"messageType", 1}});
    // A QPointer turns null when its widget is deleted. The comparison after the second call
    // therefore holds only if the same toast is alive and used again.
    QPointer<KLiteToastWidget> toast = handler().toast();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->defaultText(), "first");
    EXPECT_EQ(toast->shownAlignment(), Qt::AlignTop);
    EXPECT_EQ(toast->stayTime(), 2500);
    // This request leaves out messageType and must succeed all the same.
    const QList<QJsonObject> out = call("showToast", QJsonObject{{"toastText", "second"}});
    EXPECT_EQ(handler().toast(), toast.data());
    EXPECT_EQ(toast->defaultText(), "second");
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["msg"].toString(), "success");
}

// A deck with content must not be overwritten, so the outline goes into a new document through the
// shell. A blank deck takes it in place, and the generation box is opened with the same data.
TEST_F(OsmariHandlerTest, outlinesOpenANewDocumentUnlessTheDeckIsBlank)
{
    kcloudsvr::control::setNewCloudDocSwitch(true);
    EXPECT_TRUE(call("createPptFromOutline").isEmpty()); // never answered
    ASSERT_EQ(child.openFilesRequests().size(), 1);
    const auto request = child.openFilesRequests()[0];
    EXPECT_EQ(request.mainWindowId, window.uniqueId(true));
    // The list holds one empty name and is not itself empty.
    EXPECT_EQ(request.files, QStringList{QString()});
    EXPECT_TRUE(request.arguments["isNewCloudFile"].toBool());
    EXPECT_EQ(request.arguments["intentionCode"].toString(), "zep_yex_generate_theme");
    const QString payload = request.arguments["osmariData"].toString();
    // The whole dock request travels along as compact JSON on one line. Its task id is kept, so
    // work in the new document can still be linked to the request.
    EXPECT_FALSE(payload.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(payload.toUtf8()).object()["task_id"].toString(), "T-createPptFromOutline");

    KComPtr<IKPresentation> blank = KYexHostControl::openPresentation(deck(0));
    call("createPptFromOutline", QJsonValue::Undefined, blank.get());
    EXPECT_EQ(child.openFilesRequests().size(), 1); // the generation box instead
    QVariantMap box = KxYexAigcBoxManager::instance()->lastParams();
    EXPECT_EQ(box["AigcWidgetBoxType"].toInt(), 1);
    EXPECT_EQ(box["entryProcess"].toString(), "yex");
    EXPECT_EQ(box["open_position"].toString(), "zep_pc_rightup");
    // For the whole deck the box gets the request in compact form, while createSlidesFromOutline
    // below passes it indented. Both parse to the same kind of object, but the text form differs.
    EXPECT_FALSE(box["osmariData"].toString().contains('\n'));

    call("createSlidesFromOutline", QJsonValue::Undefined, blank.get());
    box = KxYexAigcBoxManager::instance()->lastParams();
    EXPECT_EQ(box["AigcWidgetBoxType"].toInt(), 2);
    EXPECT_EQ(box["intentionCode"].toString(), "zep_yex_generate_page");
    EXPECT_TRUE(box["osmariData"].toString().contains('\n')); // indented
    EXPECT_EQ(QJsonDocument::fromJson(box["osmariData"].toString().toUtf8()).object()["task_id"].toString(),
              "T-createSlidesFromOutline");
    // Without the client no request to open files goes out, so the count stays at 1 from the first
    // call.
    child.setCobClientPresent(false);
    call("createPptFromOutline");
    EXPECT_EQ(child.openFilesRequests().size(), 1);
}

TEST_F(OsmariHandlerTest, deleteSelectionDeletesTheSelectedShapes)
{
    // The shape to be selected is on slide 1, and a selection belongs to the slide shown, so that
    // slide is made current first.
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {2}));
    // The dock gets no answer to this call; the missing shape in the slide is the only sign that
    // it worked.
    EXPECT_TRUE(call("deleteSelection").isEmpty());
    EXPECT_TRUE(slideJson(1)["shapes"].toArray().isEmpty());
}

// ---------------------------------------------------------------- pictures

class OsmariPictureTest : public OsmariHandlerTest
{
protected:
    // The base SetUp runs first because the current slide can only be set on the presentation it
    // opens.
    void SetUp() override
    {
        OsmariHandlerTest::SetUp();
        ASSERT_TRUE(pictures().isListening());
        // The emulator is shared by the whole suite, so routes and recorded requests of earlier
        // tests are dropped. The last test counts requests for one path and would otherwise see
        // those of other tests.
        pictures().clearRoutes();
        pictures().clearRequests();
        kyextest::addDockPictureRoutes(pictures());
        KYexHostControl::setCurrentSlide(presentation.get(), 1);
    }
    // Sends applyImage calls and waits for their replies.
    QList<QJsonObject> apply(const QList<QJsonObject> &params)
    {
        const int before = child.sentMessages().size();
        for (const QJsonObject &p : params) {
            KDockPanelEventMsg msg = event("applyImage", p);
            // The address doubles as the task id. Downloads may finish in any order, and this lets
            // a test match each reply to its picture, as long as the addresses differ.
            msg.taskId = p["image_url"].toString();
            manager->handleDockPanelEvent(msg.toJson(), "yex");
        }
        // The downloads need a running event loop. The loop ends when as many messages have come
        // as requests were sent, or at the deadline. After a timeout the list is shorter, which is
        // why callers check its size before they read entries.
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            // Messages are counted, whatever their kind, so an extra pushed event would count
            // towards the expected number too.
            if (child.sentMessages().size() - before >= params.size())
                loop.quit();
        });
        deadline.start(15000);
        poll.start(10);
        loop.exec();
        return sentSince(before);
    }
    // Action 1 places the picture on the slide or into the selected shape; action 2 makes it the
    // background of the current slide.
    QJsonObject picture(const QString &path, int action = 1) const
    {
        return {{"image_url", pictures().url(path).toString()}, {"action", action}};
    }
    // A new shape is appended to the list, so right after an insertion the last entry is the
    // picture.
    QJsonObject lastShape(int slide) const
    {
        const QJsonArray shapes = slideJson(slide)["shapes"].toArray();
        return shapes.last().toObject();
    }

    // One emulator for the suite: the certificates of several throw-away
    // emulators for one address would stand in each other's way.
    static ServiceEmulator &pictures()
    {
        static ServiceEmulator emulator(ServiceEmulator::Https);
        // The comma expression runs the certificate call and then yields true. As the initialiser
        // of a static it runs once, at the first use of the emulator.
        static const bool trusted = (emulator.trustCertificateInProcess(), true);
        Q_UNUSED(trusted);
        return emulator;
    }
};

TEST_F(OsmariPictureTest, aNewPictureIsCentredAndNeverLargerThanTheSlide)
{
    struct Case
    {
        const char *path;
        QRectF place;
    };
    // The slide of 720 x 405 points is 960 x 540 pixels at 0.75 points each. 200x100 pixels become
    // 150 x 75 points, placed at (720 - 150) / 2 = 285 and (405 - 75) / 2 = 165. 800x700 is scaled
    // by 540 / 700 to the slide's height, about 462.9 points wide, with about 128.6 points free on
    // the left. Smaller pictures are not enlarged.
    const Case cases[] = {
        {"/dock/pictures/1920x1080.png", QRectF(0, 0, 720, 405)},
        {"/dock/pictures/200x100.png", QRectF(285, 165, 150, 75)},
        {"/dock/pictures/800x700.jpg", QRectF((960 - 800 * 540.0 / 700) * 0.375, 0, 800 * 540.0 / 700 * 0.75, 405)},
    };
    for (const Case &c : cases) {
        const QList<QJsonObject> out = apply({picture(c.path)});
        ASSERT_EQ(out.size(), 1) << c.path;
        EXPECT_EQ(business(out[0])["msg"].toString(), "success");
        EXPECT_EQ(business(out[0])["event_name"].toString(), "applyImage");
        EXPECT_EQ(out[0]["code"].toString(), "001004000");
        const QJsonObject shape = lastShape(1);
        EXPECT_NEAR(shape["left"].toDouble(), c.place.left(), 0.01) << c.path;
        EXPECT_NEAR(shape["top"].toDouble(), c.place.top(), 0.01) << c.path;
        EXPECT_NEAR(shape["width"].toDouble(), c.place.width(), 0.01) << c.path;
        EXPECT_NEAR(shape["height"].toDouble(), c.place.height(), 0.01) << c.path;
    }
    // Each inserted picture can be undone by itself.
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).size(), 3);
}

TEST_F(OsmariPictureTest, theBackgroundIsTheSlidesOwnAndKeepsItsTransparency)
{
    QJsonObject fixture = deck(2);
    QJsonArray slides = fixture["slides"].toArray();
    QJsonObject first = slides[0].toObject();
    // Slide 1 does not say that it has a background of its own, so the handler must first detach
    // it from the master.
    first["background"] = QJsonObject{{"transparency", 0.3}};
    slides[0] = first;
    QJsonObject second = slides[1].toObject();
    // Slide 2 already has its own background, and its transparency of -1 stands for "no value".
    second["background"] = QJsonObject{{"transparency", -1.0}, {"follow_master", 0}};
    slides[1] = second;
    fixture["slides"] = slides;
    KYexHostControl::reset();
    presentation = KYexHostControl::openPresentation(fixture);
    document = KYexHostControl::documentOf(presentation.get());
    window.getMdiArea()->addDocument(document.get());
    for (int slide : {1, 2}) {
        KYexHostControl::setCurrentSlide(presentation.get(), slide);
        const QList<QJsonObject> out = apply({picture("/dock/pictures/200x100.png", 2)});
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(business(out[0])["msg"].toString(), "success");
        const QJsonObject json = slideJson(slide);
        const QJsonObject background = json["background"].toObject();
        // The default of -1 makes a missing key fail the check; with the usual default of 0 it
        // would pass unnoticed.
        EXPECT_EQ(background["follow_master"].toInt(-1), 0);
        EXPECT_FALSE(background["picture"].toString().isEmpty());
        // 0.3 is carried over to the new fill; -1 (no value) is not written back.
        EXPECT_NEAR(background["transparency"].toDouble(), slide == 1 ? 0.3 : 0.0, 1e-6);
    }
    // One call for two slides: 0.3 is written back on slide 1, and the -1 of slide 2 is held back.
    EXPECT_EQ(KYexHostControl::callCount("IKBackgroundFill::setTransparency"), 1);
    EXPECT_EQ(KYexHostControl::callCount("IKSlideBackground::setFollowMasterBackground"), 1); // slide 1 only
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).size(), 2);
}

TEST_F(OsmariPictureTest, theSelectionDecidesWhereThePictureGoes)
{
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {2}));
    const QList<QJsonObject> out = apply({picture("/dock/pictures/200x100.png")});
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["msg"].toString(), "success");
    // With a shape selected the picture goes into that shape. The reply is the same as for a new
    // picture, so the call count is what tells the two ways apart.
    EXPECT_EQ(KYexHostControl::callCount("IKPictureAdder::addPicture"), 0);
}

TEST_F(OsmariPictureTest, aSelectedPictureIsReplacedInItsFrame)
{
    QJsonObject fixture = deck(1);
    // The picture shape gets id 10 and a frame of 160 x 90 at (300, 200). The new picture has the
    // ratio 2:1 and the frame 16:9, so a frame adapted to the picture would show up in the checks
    // below.
    fixture["slides"] = kyextest::withPictureOnFirstSlide(fixture["slides"].toArray(), 10, 300, 200, 160, 90);
    KYexHostControl::reset();
    presentation = KYexHostControl::openPresentation(fixture);
    document = KYexHostControl::documentOf(presentation.get());
    window.getMdiArea()->addDocument(document.get());
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {10}));
    const int before = slideJson(1)["shapes"].toArray().size();
    const QList<QJsonObject> out = apply({picture("/dock/pictures/200x100.png")});
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(business(out[0])["msg"].toString(), "success");
    // An unchanged number of shapes rules out that the old picture stayed and a second one was
    // added.
    ASSERT_EQ(slideJson(1)["shapes"].toArray().size(), before);
    QJsonObject changed;
    // The shape is looked up by its id, which must survive the replacement. If it did not, changed
    // would stay empty and the frame checks would fail.
    for (const QJsonValue &shape : slideJson(1)["shapes"].toArray())
        if (shape.toObject()["id"].toInt() == 10)
            changed = shape.toObject();
    EXPECT_NE(changed["picture"].toString(), "old.png");
    EXPECT_DOUBLE_EQ(changed["left"].toDouble(), 300);
    EXPECT_DOUBLE_EQ(changed["top"].toDouble(), 200);
    EXPECT_DOUBLE_EQ(changed["width"].toDouble(), 160);
    EXPECT_DOUBLE_EQ(changed["height"].toDouble(), 90);
    EXPECT_EQ(KYexHostControl::callCount("IKPictureAdder::addPicture"), 0);
}

TEST_F(OsmariPictureTest, aPictureThatIsNotOneChangesNothing)
{
    const QJsonObject before = KYexHostControl::presentationJson(presentation.get());
    // The unreadable file is tried as a picture and as a background, because the two actions
    // change the slide in different ways.
    const QList<QJsonObject> out = apply({picture("/dock/pictures/broken.png", 1), picture("/dock/pictures/broken.png", 2),
                                          picture("/dock/pictures/cut.png", 2)});
    ASSERT_EQ(out.size(), 3);
    for (const QJsonObject &o : out)
        EXPECT_EQ(business(o)["msg"].toString(), "error");
    // Comparing the whole presentation also catches half-done changes, such as a background
    // already detached from the master.
    EXPECT_EQ(KYexHostControl::presentationJson(presentation.get()), before);
    EXPECT_EQ(KYexHostControl::callCount("IKPictureAdder::addPicture"), 0);
}

TEST_F(OsmariPictureTest, failedDownloadsAndOtherSchemesAnswerError)
{
    QJsonObject plain = picture("/dock/pictures/200x100.png");
    // Same host, port and path as the good picture, so only the scheme can be the reason for the
    // refusal.
    plain["image_url"] = plain["image_url"].toString().replace("https:", "http:");
    QJsonObject file{{"image_url", "file:///etc/passwd"}, {"action", 1}};
    const QList<QJsonObject> out = apply({picture("/dock/pictures/missing.png"), plain, file, picture("/dock/pictures/broken.png"),
                                          picture("/dock/pictures/cut.png"), picture("/dock/pictures/200x100.png")});
    ASSERT_EQ(out.size(), 6);
    // Replies are sorted by task id because a refused scheme can be answered long before a
    // download has finished.
    QMap<QString, QJsonObject> byTask;
    for (const QJsonObject &o : out)
        byTask.insert(o["task_id"].toString(), o);
    ASSERT_EQ(byTask.size(), 6); // each answered for its own request
    for (const QJsonObject &o : out) {
        // The plain http address ends with the same path as the good one, so the scheme has to be
        // tested too.
        const bool good = o["task_id"].toString().endsWith("/dock/pictures/200x100.png") && o["task_id"].toString().startsWith("https");
        EXPECT_EQ(business(o)["msg"].toString(), good ? "success" : "error") << o["task_id"].toString().toStdString();
        // The message and the code are separate answers. For broken.png the message is "error"
        // while the code ends in 000; the cut file, the missing file and the other schemes give
        // 008. Whether the picture was placed is told by the message.
        EXPECT_EQ(o["code"].toString(), good ? "001004000" : (o["task_id"].toString().contains("broken") ? "001004000" : "001004008"))
            << o["task_id"].toString().toStdString();
    }
    // The emulator saw only the https requests.
    EXPECT_EQ(pictures().requests("/dock/pictures/200x100.png").size(), 1);
    // applyImage without params or url answers nothing.
    EXPECT_TRUE(call("applyImage").isEmpty());
    // An action without an address starts no download, so no late reply can follow either.
    EXPECT_TRUE(call("applyImage", QJsonObject{{"action", 1}}).isEmpty());
}
} // namespace
