// The web panel's picture intention: its creation under the page's code,
// the two allow-listed call paths, the shape information and its change
// test, the configuration lists, the picture operations and the cleanup of
// its own files.
#include "picturetestkit.h"

#include "core/intentions/kintentionregistry.h"
#include "intentions/pictures/knewgenerateimgintention.h"
#include "kyextestutil.h"
#include "mralite/kfiledialogservicecontrol.h"
#include "mralite/klitewidgets.h"
#include "mralite/klitewidgetscontrol.h"
#include "mralite/kvivarorcontrol.h"
#include "mralite/kxapplication.h"
#include "transport/shared/kyexidentifiers.h"
#include "yexcore/kyexdockcontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexselectioncontrol.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QMimeData>
#include <QTemporaryDir>

using namespace pictest;

namespace {
// The code handed to createIntention. Its parts return in every message envelope checked below:
// plugin_name "kwebaigenerateimage" and ai_func_key "yex_ai_generate_img", here joined by an
// underscore and followed by "_intention".
const QString kCode = QStringLiteral("kwebaigenerateimage_yex_ai_generate_img_intention");

// Gives a w × h PNG as base64 text, the form in which the page hands picture data to the insert,
// copy and download methods.
QString pngText(int w, int h)
{
    // A new QImage has undefined pixels, so it is filled before it is encoded; the buffer then
    // writes straight into bytes without a file.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Each test gets a fresh intention on an open deck and talks to it the way the page does: event()
// goes through receiveNotifyEvent and tells whether a method ran, value() goes through
// callFunction and returns its answer. Whatever the intention sends to the page lands in sent, so
// the tests can count messages as well as read them.
class NewPictureTest : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        // Beside shape 9, a table of 90 × 45 points (a shape that takes a
        // picture but is no plain drawing shape).
        QJsonArray slides = deckWithShape(150, 75);
        // QJson values are copies, so the changed shape list has to be written back into the slide
        // and the slide back into the array; otherwise the table would be missing from the opened
        // deck.
        QJsonObject first = slides[0].toObject();
        QJsonArray shapes = first["shapes"].toArray();
        shapes.append(QJsonObject{{"id", 11}, {"kind", 1}, {"left", 300}, {"top", 300}, {"width", 90}, {"height", 45},
                                  {"table", QJsonObject{{"rows", QJsonArray{QJsonArray{"a", "b"}}}}}});
        first["shapes"] = shapes;
        slides[0] = first;
        // The deck, the main window and the current slide are set up before the intention exists,
        // because it is created for this document and registers on the document and its window.
        openDeck(slides);
        showMainWindow();
        KYexHostControl::setCurrentSlide(presentation.get(), 1);
        // The registry returns the general intention type; the cast yields null if the code leads
        // to another class, and the assertion then stops the test before its body runs.
        intention.reset(qobject_cast<KNewGenerateImgIntention *>(createIntention(kCode, navimo, nullptr)));
        ASSERT_TRUE(intention);
        // Connected after creation, so sent holds only what is emitted from here on. The lambda
        // uses this fixture, which is why the intention must end before the fixture's members do.
        QObject::connect(intention.get(), &IIntention::sigSendMsg, [this](const QVariantMap &m) { sent.append(m); });
    }
    void TearDown() override
    {
        // Destroyed here and not by the member's destructor: sent is declared after intention and
        // would be gone first, while the connected lambda still writes to it. It also lets the
        // intention take its filters off the document and window before the base fixture cleans
        // up.
        intention.reset();
        PictureFixture::TearDown();
    }
    // Wraps a call as the page's "page_event" message. The result says that the method was
    // accepted and run, not that it succeeded: an insertion refused because of the view still
    // returns true.
    bool event(const QString &method, const QVariantMap &params = {})
    {
        return intention->receiveNotifyEvent(QStringLiteral("page_event"), {{"method", method}, {"params", params}});
    }
    // The function name is a dummy, because the method to run is taken from the map. A method that
    // may not run on this path gives an invalid QVariant.
    QVariant value(const QString &method) { return intention->callFunction("ignored", {{"method", method}}); }
    // The deck's document window as a notification source.
    KComPtr<IKCoreObject> windowObject() const
    {
        KComPtr<IKDocumentWindows> windows;
        KComPtr<IKDocumentWindow> first;
        // Collection indexes of the host start at 1. Any failure gives an empty pointer, which
        // callers have to check before they use it.
        if (FAILED(presentation->getWindows(windows.put())) || !windows || FAILED(windows->getItem(1, first.put())) || !first)
            return {};
        return first.query<IKCoreObject>();
    }
    std::unique_ptr<KNewGenerateImgIntention> intention;
    QList<QVariantMap> sent;
};
} // namespace

