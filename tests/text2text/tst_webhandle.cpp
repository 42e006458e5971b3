// The text web box's script interface: start-up state, geometry, events,
// queries, request headers and putting the page's text into the deck.
#include "text2texttestenv.h"

#include "text2text/web/kyextext2textwebhandle.h"

#include "panels/web/kyexaiwebwidget.h"
#include "transport/shared/kyexidentifiers.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectionwrite.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/http/kxaiserverconfig.h"

#include "mralite/kaccountsdkcontrol.h"
#include "mralite/kstylecontrol.h"
#include "yexcore/abstractshape.h"
#include "yexcore/drawingpicture.h"

#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The text controller with a web box, as a text web box's opening would set it.
class WebTextController : public KText2TextController
{
public:
    using KText2TextController::KText2TextController;
    using IYexAigcWebBoxController::setWebWidget;
    // Fills the field directly, so a test can choose what opened the box without going through a
    // real opening.
    void setOpenParams(const QVariantMap &params) { m_openParams = params; }
};

// A web box that counts what it is told of the account.
class AccountAwareBox : public KYexAiWebWidget
{
public:
    using KYexAiWebWidget::KYexAiWebWidget;
    // Replaces the base class's reaction to a login, so the count is all that happens and no page
    // has to be loaded.
    void accountLoggedIn() override { ++loggedIn; }
    int loggedIn = 0;
};

// An undefined answer or one without "data" gives an empty map. A check on a missing key then sees
// a null value instead of stopping the test.
QVariantMap dataOf(const KJSVariant &ret)
{
    return ret.toJson().toObject().value(QStringLiteral("data")).toObject().toVariantMap();
}
QString messageOf(const KJSVariant &ret)
{
    return ret.toJson().toObject().value(QStringLiteral("message")).toString();
}
// The numbers in an answer have been through JSON and may come back as another numeric type.
// QVariant compares numbers by value, so the plain ints here still match.
QVariantMap size(int w, int h)
{
    return {{"width", w}, {"height", h}};
}

// Each test opens a deck with the base fixture, then calls make() to wire controller, web box and
// handle to it. Calls go in through call() and leave their answer in ret; what the handle signals
// is collected in events. Tests delete some of these objects themselves, so the teardown has to
// cope with parts already gone.
class WebHandle : public t2ttest::Text2TextFixture
{
protected:
    void TearDown() override
    {
        // The controller and the web box were built on the base fixture's document and window, so
        // they go before the base class tears those down.
        drop();
        // The scale is not held by the fixture: left at 2.0 by one test, it would halve the sizes
        // expected by the next.
        kstylecontrol::setDpiScale(1.0);
        Text2TextFixture::TearDown();
    }
    // Takes things down from the outside in: the spy before the handle it watches, the handle
    // before the web box and controller it serves. It may run twice or after a test has deleted
    // the controller, because a QPointer turns null with its object and deleting null does
    // nothing.
    void drop()
    {
        events.reset();
        handle.reset();
        delete web.data();
        delete controller.data();
    }
    // A controller of the deck open now, its web box and a handle serving it.
    void make(bool withWebBox = true)
    {
        // Tests that loop over cases call make() once per round, so whatever the last round built
        // is cleared first.
        drop();
        controller = new WebTextController(doc.get());
        if (withWebBox) {
            web = new KYexAiWebWidget(QStringLiteral("/t2t.html"), controller->docId(), window.get());
            // Both sides are odd on purpose: at a scale of 2 they become 250.5 and 150.5, which
            // shows how halves are rounded.
            web->resize(501, 301);
            controller->setWebWidget(web);
        }
        handle = std::make_unique<KYexText2TextWebHandle>(controller.data(), presentation.get());
        // The link runs both ways: the handle was given the controller, and the controller needs
        // the handle to pass on page methods it does not answer itself.
        controller->setWebHandle(handle.get());
        // The spy starts last, so signals sent during the wiring are not counted.
        events = std::make_unique<QSignalSpy>(handle.get(), &KYexText2TextWebHandle::sigJsApiEvent);
    }
    // Takes the page's route, through the controller, and so needs a living one; tests that have
    // deleted it call the handle directly. The answer is cleared first, so a method that sets none
    // leaves ret undefined instead of showing the previous call's result.
    HRESULT call(const char *method, const QVariantMap &params = {})
    {
        ret = KJSVariant();
        return controller->callJsApi(QLatin1String(method), params, ret);
    }
    // Reads the paragraph level back from the shape itself, one entry per paragraph counted from
    // 0. The caller must not ask for more paragraphs than the text has.
    QVector<int> levelsOf(uint32_t id, int paragraphs)
    {
        QVector<int> out;
        for (int i = 0; i < paragraphs; ++i)
            out << drawingShapeOf(shape(id).get())->paragraphProperties(i).value(kParagraphValueAttribute);
        return out;
    }
    QStringList undo() const { return KYexHostControl::undoStack(presentation.get()); }

