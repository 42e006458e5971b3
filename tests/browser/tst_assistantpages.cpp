// The assistant's own pages (served by the emulator from tools/emulator/pages)
// in the browser engine, talking to an assistant session through the host's
// "Navimo" object: the task pane's picture page and the check card drive
// their flows end to end.
#include "browsertestenv.h"

#include "../intentions/generation/generationtestkit.h"
#include "defaultscenario.h"
#include "kyextestutil.h"

#include "core/entry/kyexnavimomanager.h"
#include "core/sdk/knavimoclientsessionproxy.h"

#include "emulatorcredentials.h"
#include "hoxel/kcommand.h"
#include "hoxel/kfenronavimobridgecontrol.h"
#include "hoxel/kxmainwindow.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "mralite/kdomainmgrcontrol.h"
#include "mralite/kfiledialogservicecontrol.h"
#include "mralite/kfontlibrarycontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/knavimopagecontrol.h"
#include "mralite/kpluginmanagercontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/webengine/kcefenginecontrol.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace browsertest;

// Entry points with C linkage are found by their plain names, so the spelling of both must match
// the library's exactly.
extern "C" KNavimoManager *CreateNavimoManager();
extern "C" void DestoryNavimoManager(KNavimoManager **manager);

namespace {
// The name plays three parts that must agree: the command's plugin_name, the group of the view and
// the key under which the session is bound.
const char *const kPicturePlugin = "kwebaigenerateimage";
const char *const kPanelGroup = "navimopanel";

// A test opens a deck first, which also makes the window and the assistant session, and then shows
// a page, which binds that session to the view's group. After that it clicks elements by id and
// reads the page's progress from its console lines, since the page works asynchronously and has no
// other signal for the test.
class AssistantPagesTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        KYexHostControl::reset();
        // Follows BrowserTest::SetUp(), which sets emu and empties its routes; installed earlier,
        // the scenario would be wiped.
        kyextest::installDefaultScenario(*emu);
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());
        kvivaror::control::setListData(61209, QJsonArray{QJsonObject{}});
        knavimopage::control::clear();
        // The AI server (its address is read once per process), the template
        // service and its token key are the emulator's.
        for (const char *domain : {"aiapichatserver", "ai", "fenroapizep"})
            kdomainmgr::control::setDomainUrl(QLatin1String(domain), emu->baseUrl().toString());
        kyextest::useEmulatorCredentials();
        // The add-on's plug-in record: its folder holds the presentation-AI library.
        kaiyexservice::reset();
        kyexhost::plugins::installPlugin(QStringLiteral("kyexnavimo"), QCoreApplication::applicationDirPath(),
                                         {{"version", "1.0"}});
        // Made after the addresses, the credentials and the plug-in record are in place, so that
        // whatever the manager reads when it starts is already the emulator's.
        manager = CreateNavimoManager();
        ASSERT_TRUE(manager);
    }
    // Takes things down from the page inwards: the views go first, while the window, the manager
    // and the session they talk to still exist. The deck is released after the window that shows
    // it. A test that stopped early leaves null pointers, which delete and reset() accept.
    void TearDown() override
    {
        BrowserTest::TearDown();
        for (const char *group : {kPicturePlugin, kPanelGroup})
            knavimopage::control::unbindSession(QLatin1String(group));
        // The application keeps a plain pointer to the window, so it is cleared before the window
        // is destroyed.
        kxApp->setCurrentMainWindow(nullptr);
        DestoryNavimoManager(&manager);
        delete session;
        session = nullptr;
        window.reset();
        presentation.reset();
        // The setting belongs to the process, not to the fixture, so a test that turned it on must
        // not pass it on to the next.
        klitewidgets::setToastsStayVisible(false);
    }

    // The deck in a shown main window and an assistant session on it.
    void openDeck(const QJsonArray &slides)
    {
        QString error;
        presentation = KYexHostControl::openPresentation(
            QJsonObject{{"name", "deck.pptx"}, {"folder", "/docs"}, {"slides", slides}}, &error);
        // Ends this helper when the deck did not open, so showDeck() does not run on a null
        // presentation.
        ASSERT_TRUE(presentation) << error.toStdString();
        showDeck();
    }
    // Separate from openDeck() for the test that loads its deck from a file; the presentation must
    // be set before the call.
    void showDeck()
    {
        // A second deck in the same test replaces the window of the first, and the new one becomes
        // the current main window below.
        window = std::make_unique<KxMainWindow>();
        window->resize(1000, 640);
        window->getMdiArea()->addDocument(KYexHostControl::documentOf(presentation.get()).get());
        window->show();
        kxApp->setCurrentMainWindow(window.get());
        // Toasts left from an earlier deck would otherwise be taken for this one's when a test
        // reads the last toast.
        klitewidgets::clearToasts();
        // Fills session, which the fixture owns from then on and deletes itself.
        ASSERT_TRUE(gentest::openDocumentSession(manager, presentation.get(), panel.callback(), session));
    }

    // The page of the group in a view, bound to the session.
    void showPage(const QString &group, const QString &path, QWidget *parent)
    {
        // Bound before the page loads, because a page may call its session while it starts; the
        // picture page reads its preset data that way. The id "s1" is also the one by which the
        // panel test ends the assistant.
        knavimopage::control::bindSession(group, manager, QStringLiteral("s1"), group);
        view = new KCefViewWidget(parent, group);
        // The parent widget would delete the view as well; the list holds guarded pointers, so
        // whichever comes first leaves null for the other.
        views.append(view);
        view->resize(360, 600);
        view->show();
        // The path may carry a query, as the panel test's
        // "panel/index.html?function_code=ppt_icon" does.
        view->loadUrl(emu->url(QStringLiteral("/addons/kyexnavimo/") + path).toString());
        ASSERT_TRUE(waitForLoad(view));
    }

    // The task pane shows the picture page for the assistant's command.
    void showPicturePage()
    {
        auto *command = new KCommand(window.get());
        command->setProperty("plugin_name", QString::fromLatin1(kPicturePlugin));
        // Both properties are set before the page is shown, since the page asks for the preset
        // once, on its way to "ready". The value is JSON kept as text, not an object.
        command->setProperty("preset_data", QStringLiteral("{\"prompt\":\"a lighthouse at dawn\"}"));
        window->commands()->addCommand(QStringLiteral("TpNavimo"), command);
        window->taskpaneContainer()->showItem(command);
        showPage(QLatin1String(kPicturePlugin), QStringLiteral("picture/index.html"), window->taskpaneContainer());
    }

    // The lines the page shows, or with "page record: " the raw records it
    // keeps for the host's log.
    QStringList shown(const QString &prefix = QStringLiteral("page: ")) const
    {
        QStringList lines;
        for (const QString &line : kcefengine::control::consoleMessages(view ? view->browserId() : browser)) {
            // The prefix is cut off, so "page: ready" is answered as "ready". The two prefixes do
            // not overlap: a "page record: " line does not start with "page: ".
            if (line.startsWith(prefix))
                lines << line.mid(prefix.size());
        }
        return lines;
    }
    QStringList records() const { return shown(QStringLiteral("page record: ")); }
    // Waits until the page showed a line starting with the text (after the
    // first `from` lines); the line.
    QString waitForShown(const QString &start, int timeoutMs = 20000, int from = 0, bool record = false)
    {
        QString found;
        kyextest::waitFor([&] {
            // `from` is an index into the list being searched, so a count taken from shown() does
            // not fit a search with record set. With the default 0 a line that is already there is
            // found at once.
            for (const QString &line : (record ? records() : shown()).mid(from)) {
                // A line starting with "failed" ends the wait too, so that a page error shows up
                // immediately and not as a timeout. The caller therefore has to compare the text
                // it gets, or check for failures separately. A timeout gives an empty string.
                if (line.startsWith(start) || line.startsWith(QLatin1String("failed"))) {
                    found = line;
                    return true;
                }
            }
            return false;
        }, timeoutMs);
        return found;
    }
    void click(const QString &id)
    {
        // Returns when the click has been delivered; what the page starts because of it may still
        // be running.
        evaluate(view, QStringLiteral("document.getElementById('%1').click()").arg(id));
    }
    // The user clicks and waits for the page's next line starting with the text.
    QString clickAndWait(const QString &id, const QString &start)
    {
        // Counted before the click: with five lines shown, the search begins at the sixth. Counted
        // afterwards, a quick answer could already be included and be missed.
        const int from = shown().size();
        click(id);
        return waitForShown(start, 20000, from);
    }
    QString log() const { return shown().join('\n'); }

    KNavimoManager *manager = nullptr;
    KNavimoClientSessionProxy *session = nullptr;
    gentest::Panel panel;
    KComPtr<IKPresentation> presentation;
    std::unique_ptr<KxMainWindow> window;
    QPointer<KCefViewWidget> view;
    int browser = 0;
};