TEST_F(NewPictureTest, onlyListedMethodsRunAndEachOnItsOwnPath)
{
    EXPECT_EQ(intention->billingKey(), "zep_yex_generate_picture");
    // Empty method: an empty text; methods without a result do not run here.
    const QVariant empty = intention->callFunction("x", {{"method", ""}});
    // A valid but empty string differs from the invalid QVariant that refused methods give, so
    // type and content are both checked.
    EXPECT_EQ(empty.userType(), QMetaType::QString);
    EXPECT_TRUE(empty.toString().isEmpty());
    // The first two names are allowed on the message path only. deleteLater and destroyed belong
    // to every QObject and could be reached by name through the meta-object, so the list has to
    // keep them out.
    for (const char *method : {"requestShapeInfo", "insertPicture", "deleteLater", "destroyed", "unknown"})
        EXPECT_FALSE(value(method).isValid()) << method;
    EXPECT_TRUE(sent.isEmpty());
    // QMap returns its keys sorted, so the comparison does not depend on the order in which they
    // were inserted.
    EXPECT_EQ(value("getGenerateRelativeInfo").toMap().keys(), (QStringList{"info", "mainInfo"}));
    EXPECT_TRUE(value("getGenerateRelativeInfo").toMap().value("info").toString().contains("Ocean life"));
    // The presentation's text is that of every slide, not only the first.
    const QString mainInfo = value("getGenerateRelativeInfo").toMap().value("mainInfo").toString();
    EXPECT_TRUE(mainInfo.contains("Ocean life") && mainInfo.contains("Forests")) << mainInfo.toStdString();

    // The message path runs only the listed slots without a result.
    EXPECT_TRUE(event("requestShapeInfo"));
    // The method ran and had its effect: this first shape query sent one message.
    EXPECT_EQ(sent.size(), 1);
    EXPECT_FALSE(event("deleteLater"));
    // The reverse of the check above: a method that returns a value is refused on the message
    // path, although value() may call it.
    EXPECT_FALSE(event("getImageStyleList"));
    EXPECT_FALSE(event(""));
    // The entry panel's click is a third way in. It carries the same method and params map, and
    // its first argument does not matter here.
    EXPECT_TRUE(intention->handleEntryPanelClick("any", {{"method", "showToast"}, {"params", QVariantMap{{"msg", "hi"}}}}));
    EXPECT_EQ(lastToast(), "hi");
}

TEST_F(NewPictureTest, shapeInformationIsSentOnlyWhenTheSizeChanges)
{
    // Nothing selected: the first query sends, the second only answers.
    const QVariantMap first = intention->requestShapeInfo({{"method", "requestShapeInfo"}});
    // With no shape selected the params hold the slide's size in pixels and type 1, without a
    // width or height of a selection.
    const QVariantMap expected{{"method", "requestShapeInfo"},
                               {"params", QVariantMap{{"type", 1}, {"slideHeight", 720}, {"slideWidth", 1280}}}};
    EXPECT_EQ(first, expected);
    ASSERT_EQ(sent.size(), 1);
    // Each message to the page wraps the method's answer in custom_params and names the function
    // and plugin beside it.
    EXPECT_EQ(sent[0], (QVariantMap{{"ai_func_key", "yex_ai_generate_img"},
                                    {"plugin_name", "kwebaigenerateimage"},
                                    {"custom_params", expected}}));
    // The return value is complete even when nothing is sent, so a caller may rely on the answer,
    // whereas the message only reports a change.
    EXPECT_EQ(intention->requestShapeInfo({{"method", "requestShapeInfo"}}), expected);
    EXPECT_EQ(sent.size(), 1);

    // A selected shape of 150 × 75 points is 200 × 100 pixels.
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {9}));
    const QVariant info = value("getCurrentImageInfo");
    const QVariantMap message = info.toMap().value("custom_params").toMap();
    EXPECT_EQ(info.toMap().value("method").toString(), "getCurrentImageInfo");
    EXPECT_EQ(message.value("params").toMap().value("width").toInt(), 200);
    EXPECT_EQ(message.value("params").toMap().value("height").toInt(), 100);
    // One message more than before for the selection and the query together. Selecting a shape can
    // itself notify the intention, and the query must then not send the same size a second time.
    EXPECT_EQ(sent.size(), 2);
    value("getCurrentImageInfo");
    EXPECT_EQ(sent.size(), 2);
}