    // Held by QPointer, not by a smart pointer that owns it, because several tests delete the
    // controller midway to see how the handle copes.
    QPointer<WebTextController> controller;
    QPointer<KYexAiWebWidget> web;
    std::unique_ptr<KYexText2TextWebHandle> handle;
    std::unique_ptr<QSignalSpy> events;
    KJSVariant ret;
};

TEST_F(WebHandle, WebInitedGivesTheStartStateAndRunsThePendingCallOnce)
{
    struct Case
    {
        const char *name;
        bool oneSlide;
    };
    for (const Case &c : {Case{"one slide: the current page is the whole deck", true},
                          Case{"three slides: the current page alone", false}}) {
        SCOPED_TRACE(c.name);
        openDeck();
        // openDeck() leaves a deck of three slides active. The one-slide case puts its own deck in
        // its place, and has to make it the active presentation with slide 1 current, since the
        // expected texts are read from the active deck.
        if (c.oneSlide) {
            presentation = KYexHostControl::openPresentation(
                QJsonObject{{"name", "one.pptx"}, {"slides", QJsonArray{t2ttest::slide("Only", "Body text")}}});
            doc = KYexHostControl::documentOf(presentation.get());
            window->getMdiArea()->addDocument(doc.get());
            KYexHostControl::setActivePresentation(presentation.get());
            KYexHostControl::setCurrentSlide(presentation.get(), 1);
        }
        make();
        int runs = 0;
        // Set before the page reports in, as a call waiting for the page would be. Two rounds of
        // webInited must still leave runs at 1: the first round uses the call up.
        handle->setPendingCall([&] { ++runs; });
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(call("webInited"), S_OK);
            const QVariantMap data = dataOf(ret);
            EXPECT_EQ(data.value("pageNum").toInt(), c.oneSlide ? 1 : 3);
            QString all;
            activePresentationText(all);
            EXPECT_EQ(data.value("firstPageText").toString(), all);
            // With a single slide the current page's text must equal the text of the whole deck;
            // with three it must be the current slide's alone.
            EXPECT_EQ(data.value("currentPageText").toString(),
                      c.oneSlide ? all : slideTextAt(presentation.get(), currentSlideIndex(presentation.get())));
            // Guards the comparison above, which would also pass if both texts were empty.
            EXPECT_NE(data.value("currentPageText").toString(), QString());
            EXPECT_EQ(data.value("size").toMap(), size(501, 301));
            // No middle area widget has been set, so its size is an empty map and not 0 by 0.
            EXPECT_EQ(data.value("midArea").toMap(), QVariantMap());
            EXPECT_TRUE(data.contains("runParams") && data.contains("presetText") && data.contains("selectText"));
        }
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(handle->isInited());
    }
}

TEST_F(WebHandle, SizesArriveInLogicalPixelsHalvesRoundedUp)
{
    openDeck();
    make();
    // The web box keeps its 501 by 301 device pixels; the answer divides by the scale, giving
    // 250.5 by 150.5, sent as 251 by 151.
    kstylecontrol::setDpiScale(2.0);
    QWidget mid;
    // 101 by 40 becomes 50.5 by 20, so one side is rounded up and the other divides evenly.
    mid.resize(101, 40);
    handle->setMidAreaWidget(&mid);
    ASSERT_EQ(call("webInited"), S_OK);
    EXPECT_EQ(dataOf(ret).value("size").toMap(), size(251, 151));
    EXPECT_EQ(dataOf(ret).value("midArea").toMap(), size(51, 20));

    // Selected body text: its box, mapped into the web box, halved.
    ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, 3));
    ASSERT_EQ(call("webInited"), S_OK);
    const QVariantMap rect = dataOf(ret).value("rect").toMap();
    // The exact box depends on the window's layout and the font, so just a real extent is asked
    // for.
    EXPECT_GT(rect.value("width").toInt(), 0);
    EXPECT_GT(rect.value("height").toInt(), 0);

    // Nothing that can take text: the empty rectangle.
    KYexSelectionControl::clearSelection(presentation.get());
    ASSERT_EQ(call("webInited"), S_OK);
    EXPECT_EQ(dataOf(ret).value("rect").toMap(), (QVariantMap{{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}}));
}