int pictureShapes(const QJsonObject &slide)
{
    // A shape without a "picture" entry reads as an empty string and adds nothing.
    int count = 0;
    for (const QJsonValue &shape : slide.value("shapes").toArray())
        count += shape.toObject().value("picture").toString().isEmpty() ? 0 : 1;
    return count;
}
} // namespace

TEST_F(AssistantPagesTest, ThePicturePageFollowsTheSelectionAndPutsItsPicturesIntoTheDeck)
{
    QJsonArray slides{gentest::slideJson("Ocean life", "Whales\rCorals"), gentest::slideJson("Forests", "Pines")};
    // QJsonArray and QJsonObject hand out copies, so the slide and its shape list are taken out,
    // changed and put back; without the last two assignments the added shape would be lost.
    QJsonObject first = slides[0].toObject();
    QJsonArray shapes = first["shapes"].toArray();
    shapes.append(QJsonObject{{"id", 9}, {"kind", 1}, {"left", 60}, {"top", 60}, {"width", 150}, {"height", 75}});
    first["shapes"] = shapes;
    slides[0] = first;
    openDeck(slides);
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    // Keeps the copy toast available until it is read further down; TearDown turns this off again.
    klitewidgets::setToastsStayVisible(true);
    showPicturePage();

    // Fatal, because the checks and clicks that follow need a page that has finished starting.
    ASSERT_EQ(waitForShown(QStringLiteral("ready")), QStringLiteral("ready for a prompt")) << log().toStdString();
    // The preset is a string inside the answer's JSON, so its own quotes arrive escaped. value(0)
    // gives an empty string if there is no such record, and the comparison then fails without an
    // index error.
    EXPECT_EQ(records().filter(QStringLiteral("readPresetData -> ")).value(0),
              QStringLiteral("readPresetData -> {\"method\":\"readPresetData\",\"preset_data\":\"{\\\"prompt\\\":\\\"a "
                             "lighthouse at dawn\\\"}\"}"));
    // The first slide's title in the answer shows that the page was told about the current slide
    // of this deck.
    EXPECT_TRUE(records().filter(QStringLiteral("getGenerateRelativeInfo -> ")).value(0).contains(QStringLiteral("Ocean life")));
    EXPECT_TRUE(shown().contains(QStringLiteral("the prompt to start from is \"a lighthouse at dawn\"")));
    // Nothing selected: the slide's size, told once.
    EXPECT_EQ(records().filter(QStringLiteral("shape info ")),
              QStringList{QStringLiteral("shape info {\"slideHeight\":720,\"slideWidth\":1280,\"type\":1}")});
    EXPECT_TRUE(shown().contains(QStringLiteral("no shape is selected on a slide of 1280 x 720")));
    // Reads the field itself: the line above shows that the page received the prompt, this one
    // that the user sees it.
    EXPECT_EQ(evaluate(view, QStringLiteral("document.getElementById('prompt').value")).toString(),
              QStringLiteral("a lighthouse at dawn"));

    // A shape of 150 x 75 points selected: its size in pixels reaches the page.
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {9}));
    // The keys are written in alphabetical order, so a record that begins with "height" belongs to
    // a selected shape, while the earlier one begins with "slideHeight". At 96 pixels to 72
    // points, 150 x 75 points become 200 x 100 pixels.
    EXPECT_EQ(waitForShown(QStringLiteral("shape info {\"height\""), 20000, 0, true),
              QStringLiteral("shape info {\"height\":100,\"slideHeight\":720,\"slideWidth\":1280,\"type\":1,\"width\":200}"));

    click(QStringLiteral("generate"));
    // The clicks below address these pictures by number, from 1, so both have to exist first.
    ASSERT_EQ(waitForShown(QStringLiteral("generated")), QStringLiteral("generated 2 pictures")) << log().toStdString();

    // Nothing selected on slide 2: the picture goes onto the slide.
    KYexHostControl::setCurrentSlide(presentation.get(), 2);
    // Shape 9 was selected above; this step is about inserting with nothing selected.
    KYexSelectionControl::clearSelection(presentation.get());
    click(QStringLiteral("insert-1"));
    ASSERT_EQ(waitForShown(QStringLiteral("picture 1")), QStringLiteral("picture 1 inserted")) << log().toStdString();
    // Slide 1's background.
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    click(QStringLiteral("background-2"));
    ASSERT_EQ(waitForShown(QStringLiteral("picture 2")), QStringLiteral("picture 2 set as the background"))
        << log().toStdString();
    // Slides are numbered from 1 but the array from 0, so after[1] is slide 2 with the inserted
    // picture and after[0] is slide 1 with the background.
    const QJsonArray after = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray();
    EXPECT_EQ(pictureShapes(after[1].toObject()), 1);
    EXPECT_FALSE(after[0].toObject().value("background").toObject().value("picture").toString().isEmpty());

    click(QStringLiteral("copy-1"));
    // Waits for the longer text because the search starts at the first line: "picture 1" alone
    // would find the earlier "picture 1 inserted".
    ASSERT_EQ(waitForShown(QStringLiteral("picture 1 copied")), QStringLiteral("picture 1 copied")) << log().toStdString();
    ASSERT_FALSE(klitewidgets::shownToasts().isEmpty());
    EXPECT_EQ(klitewidgets::shownToasts().last()->shownText(), QStringLiteral("copy success"));

    // Saved through the host's save dialog.
    QTemporaryDir folder;
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("saved.png"));
    // The answer must be waiting before the click, which is what opens the dialog.
    kfiledialog::control::answerWith(saved);
    click(QStringLiteral("save-2"));
    ASSERT_EQ(waitForShown(QStringLiteral("picture 2 handed")), QStringLiteral("picture 2 handed over for saving"))
        << log().toStdString();
    // Puts the dialog back to cancelling, so that this path is not handed to a later save, when
    // the folder is gone.
    kfiledialog::control::answerCancel();
    // A missing or unreadable file gives a null image of size 0 x 0, so this one comparison covers
    // the file's existence, its format and its size.
    EXPECT_EQ(QImage(saved).size(), QSize(320, 180));
    EXPECT_TRUE(shown().filter(QStringLiteral("failed")).isEmpty()) << log().toStdString();

    // Every call of the page went to its own session's picture intention.
    for (const auto &call : knavimopage::control::calls())
        EXPECT_EQ(call.group, QLatin1String(kPicturePlugin));
}