// The cases run in order on one intention, because the second depends on the mode the first has
// left behind. The match is a case-sensitive search for "background" within the entry:
// "panel_background_menu" contains it, "Background" does not.
TEST_F(NewPictureTest, theEntryChoosesBackgroundModeCaseSensitively)
{
    // In background mode the answer has type 0 and gives the slide's size as width and height, in
    // place of slideWidth and slideHeight.
    const QVariantMap background{{"method", "requestShapeInfo"},
                                 {"params", QVariantMap{{"width", 1280}, {"height", 720}, {"type", 0}}}};
    const struct {
        QVariantMap params;
        bool pictureMode;
    } cases[] = {{{{"entry", "background"}}, false},
                 {{}, false}, // empty params keep the mode
                 {{{"entry", "Background"}}, true},
                 {{{"entry", "panel_background_menu"}}, false}};
    for (const auto &c : cases) {
        const QVariantMap answer = intention->requestShapeInfo({{"method", "requestShapeInfo"}, {"params", c.params}});
        EXPECT_EQ(intention->pictureMode(), c.pictureMode);
        if (!c.pictureMode)
            EXPECT_EQ(answer, background);
    }
    // Four queries ran, but those in background mode only answer. The one message comes from the
    // third case.
    EXPECT_EQ(sent.size(), 1); // only the picture-mode query sent anything
}

TEST_F(NewPictureTest, configurationListsKeepOnlyObjectsAndAreReadOnce)
{
    // The 2 in the middle is no object and must drop out, while the order of the remaining entries
    // stays.
    kvivaror::control::setListItem(59765, "styleRecommand",
                                   kvivaror::control::valueFromJson(QJsonDocument::fromJson(
                                       R"([{"a":1},2,{"b":true}])").array()));
    // QJsonObject sorts its keys, so "a" comes before "b" whatever the order written here, and the
    // placeholder is the value of the first key: "first".
    kvivaror::control::setListItem(62014, "prompt_placeholder",
                                   kvivaror::control::valueFromJson(QJsonObject{{"b", "second"}, {"a", "first"}}));
    EXPECT_EQ(value("getImageStyleList").toString(), R"([{"a":1},{"b":true}])");
    // No ratio list has been set, which gives the text of an empty array and not an empty string,
    // so the page can still parse it.
    EXPECT_EQ(value("getRatioList").toString(), "[]");
    EXPECT_EQ(value("getPromptPlaceHolder").toString(), "first");
    // Worked out once for the process.
    kvivaror::control::setListItem(59765, "styleRecommand", kvivaror::control::valueFromJson(QJsonArray{}));
    // The list is now empty in the configuration, yet the earlier answer returns. Because it is
    // kept for the whole process, a test that needs other values cannot share the process with
    // this one.
    EXPECT_EQ(value("getImageStyleList").toString(), R"([{"a":1},{"b":true}])");
}

// Run in a child process of its own: the lists are kept per process.
TEST_F(NewPictureTest, DISABLED_ChildEmptyAnswersAreNotKept)
{
    // Before the remote configuration: empty answers.
    EXPECT_EQ(value("getImageStyleList").toString(), "[]");
    EXPECT_EQ(value("getRatioList").toString(), "[]");
    EXPECT_EQ(value("getPromptPlaceHolder").toString(), "");
    // The configuration arrives after the lists were read once. Had the empty answers been kept,
    // the three checks that follow would still see them.
    kvivaror::control::setListItem(59765, "styleRecommand",
                                   kvivaror::control::valueFromJson(QJsonDocument::fromJson(R"([{"a":1}])").array()));
    kvivaror::control::setListItem(62014, "t2iRatio",
                                   kvivaror::control::valueFromJson(QJsonDocument::fromJson(R"([{"r":"16:9"}])").array()));
    kvivaror::control::setListItem(62014, "prompt_placeholder",
                                   kvivaror::control::valueFromJson(QJsonObject{{"a", "draw a cat"}}));
    EXPECT_EQ(value("getImageStyleList").toString(), R"([{"a":1}])");
    EXPECT_EQ(value("getRatioList").toString(), R"([{"r":"16:9"}])");
    EXPECT_EQ(value("getPromptPlaceHolder").toString(), "draw a cat");
    // The first answer with a value is kept.
    kvivaror::control::setListItem(59765, "styleRecommand", kvivaror::control::valueFromJson(QJsonArray{}));
    kvivaror::control::setListItem(62014, "prompt_placeholder", kvivaror::control::valueFromJson(QJsonObject{{"a", "x"}}));
    EXPECT_EQ(value("getImageStyleList").toString(), R"([{"a":1}])");
    EXPECT_EQ(value("getPromptPlaceHolder").toString(), "draw a cat");
}