TEST_F(WebHandle, StateChangesAreSentOncePerCallUnderTheDocumentsName)
{
    openDeck();
    make();
    handle->onOsrWidgetSizeChanged();
    handle->onOsrWidgetSizeChanged();
    // State changes are sent from the event loop, not from within the call, hence the wait. Two
    // calls must give two events: they are not merged into one.
    ASSERT_TRUE(kyextest::waitFor([&] { return events->count() == 2; }));
    const QString name = QStringLiteral("yex_ai_aigcbox_state_change_callback") + controller->docId();
    for (const QList<QVariant> &e : *events) {
        EXPECT_EQ(e.at(0).toString(), name);
        const QVariantMap payload = e.at(1).toMap();
        // No box has been shown under an id yet, so the id is empty.
        EXPECT_EQ(payload.value("viewId").toString(), QString());
        EXPECT_EQ(payload.value("size").toMap(), size(501, 301));
        EXPECT_TRUE(payload.contains("rect") && payload.contains("midArea"));
    }
    // A run still scheduled when the handle goes is dropped.
    auto gone = std::make_unique<KYexText2TextWebHandle>(controller.data(), presentation.get());
    QSignalSpy goneEvents(gone.get(), &KYexText2TextWebHandle::sigJsApiEvent);
    gone->onOsrWidgetSizeChanged();
    // The handle goes between scheduling the run and the next pass of the event loop. Both ways a
    // delayed call could still arrive, posted events and due timers, are then given their chance,
    // and the spy must stay at 0.
    gone.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(goneEvents.count(), 0);

    handle->onOsrBoxShown(QStringLiteral("v7"));
    // The shown event needs no wait: it has been recorded by the time the call returns, and it
    // carries the id just given.
    EXPECT_EQ(events->last().at(0).toString(), QStringLiteral("yex_ai_aigcbox_show_callback") + controller->docId());
    EXPECT_EQ(events->last().at(1).toMap().value("viewId").toString(), QStringLiteral("v7"));

    // Without a controller the shown and mouse events go out under the bare names.
    delete controller.data();
    handle->onOsrBoxShown(QStringLiteral("v8"));
    handle->onMouseDownOutOsr();
    // Two events were sent after the controller went, so the shown event is the last but one. With
    // no controller there is no document id to append to the name.
    EXPECT_EQ(events->at(events->count() - 2).at(0).toString(), QStringLiteral("yex_ai_aigcbox_show_callback"));
    EXPECT_EQ(events->last().at(0).toString(), QStringLiteral("yex_ai_aigcbox_mouseclick_callback"));
}

TEST_F(WebHandle, WithoutControllerOrWebBoxTheCallsAreRefusedOrLeftAlone)
{
    openDeck();
    // A controller without a web box is not an error: the call succeeds with no answer, but the
    // handle does not count as started.
    make(false);
    ASSERT_EQ(call("webInited"), S_OK);
    EXPECT_TRUE(ret.isUndefined());
    EXPECT_FALSE(handle->isInited());
    EXPECT_EQ(call("showOSRBox"), S_OK);
    EXPECT_TRUE(ret.isUndefined());

    delete controller.data();
    for (const char *method : {"webInited", "showOSRBox", "hideOSRBox", "closeOSRBox", "getRunParams",
                               "getContextText", "getPopupModelType", "getFileScenesInfo", "onNetworkError",
                               "showErrorToast", "showErrorCodeToast", "showToast", "showToastTip", "onAIReply",
                               "onAIReplyFinished"}) {
        SCOPED_TRACE(method);
        KJSVariant r;
        // Goes to the handle directly, as the controller is gone. showToastTip gets no "toastText"
        // here, yet the answer must name the controller: that check comes before the look at the
        // fields.
        EXPECT_EQ(handle->callJsApi(QLatin1String(method), {{"errorCode", 1}, {"text", "t"}, {"type", 1}}, r), E_FAIL);
        EXPECT_EQ(messageOf(r), QStringLiteral("controller is null"));
    }
}

TEST_F(WebHandle, OnlyPageMethodsAreReachedThroughTheController)
{
    openDeck();
    make();
    // With the handle detached the controller cannot answer getRunParams, which shows that the
    // later success comes through the handle.
    controller->setWebHandle(nullptr);
    EXPECT_EQ(call("getRunParams"), E_FAIL);
    controller->setWebHandle(handle.get());
    EXPECT_EQ(call("getRunParams"), S_OK);
    EXPECT_EQ(dataOf(ret), controller->usageParams());
    // Names that exist on the handle or on its QObject base, such as the slot deleteLater, must
    // not become callable from the page just because they exist. An empty name is refused too.
    for (const char *method : {"replaceText", "typeText", "insertTextBox", "deleteLater", "sendStateChange", ""}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(call(method, {{"content", "x"}}), E_FAIL);
    }
    // The controller's own methods come first.
    EXPECT_EQ(call("getSlideNum"), S_OK);
}