TEST_F(AssistantPagesTest, APageWithoutASessionGetsAClearError)
{
    openDeck(QJsonArray{gentest::slideJson("Ocean life")});
    showPicturePage();
    // The page starts with its session still bound, so the error below comes from the click and
    // not from loading.
    ASSERT_EQ(waitForShown(QStringLiteral("ready")), QStringLiteral("ready for a prompt")) << log().toStdString();
    // Takes away the binding alone; the page stays loaded and the session itself lives on until
    // TearDown.
    knavimopage::control::unbindSession(QLatin1String(kPicturePlugin));
    click(QStringLiteral("current"));
    // The message names the call the page made and the reason, which is how the user or the log
    // can tell a lost session from a failed request.
    EXPECT_EQ(waitForShown(QStringLiteral("failed")),
              QStringLiteral("failed: getCurrentImageInfo failed: no assistant session for this page"));
}

TEST_F(AssistantPagesTest, TheCheckCardListsItsCardsFollowsEditsAndPreviewsAndAppliesTheFixes)
{
    QString error;
    presentation = KYexHostControl::openFixtureFile(QStringLiteral(KYEX_CHECK_DECK), &error);
    ASSERT_TRUE(presentation) << error.toStdString();
    showDeck();
    // The presentation-AI library's pictures for the recognition; the
    // classifier and the cloud fonts are the emulator's.
    QTemporaryDir pictures;
    QStringList files;
    // One reduced picture for each of the deck's five slides, in slide order: files[0] is 1.png
    // for slide 1.
    for (int i = 1; i <= 5; ++i) {
        files << QDir(pictures.path()).filePath(QStringLiteral("%1.png").arg(i));
        ASSERT_TRUE(KYexHostControl::saveSlidePng(presentation.get(), i, files.last(), 0.25));
    }
    kaiyexservice::scriptRecognition(files, files);
    kvivaror::control::setListItem(69635, QStringLiteral("aiCheckFontSpaces"),
                                   kvivaror::control::valueFromJson(QJsonArray{
                                       QJsonObject{{"name", "DejaVu Sans"}, {"spacing", 1.5}}}));
    showPage(QLatin1String(kPanelGroup), QStringLiteral("check/index.html"), window.get());
    ASSERT_EQ(waitForShown(QStringLiteral("ready")), QStringLiteral("ready to check")) << log().toStdString();

    // The check's findings, then the card's own proposals filed after them.
    ASSERT_EQ(clickAndWait(QStringLiteral("start"), QStringLiteral("handed in")), QStringLiteral("handed in 2 proposal(s)"))
        << log().toStdString();
    // The count of proposals can be shown before their cards are, so this waits for the last card
    // before the whole list is compared.
    ASSERT_TRUE(kyextest::waitFor([&] { return !shown().filter(QStringLiteral("card 6: ")).isEmpty(); }));
    // The pattern asks for " on " after the card's number and colon, which picks the lines that
    // introduce a card. The list is compared as a whole, so an extra, missing or reordered card
    // fails.
    EXPECT_EQ(shown().filter(QRegularExpression(QStringLiteral("^card \\d+: .* on "))),
              (QStringList{QStringLiteral("card 1: text boxes that overlap on slide 3"),
                           QStringLiteral("card 2: a title placed differently from the other slides' titles on slide 4 "
                                          "(compared with slide 2)"),
                           QStringLiteral("card 3: a title in a smaller font than the others on slide 3"),
                           QStringLiteral("card 4: lines set too tightly on slide 2"),
                           QStringLiteral("card 5: a text proposal on the text \"Hire, build and ship\""),
                           QStringLiteral("card 6: fonts that can be made one (a cloud font) on all text")}))
        << log().toStdString();

    // A card shows its finding: the proposal's word is selected.
    ASSERT_FALSE(clickAndWait(QStringLiteral("show-5"), QStringLiteral("card 5 shows")).isEmpty()) << log().toStdString();
    // Showing the card also moves the deck to the slide that holds the finding.
    EXPECT_EQ(KYexHostControl::currentSlide(presentation.get()), 5);

    // The cards follow the user's edits.
    KYexDataChangeControl::moveSlide(presentation.get(), 4, 1);
    EXPECT_EQ(waitForShown(QStringLiteral("card 2 now")), QStringLiteral("card 2 now on slide 1")) << log().toStdString();
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    // Looked up by id, which the move did not change: the slide that card 1 named as 3 is now the
    // fourth. Each step needs the pointer filled by the one before, and && stops at the first that
    // fails.
    ASSERT_TRUE(SUCCEEDED(presentation->getSlides(slides.put())) && SUCCEEDED(slides->findBySlideId(258, slide.put()))
                && SUCCEEDED(slide->getShapes(shapes.put())) && SUCCEEDED(shapes->getItem(VARIANT::fromI4(3), shape.put())));
    // Removes one of the overlapping boxes, so the finding of card 1 no longer exists.
    shape->deleteShape();
    EXPECT_EQ(waitForShown(QStringLiteral("card 1 closed")), QStringLiteral("card 1 closed: what it found is no longer in the deck"))
        << log().toStdString();
    EXPECT_TRUE(shown(QStringLiteral("page record: ")).contains(QStringLiteral("card 1 closed (status 3)"))) << log().toStdString();

    // A closed card's fix does not go through; an open card's preview shows
    // its pictures and its fix is one undo step.
    EXPECT_EQ(clickAndWait(QStringLiteral("apply-1"), QStringLiteral("card 1")),
              QStringLiteral("card 1 cannot be applied: what it found is no longer in the deck"));
    // The refusal is read from the records as well, which shows that the request reached the host
    // and was turned down there, not merely blocked by the page.
    EXPECT_TRUE(records().contains(QStringLiteral("card 1: ApplyAdjust refused with error 3")));
    EXPECT_EQ(clickAndWait(QStringLiteral("preview-2"), QStringLiteral("preview of card 2")),
              QStringLiteral("preview of card 2: 2 picture pair(s) of 576 x 324, before and after"));
    // Two pairs with a before and an after picture each make four images.
    EXPECT_EQ(evaluate(view, QStringLiteral("document.querySelectorAll('#card-2 img').length")).toInt(), 4);
    EXPECT_EQ(clickAndWait(QStringLiteral("apply-2"), QStringLiteral("card 2")),
              QStringLiteral("card 2 applied: a title placed differently from the other slides' titles fixed"));
    // The newest undo entry carries the name of this fix, so a single undo would start with it.
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).last(), QStringLiteral("titlePosExec"));
    // The font card fetches its cloud font first.
    EXPECT_EQ(clickAndWait(QStringLiteral("apply-6"), QStringLiteral("card 6")),
              QStringLiteral("card 6 applied: fonts that can be made one (a cloud font) fixed")) << log().toStdString();
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).last(), QStringLiteral("fontExec"));
    EXPECT_TRUE(shown().filter(QStringLiteral("failed")).isEmpty()) << log().toStdString();
}