// A plain TEST, because the fixture is needed only in the child process. The name is passed as
// text, so renaming the child test means changing it here too.
TEST(NewPictureLists, EmptyAnswersReadBeforeTheConfigurationAreNotKept)
{
    kyextest::expectChildTestPasses(QStringLiteral("NewPictureTest.DISABLED_ChildEmptyAnswersAreNotKept"));
}

TEST_F(NewPictureTest, pictureOperationsInsertCopyAndSave)
{
    // Wrong view: the view toast and nothing changed.
    KYexSelectionControl::setViewState(presentation.get(), 9);
    // The whole presentation as JSON serves as a snapshot; comparing it afterwards catches a
    // change anywhere in the deck, not only on the current slide.
    const QString before = QJsonDocument(KYexHostControl::presentationJson(presentation.get())).toJson();
    EXPECT_TRUE(event("insertPicture", {{"data", pngText(10, 10)}, {"type", "setBackGround"}}));
    EXPECT_EQ(lastToast(), "insert failed. The current view does not support this operation. Please switch to Normal "
                           "View and try again");
    EXPECT_EQ(QJsonDocument(KYexHostControl::presentationJson(presentation.get())).toJson(), before);

    // A successful insertion shows nothing; missing data does nothing.
    KYexSelectionControl::setViewState(presentation.get(), 0);
    // Both calls are needed: a toast that is still visible would swallow the next text, and the
    // record of shown toasts has to be empty for the later check.
    hideToasts();
    klitewidgets::clearToasts();
    // Without data the call ends before it touches the document, so not even an empty undo step
    // appears.
    event("insertPicture", {{"type", "insert"}});
    EXPECT_EQ(undoStack().size(), 0);
    event("insertPicture", {{"data", pngText(10, 10)}, {"type", "insert"}});
    EXPECT_EQ(undoStack().size(), 1);
    EXPECT_TRUE(klitewidgets::shownToasts().isEmpty());

    event("copyPicture", {{"data", pngText(8, 4)}});
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // These are the first bytes of the PNG signature. The hex escape ends at the P, which is no
    // hex digit, so the literal is read as intended.
    EXPECT_TRUE(mime->data("PNG").startsWith("\x89PNG"));
    EXPECT_EQ(lastToast(), "copy success");
    hideToasts();

    QTemporaryDir dir;
    kfiledialog::control::answerCancel();
    // Cancelling and a failed write both return 1, so the result alone does not tell them apart;
    // the toast checked below belongs to the failed write.
    EXPECT_EQ(intention->savePictureAs(QByteArray::fromBase64(pngText(8, 8).toLatin1())), 1);
    // The folders in this path do not exist, so the file cannot be written.
    kfiledialog::control::answerWith(dir.filePath("no/such/folder/p.png"));
    EXPECT_EQ(intention->savePictureAs(QByteArray::fromBase64(pngText(8, 8).toLatin1())), 1);
    EXPECT_EQ(lastToast(), "failed to download, please retry later");
    kfiledialog::control::answerWith(dir.filePath("p.png"));
    // This time through the page's path, with the data as base64 text. Reading the file back
    // proves that a complete picture was written.
    event("downloadPicture", {{"data", pngText(8, 8)}});
    EXPECT_EQ(QImage(dir.filePath("p.png")).size(), QSize(8, 8));
}