TEST_F(WebHandle, TheWebBoxHearsOfALoggedInAccountOnly)
{
    struct Case
    {
        const char *name;
        bool account;
        int loginState;
        int told;
    };
    // Both conditions are needed: state 1 with a current account tells the box once, while state
    // 2, or state 1 with no account available, tells it nothing.
    const Case cases[] = {{"logged in", true, 1, 1}, {"logged out", true, 2, 0}, {"no current account", false, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDeck();
        // Made without the usual box so that the counting one can take its place. Storing it in
        // web lets drop() delete it.
        make(false);
        auto *box = new AccountAwareBox(QStringLiteral("/t2t.html"), controller->docId(), window.get());
        web = box;
        controller->setWebWidget(box);
        KAccountRecord record;
        record.loginState = c.loginState;
        kaccountsdk::control::setRecord(record);
        kaccountsdk::control::setAccountAvailable(c.account);
        handle->onCurrentAccountChanged();
        EXPECT_EQ(box->loggedIn, c.told);
    }
    // The account record is shared by the whole test program and would otherwise reach later
    // tests.
    kaccountsdk::control::reset();
}

TEST_F(WebHandle, BoxCommandsShowHideAndCloseTheWebBox)
{
    openDeck();
    make();
    // Shown first, so that being invisible after closeOSRBox is the command's doing. Hiding is
    // checked by opacity, closing by visibility.
    web->show();
    EXPECT_EQ(call("hideOSRBox"), S_OK);
    EXPECT_EQ(web->windowOpacity(), 0.0);
    EXPECT_EQ(call("closeOSRBox"), S_OK);
    EXPECT_FALSE(web->isVisible());
    EXPECT_TRUE(ret.isUndefined());
}

TEST_F(WebHandle, PopupModelTypeByTheSlideAndTheSelection)
{
    struct Case
    {
        const char *name;
        const char *title;
        const char *body;
        bool select;
        int type;
    };
    // The first row keeps the selection yet expects 0: a slide without text decides the type
    // before the selection is looked at. With text on the slide, the selection makes the
    // difference between 1 and 2.
    const Case cases[] = {
        {"a slide without text", "", "", true, 0},
        {"text but nothing selected", "Results", "Body", false, 1},
        {"a selected text box, extended to its text", "Results", "Body", true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDeck();
        setShapeText(shape(2).get(), QLatin1String(c.title));
        setShapeText(shape(3).get(), QLatin1String(c.body));
        // openDeck() leaves a shape selected, so the rows that want a selection need do nothing
        // and the other one has to clear it.
        if (!c.select)
            KYexSelectionControl::clearSelection(presentation.get());
        make();
        controller->setOpenParams({{"ai_func_key", ""}});
        ASSERT_EQ(call("getPopupModelType"), S_OK);
        EXPECT_EQ(dataOf(ret).value("type").toInt(), c.type);
        EXPECT_TRUE(dataOf(ret).value("isGlobalEntryPopup").toBool());
    }
}

TEST_F(WebHandle, FileScenesOfLocalAndCloudFiles)
{
    struct Case
    {
        const char *name;
        const char *cloudId;
        int type;
    };
    // The cloud id decides the type: an empty one gives 3, with the document's hash as symbol;
    // "884213" gives 2, with that id as symbol.
    for (const Case &c : {Case{"local file", "", 3}, Case{"cloud file", "884213", 2}}) {
        SCOPED_TRACE(c.name);
        presentation = KYexHostControl::openPresentation(QJsonObject{
            {"name", "deck.pptx"},
            {"folder", "/docs"},
            {"integrity", "T1"},
            {"cloud_file_id", QLatin1String(c.cloudId)},
            {"slides", QJsonArray{t2ttest::slide("A", "B")}}});
        doc = KYexHostControl::documentOf(presentation.get());
        window->getMdiArea()->addDocument(doc.get());
        KYexHostControl::setActivePresentation(presentation.get());
        make();
        controller->setOpenParams({{"selectcontentposition", "selectbar"}});
        ASSERT_EQ(call("getFileScenesInfo"), S_OK);
        QVariantMap first = dataOf(ret);
        ASSERT_EQ(call("getFileScenesInfo"), S_OK);
        QVariantMap second = dataOf(ret);
        EXPECT_EQ(first.value("type").toInt(), c.type);
        EXPECT_EQ(first.value("symbol").toString(),
                  c.type == 2 ? QLatin1String(c.cloudId) : documentHashKey(doc.get()));
        EXPECT_EQ(first.value("integrity_check_value").toString(), QStringLiteral("T1"));
        EXPECT_EQ(first.value("openPosition").toString(), QStringLiteral("selectbar"));
        EXPECT_EQ(first.value("filePath").toString(), activeDocumentFullPath());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first.value("openId").toString()).hasMatch());
        // take() removes the id from both maps while comparing, so the next check can ask for
        // everything else to be equal. A new id is made per call, the rest is stable.
        EXPECT_NE(first.take("openId"), second.take("openId"));
        EXPECT_EQ(first, second);
    }
}