// The assistant panel's page for the icon and picture entries: a page of
// resources for the question, the next page in the same bubble, a style
// answered in a new bubble the host made, and a pick placed on the slide.
TEST_F(AssistantPagesTest, ThePanelPageRecommendsChangesAdjustsAndPlacesAPick)
{
    // What differs between the two rounds: the function code in the page's address, the style
    // whose button is pressed, and the name of the undo step the placed pick must leave.
    struct Kind
    {
        const char *code;
        const char *style;
        const char *undo;
    };
    // Each round has its own deck, window, session and view, and the end of the loop clears the
    // last two so that the next round starts like the first.
    for (const Kind &kind : {Kind{"ppt_icon", "linear", "Insert icon"}, Kind{"ppt_picture", "illustration", "Insert picture"}}) {
        SCOPED_TRACE(kind.code);
        openDeck(QJsonArray{gentest::slideJson("Ocean life"), gentest::slideJson("How owls hunt", "Silent flight")});
        fenronavimobridge::control::install(window.get());
        fenronavimobridge::control::setScripted(false);
        // With the scripted answers off, the bridge goes to this address for its resources, so the
        // emulator has to be set before the page asks.
        fenronavimobridge::control::setResourceServiceUrl(emu->baseUrl().toString());
        // The counter runs on across the rounds, so the second one begins above zero and later
        // checks compare with this value.
        const int placedBefore = fenronavimobridge::control::finishedDownloads();
        // Slide 2 is where the pick must land; the shape counts below read it as index 1.
        KYexHostControl::setCurrentSlide(presentation.get(), 2);
        showPage(QLatin1String(kPanelGroup), QStringLiteral("panel/index.html?function_code=%1").arg(kind.code), window.get());
        ASSERT_EQ(waitForShown(QStringLiteral("ready")), QStringLiteral("ready for a question")) << log().toStdString();

        evaluate(view, QStringLiteral("document.getElementById('question').value = 'How owls hunt'"));
        // The bubbles are named as the user counts the answers; the host's
        // bubble ids and reply states are the log's records.
        const QString first = clickAndWait(QStringLiteral("send"), QStringLiteral("answer 1: "));
        // The colon in "answer 1: " matters: it separates the result line from "answer 1 (under
        // way)" and "answer 1 buttons", which start the same way.
        ASSERT_TRUE(first.contains(QStringLiteral(" pictures: "))) << log().toStdString();
        EXPECT_TRUE(waitForShown(QStringLiteral("answer 1 buttons: adjust (")).endsWith(QStringLiteral(", change, more")))
            << log().toStdString();
        // mid(4) cuts "ppt_", so "ppt_icon" is expected as "generating icon...".
        EXPECT_EQ(shown().filter(QStringLiteral("answer 1 (")).value(0), QStringLiteral("answer 1 (under way): generating %1...")
                                                                           .arg(QLatin1String(kind.code).mid(4))) << log().toStdString();
        EXPECT_FALSE(records().filter(QStringLiteral("bubble-1 [process]")).isEmpty()) << log().toStdString();
        // The page repeats the prefix "answer 1: " in the same bubble; clickAndWait() skips the
        // lines already shown, so this is the new result and can be compared with the first.
        const QString next = clickAndWait(QStringLiteral("bubble-1-change"), QStringLiteral("answer 1: "));
        EXPECT_NE(next, first) << "another page of resources";
        ASSERT_TRUE(clickAndWait(QStringLiteral("bubble-1-") + QLatin1String(kind.style), QStringLiteral("answer 2: "))
                        .contains(QStringLiteral(" pictures: "))) << log().toStdString();
        // Counted just before the pick, so that the check after it proves exactly one added shape.
        const int shapes = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray()[1]
                               .toObject().value("shapes").toArray().size();
        EXPECT_EQ(clickAndWait(QStringLiteral("image-bubble-2-1"), QStringLiteral("the pick of")),
                  QStringLiteral("the pick of answer 2 is on the slide")) << log().toStdString();
        // Bubble ids and reply states belong in the records; a user must not see them in the lines
        // of the page.
        EXPECT_TRUE(shown().filter(QRegularExpression(QStringLiteral("bubble-[0-9]|\\[(process|finished)\\]"))).isEmpty())
            << log().toStdString();
        // The page can report the pick before its download is finished, so the shapes are counted
        // again after that.
        ASSERT_TRUE(kyextest::waitFor([&] { return fenronavimobridge::control::finishedDownloads() > placedBefore; }));
        EXPECT_EQ(KYexHostControl::presentationJson(presentation.get()).value("slides").toArray()[1]
                      .toObject().value("shapes").toArray().size(), shapes + 1);
        EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).last(), QLatin1String(kind.undo));
        EXPECT_TRUE(shown().filter(QStringLiteral("failed")).isEmpty()) << log().toStdString();
        // The view goes first, then the binding and the assistant with the id "s1", which the next
        // round uses again. The null session keeps TearDown from deleting it twice.
        delete view.data();
        knavimopage::control::unbindSession(QLatin1String(kPanelGroup));
        manager->destroyNavimo(QStringLiteral("s1"), {});
        delete session;
        session = nullptr;
    }
}