TEST_F(NewPictureTest, theAccountChangeEndsItAndItRemovesOnlyItsOwnFolder)
{
    QStringList ended;
    // The intention does not delete itself; it asks its owner to by sending its id. It therefore
    // stays usable here until the reset further down.
    QObject::connect(intention.get(), &IIntention::sigRequestDestroy, [&](const QString &id) { ended << id; });
    intention->onCurrentAccountChanged();
    EXPECT_EQ(ended, QStringList{intention->intentionId()});
    ASSERT_FALSE(sent.isEmpty());
    // The page is told of the account change as well, through the same envelope as other messages.
    EXPECT_EQ(sent.last().value("custom_params").toMap().value("method").toString(), "accountChange");

    ASSERT_FALSE(generatePptTempDir().isEmpty());
    // The folder may not exist yet, and a file is put in it so that the cleanup has to remove a
    // folder with content.
    QDir().mkpath(intention->ownTempDir());
    QFile own(QDir(intention->ownTempDir()).filePath("a.png"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    // This file lies in the common parent folder, which others may use too. It must survive, so
    // the cleanup may not delete the parent.
    const QString shared = QDir(generatePptTempDir()).filePath("shared_keep.txt");
    QFile keep(shared);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // The path is copied first, because the intention can no longer be asked for it after the
    // reset.
    const QString ownDir = intention->ownTempDir();
    intention.reset();
    EXPECT_FALSE(QDir(ownDir).exists());
    EXPECT_TRUE(QFile::exists(shared));
    QFile::remove(shared);
}

#include "mralite/kximagepreviewmgrcontrol.h"

TEST_F(NewPictureTest, theViewerEventOpensTheViewerAndDownloadsWhatIsNotCached)
{
    kximagepreview::control::reset();
    const QString cached = emu->baseUrl().toString() + "/pictures/cached.png";
    const auto pictures = startHttpsPictureServer();
    ASSERT_TRUE(pictures->isListening());
    const QString good = pictures->baseUrl().toString() + "/pictures/good.png";
    // The cached content is deliberately no PNG, so the later checks can tell a cached picture
    // from a downloaded one by its first bytes.
    navimo->pictureCache().insert(cached, "CACHED");
    // Everything in this list is cached, so the viewer opens within the call and nothing stays
    // pending.
    EXPECT_TRUE(intention->receiveNotifyEvent("open_image_viewer", {{"imgList", QVariantList{QVariantMap{{"url", cached}}}}}));
    ASSERT_EQ(kximagepreview::control::previews().size(), 1);
    EXPECT_TRUE(intention->viewer().pending().isEmpty());

    // This local variable hides the fixture's event() method, so the calls in this test go to
    // receiveNotifyEvent directly.
    const QVariantMap event{{"index", 1}, {"imgList", QVariantList{QVariantMap{{"url", cached}}, QVariantMap{{"url", good}}}}};
    EXPECT_TRUE(intention->receiveNotifyEvent("open_image_viewer", event));
    // At once again: a repeated click; the same index with another list: its own downloads.
    EXPECT_TRUE(intention->receiveNotifyEvent("open_image_viewer", event));
    // Both clicks were accepted, but the second joined the running request: still one pending
    // entry.
    EXPECT_EQ(intention->viewer().pending().size(), 1);
    EXPECT_TRUE(intention->receiveNotifyEvent(
        "open_image_viewer", {{"index", 1}, {"imgList", QVariantList{QVariantMap{{"url", good}}, QVariantMap{{"url", cached}}}}}));
    // The same two pictures in reverse order count as a request of their own, so index and list
    // together decide what is a repetition.
    EXPECT_EQ(intention->viewer().pending().size(), 2);
    // Downloads finish later, so the test waits: one preview from the cached list plus one for
    // each of the two pending requests makes three. The repeated click adds none.
    ASSERT_TRUE(kyextest::waitFor([] { return kximagepreview::control::previews().size() == 3; }));
    for (int i : {1, 2}) {
        const auto preview = kximagepreview::control::previews()[i];
        EXPECT_EQ(preview.index, 1);
        ASSERT_EQ(preview.pictures.size(), 2);
        // Comparing the two booleans with != means that exactly one of them is a PNG. The check
        // holds for either list order, so it does not matter which request finishes first.
        EXPECT_TRUE(preview.pictures[0].startsWith("\x89PNG") != preview.pictures[1].startsWith("\x89PNG"));
        EXPECT_TRUE(preview.pictures.contains("CACHED"));
    }
}

TEST_F(NewPictureTest, backgroundModeHearsSelectionChangesButNotShapeEvents)
{
    intention->requestShapeInfo({{"method", "requestShapeInfo"}, {"params", QVariantMap{{"entry", "background"}}}});
    // The window's selection event would send the first shape information in picture mode.
    KComPtr<IKCoreObject> selectionObject = KYexDockControl::selectionSender(presentation.get());
    // The event is still answered with 1, so the intention gives the host the same result whether
    // or not it acts on the event.
    EXPECT_EQ(KYexHostControl::fireNotify(windowObject().get(), kNotifyObjectEvent, 0, selectionObject.get()), 1);
    // A notification without a sender must be passed over before the sender is used, otherwise it
    // would dereference null.
    mraNotify selection;
    selection.type = kNotifySelectionChanged;
    EXPECT_EQ(intention->OnFilterNotify(&selection), 1); // no sender: ignored
    EXPECT_TRUE(sent.isEmpty());

    // The host's selection notification for a selected shape is heard.
    ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {9}));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("custom_params").toMap().value("method").toString(), "getCurrentImageInfo");
    // 150 points at 96/72 are 200 pixels. The selection is reported in background mode too,
    // although shape queries send nothing there.
    EXPECT_EQ(sent[0].value("custom_params").toMap().value("params").toMap().value("width").toInt(), 200);
}