TEST_F(WebHandle, ToastsRefusalsAndHistory)
{
    openDeck();
    make();
    // With both fields missing the text is reported; the type is named once a text is there.
    EXPECT_EQ(call("showToast"), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("need text"));
    EXPECT_EQ(call("showToast", {{"text", "x"}}), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("need type"));
    // A type that is no number is refused: no toast is shown.
    EXPECT_EQ(call("showToast", {{"text", "Saved"}, {"type", "warm"}}), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("\"type\" must be a whole number"));
    // The toast widget may not have been created yet, which is as good as hidden.
    EXPECT_FALSE(controller->plainToast() && controller->plainToast()->isVisible());
    // Type 0 is a valid type and must not be taken for a missing one.
    EXPECT_EQ(call("showToast", {{"text", "Saved"}, {"type", 0}}), S_OK);
    ASSERT_TRUE(controller->plainToast());
    EXPECT_EQ(controller->plainToast()->text(), QStringLiteral("Saved"));
    EXPECT_EQ(controller->plainToast()->messageType(), 0);
    EXPECT_EQ(call("showErrorToast"), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("No errorCode"));
    EXPECT_EQ(call("getPrivacyDataVisible"), S_OK);
    EXPECT_FALSE(dataOf(ret).value("privacyDataVisible").toBool());

    // A missing plug-in is reported at once in the answer, although a present one is asked later.
    // It is installed again straight away because the rest of the test needs it.
    kentryplugin::control::uninstall();
    EXPECT_EQ(call("showHistory"), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("entry is null"));
    kentryplugin::control::install();
    EXPECT_EQ(call("showHistory"), S_OK);
    EXPECT_TRUE(ret.isUndefined());
    // The plug-in is asked on a later pass of the event loop.
    EXPECT_EQ(kentryplugin::control::recorder().count("triggerNavimo"), 0);
    ASSERT_TRUE(kyextest::waitFor([] { return kentryplugin::control::recorder().count("triggerNavimo") == 1; }));
    const QVariantList args = kentryplugin::control::recorder().callsOf("triggerNavimo").first().args;
    EXPECT_EQ(args.at(1).toString(), QStringLiteral("yex_textGenerateTextRightTextEntry_visible"));
    EXPECT_EQ(args.at(2).toMap().value("ai_func_key").toString(), QStringLiteral("ai_history"));
    EXPECT_EQ(args.at(2).toMap().value("RunningParams").toMap(), (QVariantMap{{"entry", "generatext"}}));
}

// ---- request headers