namespace {
// The slide a speaker-notes request is about ("slide<n> ..." in its text).
int noteSlideOf(const kyextest::EmulatorRequest &request)
{
    // Answers 0 for any request that is not about the note of one slide; slide numbers start at 1,
    // so 0 cannot be mistaken for a slide.
    const QString code = gentest::GenerationFixture::functionCodeOf(request);
    if (!code.startsWith(QLatin1String("ppt_note_")) || !code.endsWith(QLatin1String("page")))
        return 0;
    // Takes the first number in the text, provided a space follows it: "slide2 How owls hunt"
    // gives 2 and "slide12 ..." gives 12. \D cannot step over a digit, so the search does not go
    // on to a later number.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\D*?(\\d+) "))
                                          .match(gentest::GenerationFixture::parametersOf(request).value("text").toString());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

// The speaker-notes page: the notes it asks for are discarded (the old notes
// come back), asked for again and kept (one note per slide, the notes pages
// laid out again, a toast), and a kept note edited on the page is put back
// into its slide; a slide whose note fails keeps its old notes.
TEST_F(AssistantPagesTest, TheNotesPageWritesKeepsDiscardsAndEditsTheNotesOfEverySlide)
{
    // Built anew on each call, because the last part of the test needs the same deck with its old
    // notes untouched. The third text of a slide is its old note.
    const auto deck = [] {
        return QJsonArray{gentest::slideJson("Owls at night", "A field guide", "Welcome everyone"),
                          gentest::slideJson("How owls hunt", "Silent flight\rSharp ears", "old notes 2"),
                          gentest::slideJson("Where owls live", "Barns\rForests", "old notes 3")};
    };
    // Uses the view member at the time of the call, so it also works on the page opened later. An
    // empty answer means that no line came in time.
    const auto ask = [&] {
        evaluate(view, QStringLiteral("document.getElementById('requirement').value = 'short, friendly notes'"));
        return clickAndWait(QStringLiteral("write"), QStringLiteral("answer "));
    };
    openDeck(deck());
    klitewidgets::setToastsStayVisible(true);
    showPage(QLatin1String(kPanelGroup), QStringLiteral("notes/index.html"), window.get());
    ASSERT_EQ(waitForShown(QStringLiteral("ready")), QStringLiteral("ready for the notes")) << log().toStdString();

    ASSERT_FALSE(ask().isEmpty()) << log().toStdString();
    // The answer line comes first and the question later, when the notes are written; the discard
    // button is pressed only after it.
    ASSERT_FALSE(waitForShown(QStringLiteral("answer 1 asks: keep or discard")).isEmpty()) << log().toStdString();
    EXPECT_FALSE(records().filter(QStringLiteral("bubble-1 asks: keep or discard")).isEmpty()) << log().toStdString();
    // The emulator's notes begin with the slide's number in this form and the old ones do not, so
    // the beginning tells which of the two a slide holds.
    EXPECT_TRUE(gentest::notesOfSlide(presentation.get(), 1).startsWith(QStringLiteral("Slide 1 (")))
        << gentest::notesOfSlide(presentation.get(), 1).toStdString();
    EXPECT_FALSE(shown().filter(QRegularExpression(QStringLiteral("^  .*Slide 3 \\("))).isEmpty()) << log().toStdString();
    EXPECT_EQ(clickAndWait(QStringLiteral("discard"), QStringLiteral("the notes are")), QStringLiteral("the notes are discarded"));
    // The page's line can come before the old notes are back in the deck, so the deck is polled.
    ASSERT_TRUE(kyextest::waitFor([&] { return gentest::notesOfSlide(presentation.get(), 1) == QLatin1String("Welcome everyone"); }))
        << gentest::notesOfSlide(presentation.get(), 1).toStdString();
    EXPECT_EQ(gentest::notesOfSlide(presentation.get(), 3), QStringLiteral("old notes 3"));

    // The first answer's question is still among the lines; searching from here makes sure that
    // the second one is meant.
    const int from = shown().size();
    ASSERT_FALSE(ask().isEmpty()) << log().toStdString();
    // Searched in the records, where the host's own bubble id appears; the page's number for the
    // same answer is left open in the pattern below.
    ASSERT_FALSE(waitForShown(QStringLiteral("bubble-3 asks"), 20000, 0, true).isEmpty()) << log().toStdString();
    // The page keeps the record before it shows the line.
    EXPECT_TRUE(kyextest::waitFor([&] {
        return !shown().mid(from).filter(QRegularExpression(QStringLiteral("^answer [0-9]+ asks: keep or discard$"))).isEmpty();
    })) << log().toStdString();
    EXPECT_TRUE(shown().filter(QStringLiteral("bubble-")).isEmpty()) << log().toStdString();
    EXPECT_EQ(clickAndWait(QStringLiteral("keep"), QStringLiteral("toast")),
              QStringLiteral("toast \"the speaker notes are in the notes pages\": shown")) << log().toStdString();
    // The whole list is compared: the pages were laid out again once, for keeping the notes, and
    // not for the discarded ones.
    EXPECT_EQ(shown().filter(QStringLiteral("notes pages laid out again")), QStringList{QStringLiteral("notes pages laid out again: yes")});
    // The last toast is tested before it is used, since the list may hold a toast that has gone.
    EXPECT_TRUE(!klitewidgets::shownToasts().isEmpty() && klitewidgets::shownToasts().last()
                && klitewidgets::shownToasts().last()->text() == QLatin1String("the speaker notes are in the notes pages"));
    // All three slides are checked, as keeping applies to the whole deck at once.
    for (int slide = 1; slide <= 3; ++slide)
        EXPECT_TRUE(gentest::notesOfSlide(presentation.get(), slide).startsWith(QStringLiteral("Slide %1 (").arg(slide)))
            << slide << ": " << gentest::notesOfSlide(presentation.get(), slide).toStdString();
    // A kept note edited on the page goes back into its slide as one edit step.
    const QString step = QCoreApplication::translate("kyexnavimo_translate", "newGenerateNote");
    // Counted and not just looked for, because a step of this name may already be there from
    // keeping the notes.
    const int steps = KYexHostControl::undoStack(presentation.get()).count(step);
    evaluate(view, QStringLiteral("document.getElementById('note-2').value = 'Ask who has heard an owl.'"));
    EXPECT_EQ(clickAndWait(QStringLiteral("save-2"), QStringLiteral("note of slide 2")),
              QStringLiteral("note of slide 2 saved: yes")) << log().toStdString();
    EXPECT_EQ(gentest::notesOfSlide(presentation.get(), 2), QStringLiteral("Ask who has heard an owl."));
    // The edit of slide 2 must leave the neighbouring note as it was kept.
    EXPECT_TRUE(gentest::notesOfSlide(presentation.get(), 3).startsWith(QStringLiteral("Slide 3 (")));
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).count(step), steps + 1);
    // Starts at the last line shown so far: with 20 lines, from the 20th on. That finds the new
    // layout line whether it has already arrived or is still to come, and leaves out the one from
    // keeping.
    EXPECT_EQ(waitForShown(QStringLiteral("notes pages"), 20000, shown().size() - 1), QStringLiteral("notes pages laid out again: yes"));
    EXPECT_TRUE(shown().filter(QStringLiteral("failed")).isEmpty()) << log().toStdString();