TEST_F(NewPictureTest, toastsGoToTheWindowOfTheDocumentAtTheChosenAnchor)
{
    klitewidgets::setToastsStayVisible(true);
    KMainWindow plainShell; // not a presentation window: passed over
    // The application's current window and the window that shows the document are made to differ,
    // so the cases can tell which of them supplies the anchor and which the parent.
    KxMainWindow other;     // the current main window, showing nothing
    kxApp->setCurrentMainWindow(&other);
    KxTaskPaneContainer *pane = window->taskpaneContainer();
    const struct {
        const char *name;
        int anchor, type;
        QString text;
        bool paneShown, hasPane;
        QWidget *expectedAnchor; // null: nothing shown
        // One number for both the show-up and the fade-out time: 1 beside the pane's title, 500 at
        // a work area.
        int upAndOff;
    } cases[] = {
        {"anchor 1: the current window's work area", 1, 2, "saved", false, true, other.workAreaWidget(), 500},
        {"anchor 0 with the pane shown: its title", 0, 4, "copy success", true, true, pane->titleWidget(), 1},
        {"anchor 0 with the pane hidden: nowhere", 0, 2, "hidden pane", false, true, nullptr, 500},
        {"anchor 0 without a pane: the work area", 0, 2, "no pane", false, false, window->workAreaWidget(), 500},
        {"another anchor: nowhere", 3, 2, "odd anchor", false, true, nullptr, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no visible toast, since one left from the case before would keep
        // the next text from showing.
        hideToasts();
        klitewidgets::clearToasts();
        window->setTaskpaneAvailable(c.hasPane);
        pane->SetVisible(c.paneShown ? 1 : 0);
        intention->showToastMessage(c.text, c.anchor, c.type);
        KLiteToastWidget *toast = intention->toast();
        ASSERT_TRUE(toast);
        // The parent belongs to the document's window in each case, even in the first one, where
        // the anchor comes from the other window.
        EXPECT_EQ(toast->parentWidget(), window->floatingPanelParent());
        EXPECT_TRUE(toast->windowFlags() & Qt::Tool);
        // The toast object exists in these cases too; it just was not shown, so the checks of its
        // text and times do not apply.
        if (!c.expectedAnchor) {
            EXPECT_TRUE(klitewidgets::shownToasts().isEmpty());
            continue;
        }
        ASSERT_EQ(klitewidgets::shownToasts().size(), 1);
        EXPECT_EQ(toast->shownAnchor(), c.expectedAnchor);
        EXPECT_EQ(toast->shownAlignment(), Qt::AlignTop);
        EXPECT_EQ(toast->shownText(), c.text);
        EXPECT_EQ(toast->messageType(), c.type);
        EXPECT_EQ(toast->showUpTime(), c.upAndOff);
        EXPECT_EQ(toast->fadeOutTime(), c.upAndOff);
        EXPECT_EQ(toast->stayTime(), 2500);
        EXPECT_TRUE(toast->autoHide());
        EXPECT_TRUE(toast->autoVisible());
    }
    window->setTaskpaneAvailable(true);

    // A visible toast drops the next text; the page's toast defaults to type 2.
    hideToasts();
    klitewidgets::clearToasts();
    EXPECT_TRUE(event("showToast", {{"msg", "first"}}));
    EXPECT_TRUE(event("showToast", {{"msg", "second"}, {"msgType", 4}}));
    EXPECT_TRUE(event("showToast", {{"msg", ""}}));
    // All three calls return true, yet one toast appears: "second" is dropped while "first" is
    // visible, and an empty text shows nothing. Type 2 below also proves that the dropped call did
    // not apply its type 4.
    ASSERT_EQ(klitewidgets::shownToasts().size(), 1);
    EXPECT_EQ(intention->toast()->shownText(), "first");
    EXPECT_EQ(intention->toast()->messageType(), 2);

    // No main window shows the document: nothing is shown.
    hideToasts();
    klitewidgets::clearToasts();
    // The window stays open but no longer holds the document, so the search for the document's
    // window finds none.
    window->getMdiArea()->removeDocument(KYexHostControl::documentOf(presentation.get()).get());
    intention->showToastMessage("nowhere", 1, 2);
    EXPECT_TRUE(klitewidgets::shownToasts().isEmpty());
    // The application must not keep a pointer to the local window, which is destroyed when this
    // test returns.
    kxApp->setCurrentMainWindow(window.get());
}

TEST_F(NewPictureTest, aShapeThatOnlyTakesAPictureReportsItsWidthAndHowItIsReplaced)
{
    const QVariantMap call{{"method", "requestShapeInfo"}};
    const struct {
        const char *name;
        uint32_t shape;
        bool kindUnreadable;
        QString replaceType;
        int width;
    } cases[] = {{"a table: its own kind", 11, false, "", 120}, {"an unreadable kind: a fill", 9, true, "fill", 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KYexSelectionControl::selectShapes(presentation.get(), {c.shape}));
        if (c.kindUnreadable)
            KYexHostControl::failCall("IKInternalShapeInfo::getInternalKind");
        // Selecting the shape may already have sent a message; clearing the list leaves only what
        // the query itself sends.
        sent.clear();
        const QVariantMap params = intention->requestShapeInfo(call).value("params").toMap();
        // Cleared before the checks, so the simulated failure cannot reach the next case.
        KYexHostControl::clearFailures();
        // The whole map is compared, so the answer must not contain a width or height. For the
        // table replaceType is present but empty.
        EXPECT_EQ(params, (QVariantMap{{"type", 1}, {"slideHeight", 720}, {"slideWidth", 1280}, {"replaceType", c.replaceType}}));
        // The width counts for the change test: the first query sends.
        ASSERT_EQ(sent.size(), 1);
    }
}

TEST_F(NewPictureTest, insertionResultsBecomeToastsAndAFailedBackgroundLeavesNoTrace)
{
    // Codes 0 and 7 stay silent. Code 1 asks for a selection, code 4 only for another try, and
    // both name the picture or the background according to the flag. Code 2 is about the view.
    const struct {
        int code;
        bool background;
        QString toast; // empty: none
    } results[] = {
        {0, false, ""}, {0, true, ""}, {7, true, ""},
        {1, false, "change picture failed, please select one picture and retry"},
        {1, true, "set background failed, please select slide and retry"},
        {2, true, "insert failed. The current view does not support this operation. Please switch to Normal View and try again"},
        {4, false, "change picture failed, please retry"},
        {4, true, "set background failed, please retry"},
    };
    for (const auto &r : results) {
        SCOPED_TRACE(testing::Message() << r.code << (r.background ? " background" : " picture"));
        hideToasts();
        klitewidgets::clearToasts();
        // Called directly, so each code can be tested without bringing the document into a
        // matching state.
        intention->reportPictureResult(r.code, r.background);
        EXPECT_EQ(lastToast(), r.toast);
        if (!r.toast.isEmpty())
            EXPECT_EQ(klitewidgets::shownToasts().last()->messageType(), 2);
    }

    const QString picture = pngText(10, 10);
    // Two ways to fail: setting the picture fails in the host after the work has begun, or there
    // is no current slide, which slide number 0 stands for.
    const struct {
        const char *name;
        const char *failing; // a host call that fails, or null
        int slide;
        QString toast;
    } backgrounds[] = {
        {"the picture cannot be set", "IKBackgroundFill::setPicture", 1, "set background failed, please retry"},
        {"no current slide", nullptr, 0, "set background failed, please select slide and retry"},
    };
    for (const auto &b : backgrounds) {
        SCOPED_TRACE(b.name);
        hideToasts();
        KYexHostControl::setCurrentSlide(presentation.get(), b.slide);
        if (b.failing)
            KYexHostControl::failCall(QLatin1String(b.failing));
        const QString before = QJsonDocument(KYexHostControl::presentationJson(presentation.get())).toJson();
        // The entries are compared and not just their number, so a step that replaced another one
        // would be noticed.
        const QStringList undo = undoStack();
        event("insertPicture", {{"data", picture}, {"type", "setBackGround"}});
        KYexHostControl::clearFailures();
        EXPECT_EQ(lastToast(), b.toast);
        EXPECT_EQ(QJsonDocument(KYexHostControl::presentationJson(presentation.get())).toJson(), before);
        EXPECT_EQ(undoStack(), undo);
        // A transaction left open could go unseen in the JSON and the undo stack, so its depth is
        // checked separately.
        EXPECT_EQ(KYexHostControl::openTransactionDepth(presentation.get()), 0);
    }
    // The same change committed: one step on the undo stack.
    KYexHostControl::setCurrentSlide(presentation.get(), 1);
    const int steps = undoStack().size();
    event("insertPicture", {{"data", picture}, {"type", "setBackGround"}});
    EXPECT_EQ(undoStack().size(), steps + 1);
}

TEST_F(NewPictureTest, itHearsItsWindowAndDocumentWhileItLivesAndOnlyItsOwnSelectionEvents)
{
    KComPtr<IKCoreObject> document = KComPtr<IKDocument>(KYexHostControl::documentOf(presentation.get())).query<IKCoreObject>();
    // This hides the fixture's main window: within this test, window is the document window as a
    // notification source.
    KComPtr<IKCoreObject> window = windowObject();
    ASSERT_TRUE(document && window);
    // Counted while the intention is registered. Others may listen too, so the test later expects
    // one filter fewer and not zero.
    const int onDocument = KYexHostControl::notifyFilterCount(document.get());
    const int onWindow = KYexHostControl::notifyFilterCount(window.get());

    // A selection event of another deck's window, and a sender of another kind, are passed over.
    KComPtr<IKPresentation> other = KYexHostControl::openPresentation(QJsonObject{{"slides", simpleDeck()}});
    // The first deck is made active again, so that the sender alone, not the active deck, decides
    // whether an event is passed over.
    KYexHostControl::setActivePresentation(presentation.get());
    KComPtr<IKCoreObject> foreign = KYexDockControl::selectionSender(other.get());
    KComPtr<IKCoreObject> notes = KYexDockControl::notesSender(presentation.get(), 1);
    KYexHostControl::fireNotify(window.get(), kNotifyObjectEvent, 0, foreign.get());
    KYexHostControl::fireNotify(window.get(), kNotifyObjectEvent, 0, notes.get());
    EXPECT_TRUE(sent.isEmpty());
    KComPtr<IKCoreObject> own = KYexDockControl::selectionSender(presentation.get());
    EXPECT_EQ(KYexHostControl::fireNotify(window.get(), kNotifyObjectEvent, 0, own.get()), 1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("custom_params").toMap().value("method").toString(), "getCurrentImageInfo");

    // Ended early so its filters can be counted afterwards; the reset in TearDown then does
    // nothing on the empty pointer.
    intention.reset();
    EXPECT_EQ(KYexHostControl::notifyFilterCount(document.get()), onDocument - 1);
    EXPECT_EQ(KYexHostControl::notifyFilterCount(window.get()), onWindow - 1);
    KYexHostControl::closePresentation(other.get());
}

#include "hoxel/kcommand.h"

TEST_F(NewPictureTest, documentFactsPresetDataAndTheChannelSource)
{
    const QVariantMap info = value("getDocumentInfo").toMap();
    EXPECT_EQ(info.keys(), (QStringList{"fileId", "icv"}));

    // Without the command the answer is a valid, empty map and not an invalid QVariant, so the
    // page still gets an object.
    EXPECT_EQ(value("readPresetData"), QVariant(QVariantMap())); // no task-pane command
    auto *command = new KCommand(window.get());
    // The preset is a dynamic property of the command and reaches the page as the same text; its
    // JSON is not parsed on the way.
    command->setProperty("preset_data", "{\"prompt\":\"boats\"}");
    window->commands()->addCommand("TpNavimo", command);
    EXPECT_EQ(value("readPresetData").toMap(),
              (QVariantMap{{"method", "readPresetData"}, {"preset_data", "{\"prompt\":\"boats\"}"}}));

    // This request has no return value; the answer comes as a separate message under another
    // method name, "updateCSource".
    EXPECT_TRUE(event("requestCSource", {{"intentionCode", "yex_ai_generate_img_intention"}, {"productName", "yex"}}));
    ASSERT_FALSE(sent.isEmpty());
    const QVariantMap message = sent.last().value("custom_params").toMap();
    EXPECT_EQ(message.value("method").toString(), "updateCSource");
    EXPECT_TRUE(message.value("params").toMap().contains("cSource"));
}