TEST_F(WebHandle, HeadersAreSignedOnlyForPathsUnderTheConfiguredPrefixes)
{
    openDeck();
    make();
    const QString base = aiServerBaseUrl();
    const QString basePath = QUrl(base).path();
    {
        vrx::KPluginsSettings settings;
        // Two prefixes separated by a comma, one ending in a slash and one not. The second has to
        // match whole path segments: "/api/v3/doc" and "/api/v3/doc/one" pass, "/api/v3/docs" does
        // not.
        settings.setValue(QStringLiteral("kyexaigc/webSignPrefixes"), QStringLiteral("/api/v2/text/,/api/v3/doc"));
    }
    struct Case
    {
        const char *url;
        bool allowed;
    };
    // The page gives an address relative to the server's. Refused are paths that climb out of a
    // prefix with "..", also when percent-encoded or written with backslashes, and texts that
    // would change host or port once joined to the base: a second slash, a leading "@" or ":1", or
    // a full address.
    const Case cases[] = {
        {"/api/v2/text/rewrite?lang=en#top", true},
        {"/api/v3/doc", true},
        {"/api/v3/doc/one", true},
        {"/api/v3/docs", false},
        {"/api/v2/other", false},
        {"", false},
        {"/api/v2/text/../../admin", false},
        {"/api/v2/text/%2e%2e/%2E%2E/admin", false},
        {"/api/v2/text\\..\\admin", false},
        {"//evil.example/api/v2/text/x", false},
        {"@evil.example/api/v2/text/x", false},
        {":1/api/v2/text/x", false},
        {"https://evil.example/api/v2/text/x", false},
        {"x/api/v2/text/x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const HRESULT hr = call("getHeaderFromUrl", {{"url", QLatin1String(c.url)}});
        EXPECT_EQ(hr, c.allowed ? S_OK : E_FAIL);
        if (!c.allowed) {
            EXPECT_EQ(messageOf(ret), QStringLiteral("url not allowed"));
            continue;
        }
        const QVariantMap headers = dataOf(ret);
        // The date is part of the signed message, so the expected signature is built from the date
        // in the answer and not from the clock, which may have moved on.
        const QString date = headers.value("Date").toString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$"))
                        .match(date)
                        .hasMatch())
            << date.toStdString();
        // Only the path enters the signature, and the verb is always post.
        const QString path = basePath + QString::fromLatin1(c.url).section(QLatin1Char('?'), 0, 0);
        // The parts are joined with "&" in this fixed order, and the whole message is put in lower
        // case, date and path included. Another order or case gives another digest.
        const QByteArray message = QStringList{"post", path, date, "application/json", "zep-pc"}
                                       .join(QLatin1Char('&'))
                                       .toLower()
                                       .toUtf8();
        // The digest is turned into hex text first, and that text is then base64 encoded: 20 bytes
        // become 40 characters and then 56. Encoding the raw bytes would give a different, shorter
        // value.
        const QByteArray digest = QMessageAuthenticationCode::hash(message, kyextest::emulatorSigningSecret().toUtf8(),
                                                                   QCryptographicHash::Sha1)
                                      .toHex();
        EXPECT_EQ(headers.value("Authorization").toString(),
                  QStringLiteral("ZEP:%1:%2").arg(kyextest::emulatorAccessId(), QString::fromLatin1(digest.toBase64())));
        EXPECT_EQ(headers.value("Content-Type").toString(), QStringLiteral("application/json"));
        EXPECT_EQ(headers.value("X-Client-Type").toString(), QStringLiteral("zep-pc"));
        EXPECT_EQ(headers.value("X-Component").toString(), QStringLiteral("zep"));
        EXPECT_EQ(headers.size(), 10);
    }
    ASSERT_EQ(call("getHeaderFromUrl", {{"url", "/api/v3/doc"}}), S_OK);
    // Two calls for the same address must differ in their request id.
    const QString firstId = dataOf(ret).value("X-Client-Request-ID").toString();
    ASSERT_EQ(call("getHeaderFromUrl", {{"url", "/api/v3/doc"}}), S_OK);
    EXPECT_NE(dataOf(ret).value("X-Client-Request-ID").toString(), firstId);

    // A missing field has its own message; the empty text in the table above counts as given, but
    // not allowed.
    EXPECT_EQ(call("getHeaderFromUrl"), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("need url"));
    // Without configured prefixes nothing is signed, not even the address that passed a moment
    // ago.
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/webSignPrefixes"));
    EXPECT_EQ(call("getHeaderFromUrl", {{"url", "/api/v3/doc"}}), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("url not allowed"));
    delete controller.data();
    KJSVariant r;
    EXPECT_EQ(handle->getHeaderFromUrl({{"url", "/api/v3/doc"}}, r), E_FAIL);
    EXPECT_EQ(messageOf(r), QStringLiteral("controller is null"));
}

// The environment switch is read once per process: a child process turns it on.
TEST_F(WebHandle, DISABLED_ChildTestEnvironmentSignsWithTheTestPair)
{
    vrx::KPluginsSettings settings;
    settings.setValue(QStringLiteral("kyexaigc/isAIGCTestEnv"), true);
    settings.setValue(QStringLiteral("kyexaigc/testAccessId"), QStringLiteral("TESTID0123456789"));
    settings.setValue(QStringLiteral("kyexaigc/testSigningSecret"), QStringLiteral("t").repeated(32));
    settings.setValue(QStringLiteral("kyexaigc/webSignPrefixes"), QStringLiteral("/v1/"));
    // Writes the values out while this settings object is still alive, so that other readers find
    // them.
    settings.sync();
    openDeck();
    make();
    ASSERT_EQ(call("getHeaderFromUrl", {{"url", "/v1/x"}}), S_OK);
    const QVariantMap headers = dataOf(ret);
    const QString path = QUrl(aiServerBaseUrl() + QStringLiteral("/v1/x")).path();
    const QByteArray message =
        (QStringList{"post", path, headers.value("Date").toString(), "application/json", "zep-pc"}.join('&')).toLower().toUtf8();
    // The same 32 letters as the secret stored above, which shows that the configured test pair is
    // used for signing.
    const QByteArray digest =
        QMessageAuthenticationCode::hash(message, QByteArray(32, 't'), QCryptographicHash::Sha1).toHex();
    EXPECT_EQ(headers.value("Authorization").toString(),
              QStringLiteral("ZEP:TESTID0123456789:") + QString::fromLatin1(digest.toBase64()));
}