    // The note of slide 2 fails: the page shows the error and the slide's
    // notes stay as they were.
    DestoryNavimoManager(&manager);
    delete session;
    session = nullptr;
    delete view.data();
    manager = CreateNavimoManager();
    openDeck(deck());
    // Set after the default scenario and before the page asks, so this handler answers the
    // requests for notes.
    emu->on("POST", "/sdk/send_completion_msg", [](const kyextest::EmulatorRequest &r) {
        // The failure reply is also marked as finished, so the page does not wait for more.
        // Requests for other slides, and those for which noteSlideOf() gives 0, get the usual
        // reply.
        if (noteSlideOf(r) == 2)
            return kyextest::EmulatorReply::json(QJsonObject{{"error_code", 50001}, {"msg_failed", true}, {"msg_finished", true}});
        return kyextest::sdkCompletionReply(r);
    });
    showPage(QLatin1String(kPanelGroup), QStringLiteral("notes/index.html"), window.get());
    ASSERT_EQ(waitForShown(QStringLiteral("ready")), QStringLiteral("ready for the notes")) << log().toStdString();
    ask();
    // Searches from the first line, because ask() returns at the first "answer " line and the
    // failure may come before or after that.
    EXPECT_TRUE(waitForShown(QStringLiteral("answer 1 (failed)")).contains(QStringLiteral("network anomaly"))) << log().toStdString();
    EXPECT_FALSE(records().filter(QStringLiteral("bubble-1 [error]")).isEmpty()) << log().toStdString();
    // The failed slide was not emptied or half written: its note is the one the deck was opened
    // with.
    EXPECT_EQ(gentest::notesOfSlide(presentation.get(), 2), QStringLiteral("old notes 2"));
    // The lines are those of the new view, so the questions of the first part do not count here;
    // after a failure there is nothing to keep or discard.
    EXPECT_TRUE(shown().filter(QStringLiteral("asks: keep or discard")).isEmpty()) << log().toStdString();
}