// A disabled test is skipped in a normal run; this one starts it by its full name in a process of
// its own, where the switch has not been read yet.
TEST(WebHandleChild, TestEnvironmentSignsWithTheTestPair)
{
    kyextest::expectChildTestPasses(QStringLiteral("WebHandle.DISABLED_ChildTestEnvironmentSignsWithTheTestPair"));
}

// ---- the page's text into the deck

TEST(WebHandleLevels, FourHashesMarkTheirParagraph)
{
    struct Case
    {
        const char *text;
        QVector<int> levels;
    };
    // The count of hashes carries over a line end: in "##a\n##b" the fourth one falls in the
    // second paragraph, giving 0 and 1. Four at the very end of "a####" mark nothing, and eight
    // still give level 1. A closing line feed opens one more paragraph, "\r\n" is a single break,
    // and an empty text is one paragraph.
    const Case cases[] = {
        {"####Title\nbody", {1, 0}}, {"##a\n##b", {0, 1}}, {"a####", {0}},
        {"########\n", {1, 0}},      {"", {0}},            {"a\r\nb\n", {0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KYexText2TextWebHandle::paragraphLevels(QLatin1String(c.text)), c.levels) << c.text;
}

TEST_F(WebHandle, DecisionsTypeOrReplaceTheSelection)
{
    struct Case
    {
        const char *name;
        int type;
        bool append;
        int start;
        int length;
        const char *content;
        const char *expected;
        const char *step;
    };
    // In the first row three line feeds become two: the first pair is halved to one and the third
    // stays. In the second row the text does not land at the caret after "Our" but in a new
    // paragraph at the end. In the third, positions 4 to 7 are the word "team".
    const Case cases[] = {
        {"replace: doubled line feeds once halved", 0, false, 0, 3, "a\n\n\nb", "a\r\rb team shipped the release on time.", ""},
        {"type appends after a caret", 1, true, 3, 0, "more", "Our team shipped the release on time.\nmore", "Typing"},
        {"type replaces the selection, line feeds kept", 1, false, 4, 4, "x\ny", "Our x\ny shipped the release on time.", "Typing"},
        {"type 2 does nothing", 2, false, 0, 3, "zz", "Our team shipped the release on time.", ""},
        {"white space changes nothing", 0, false, 0, 3, " \n\t ", "Our team shipped the release on time.", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDeck();
        ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, c.start, c.length));
        make();
        handle->setAppendToSelection(c.append);
        const QStringList before = undo();
        // Forgets the host calls made while opening and selecting, so the count below belongs to
        // this decision alone.
        KYexHostControl::clearCalls();
        EXPECT_EQ(call("onDecisiononClick", {{"type", c.type}, {"content", QLatin1String(c.content)}}), S_OK);
        EXPECT_TRUE(ret.isUndefined());
        // Both sides are brought to one kind of line break, so the comparison checks where breaks
        // are, not which character makes them.
        EXPECT_EQ(textOf(3).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  QString::fromLatin1(c.expected).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        // Replacing joins the step the host has open: no step of its own.
        EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("KFormatTransGuard::start")), *c.step ? 1 : 0);
        if (*c.step)
            EXPECT_EQ(undo(), before + QStringList{QLatin1String(c.step)});
    }
    openDeck();
    make();
    EXPECT_EQ(call("onDecisiononClick", {{"content", "x"}}), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("No type"));
    EXPECT_EQ(call("onDecisiononClick", {{"type", 0}}), E_FAIL);
    EXPECT_EQ(messageOf(ret), QStringLiteral("No content"));
}

TEST_F(WebHandle, ReplaceWritesTheLevelsFromTheRangesFirstParagraph)
{
    openDeck();
    // The paragraph breaks count as characters: "three" starts at 8 and "four" at 14, which is
    // where the selection below begins.
    setShapeText(shape(3).get(), QStringLiteral("one\rtwo\rthree four"));
    // "four" in the third paragraph
    ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 14, 4));
    make();
    ASSERT_EQ(call("onDecisiononClick", {{"type", 0}, {"content", "####Head\nbody"}}), S_OK);
    EXPECT_EQ(textOf(3), QStringLiteral("one\rtwo\rthree ####Head\rbody"));
    // The content's own levels are 1 and 0. They are written from the third paragraph on, where
    // the replaced range began, so "one" and "two" keep 0. The hashes stay in the text.
    EXPECT_EQ(levelsOf(3, 4), (QVector<int>{0, 0, 1, 0}));
}

TEST_F(WebHandle, WithoutATextSelectionBothDecisionsFillTheEmptyTitleOnce)
{
    // With no selection there is nothing to replace or type into, so both decisions must end in
    // the same fallback: the empty title, filled in a single undo step and without a new slide.
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        openDeck();
        setShapeText(shape(2).get(), QString());
        KYexSelectionControl::clearSelection(presentation.get());
        make();
        handle->setAddTextFramePolicy(0);
        const QStringList before = undo();
        ASSERT_EQ(call("onDecisiononClick", {{"type", type}, {"content", "####New\nline"}}), S_OK);
        // one paragraph break per line feed, whichever decision fell back
        EXPECT_EQ(textOf(2), QStringLiteral("####New\rline"));
        EXPECT_EQ(levelsOf(2, 2), (QVector<int>{1, 0}));
        EXPECT_EQ(undo(), before + QStringList{QStringLiteral("Insert Text Box")});
        EXPECT_EQ(slideCount(presentation.get()), 3);
    }
}

} // namespace

// A field of the wrong kind is refused with the method's error answer before
// the method does anything: no toast, no header, no text typed, no event.
TEST_F(WebHandle, FieldsOfTheWrongKindAreRefusedAndChangeNothing)
{
    openDeck();
    ASSERT_TRUE(KYexSelectionControl::selectText(presentation.get(), 3, 0, 3));
    make();
    // Makes the address in the table an allowed one, so that its refusal can only come from the
    // kind of the field.
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/webSignPrefixes"), QStringLiteral("/api/v3/doc"));
    auto toastText = [](KLiteToastWidget *toast) {
        return toast && toast->isVisible() ? toast->text() : QString();
    };
    // Gathers whatever a refused call could have touched: both toasts, the body text, the undo
    // steps and the number of events sent. A hidden toast and one never created both count as an
    // empty text.
    auto state = [&] {
        return QStringList{toastText(controller->plainToast()), toastText(controller->themedToast()), textOf(3),
                           undo().join(QLatin1Char('|')), QString::number(events->count())};
    };
    struct Case
    {
        const char *method;
        QVariantMap params;
        const char *message;
    };
    // Nothing is converted: "5", 5.5 and true are not whole numbers, and 42 is not a text. A null
    // content is a field of the wrong kind and not a missing one, so it gets this message and not
    // "No content".
    const Case cases[] = {
        {"showToast", {{"text", 42}, {"type", 1}}, R"("text" must be a text)"},
        {"showToast", {{"text", "x"}, {"type", QVariantMap{}}}, R"("type" must be a whole number)"},
        {"showToastTip", {{"toastText", QVariantList{"x"}}, {"messageType", 1}}, R"("toastText" must be a text)"},
        {"showToastTip", {{"toastText", "x"}, {"messageType", "1"}}, R"("messageType" must be a whole number)"},
        {"showErrorToast", {{"errorCode", "5"}}, R"("errorCode" must be a whole number)"},
        {"showErrorToast", {{"errorCode", 5.5}}, R"("errorCode" must be a whole number)"},
        {"showErrorCodeToast", {{"errorCode", true}}, R"("errorCode" must be a whole number)"},
        {"showErrorCodeToast", {{"errorCode", 5}, {"messageType", "warm"}}, R"("messageType" must be a whole number)"},
        {"onNetworkError", {{"errorCode", QVariantMap{{"code", 5}}}}, R"("errorCode" must be a whole number)"},
        {"getHeaderFromUrl", {{"url", QVariantList{"/api/v3/doc"}}}, R"("url" must be a text)"},
        {"onDecisiononClick", {{"type", 0}, {"content", 7}}, R"("content" must be a text)"},
        {"onDecisiononClick", {{"type", "1"}, {"content", "x"}}, R"("type" must be a whole number)"},
        {"onDecisiononClick", {{"type", 1}, {"content", QVariant()}}, R"("content" must be a text)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const QStringList before = state();
        EXPECT_EQ(call(c.method, c.params), E_FAIL);
        EXPECT_EQ(messageOf(ret), QString::fromLatin1(c.message));
        EXPECT_FALSE(dataOf(ret).contains(QStringLiteral("Authorization")));
        // Toasts, events and typing may be put off to the event loop, so the state is compared
        // after it has run dry.
        EXPECT_TRUE(kyextest::waitUntilIdle());
        EXPECT_EQ(state(), before);
    }
    // The same method with fields of their kinds still works.
    ASSERT_EQ(call("onDecisiononClick", {{"type", 0}, {"content", "All"}}), S_OK);
    // The selection of "Our" made at the start has outlived all the refusals, so this replacement
    // still hits it.
    EXPECT_EQ(textOf(3), QStringLiteral("All team shipped the release on time."));
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/webSignPrefixes"));
}
