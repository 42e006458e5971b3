// The check card's calls: dispatch by method name, refusals, the relayed run
// messages, ranges, other views, clicks and the card's own findings.
#include "checktestkit.h"

#include "check/intention/kcheckpptintention.h"
#include "check/rules/kcheckgeometry.h"
#include "mralite/kaesencrypt.h"
#include "mralite/kcryptocontrol.h"
#include "yexcore/abstractshape.h"
#include "core/entry/kyexnavimomanager.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "mralite/kxapplication.h"
#include "generationtestkit.h"
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "knavimosdk/knavimosdkcontrol.h"
#include "kyextestutil.h"
#include "serviceemulator.h"
#include "vrx/ksettings.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace checktest;

namespace {

// The deck has one overlap on slide 2, and no check has run when a test begins. Card numbers
// therefore start at 1, and a test that needs cards either runs a check or files proposals itself.
class ProtocolTest : public CardFixture
{
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        open(QJsonArray{slide(256, {title(2, "Cover")}),
                        slide(257, {title(2, "Agenda"), box(3, 100, 150, 300, 60, "Alpha beta gamma"),
                                    box(4, 100, 150, 300, 60, "Delta epsilon zeta")})});
        // The session and the intention are made for the deck that is open, so this has to follow
        // open().
        startCard();
    }
};

// Two kinds of refusal are told apart by their code: 1 for a method name that matches nothing, 3
// for a known method whose parameters cannot be used.
TEST_F(ProtocolTest, refusedCallsAnswerWithTheirMethod)
{
    struct Case
    {
        QString method;
        QVariantMap params;
        int code;
    };
    // Names are compared with their case, so "startcheck" is as unknown as an empty name. Preview
    // of card 1 fails here because nothing has been filed yet. The SetResultData call with two
    // proposals is refused as a whole, since neither the empty nor the absent source text can be
    // filed.
    const Case cases[] = {{"startcheck", {}, 1}, {"Unknown", {}, 1}, {"", {}, 1},
                          {"StartCheck", {}, 3}, {"CardClick", {{"cmdId", 42}}, 3},
                          {"GetIndexBySlideId", {{"slideId", 999}}, 3}, {"SetResultData", {{"datas", QVariantList()}}, 3},
                          // A text proposal must name the text it replaces.
                          {"SetResultData",
                           {{"datas", QVariantList{QVariantMap{{"type", 5}, {"slideId", 257}, {"shapeId", 3},
                                                               {"content", QVariantMap{{"srcText", ""}, {"text", "Beta"}}}},
                                                   QVariantMap{{"type", 5}, {"slideId", 257}, {"shapeId", 4},
                                                               {"content", QVariantMap{{"text", "Zeta"}}}}}}},
                           3},
                          {"Preview", {{"cmdId", 1}}, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        EXPECT_FALSE(call(c.method, c.params));
        // The answer repeats the method name just as it was sent, even when it is empty or
        // unknown, so the caller can match the refusal to its call.
        EXPECT_EQ(last(), (QVariantMap{{"method", c.method}, {"status", false}, {"errorCode", c.code},
                                       {"ai_func_key", "ai_yex_check_ppt"}}));
    }
}

TEST_F(ProtocolTest, answersOfTheCardsQuestions)
{
    // The answer carries the number 1 that is set here, not a boolean.
    KYexCheckControl::setReadOnly(presentation.get(), 1);
    struct Case
    {
        QString method;
        QVariantMap params;
        QVariantMap answer;
    };
    // Slide id 257 is the second slide, hence slideIdx 2. The two update methods are also accepted
    // as calls from the card, and their answer is just their own name.
    const Case cases[] = {
        {"IsPresReadOnly", {}, {{"method", "IsPresReadOnly"}, {"readOnly", 1}}},
        {"GetIndexBySlideId", {{"slideId", 257}}, {{"method", "GetIndexBySlideId"}, {"slideIdx", 2}}},
        {"UpdateCardStatus", {}, {{"method", "UpdateCardStatus"}}},
        {"UpdateSlideIndex", {}, {{"method", "UpdateSlideIndex"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        EXPECT_TRUE(call(c.method, c.params));
        QVariantMap expected = c.answer;
        expected.insert("ai_func_key", "ai_yex_check_ppt");
        EXPECT_EQ(last(), expected);
    }
    // CheckLoadFinish is accepted but not answered, so the number of replies has to stay the same.
    const int before = panel->replies.size();
    EXPECT_TRUE(call("CheckLoadFinish"));
    EXPECT_EQ(panel->replies.size(), before);
}

TEST_F(ProtocolTest, aRunIsRelayedAndKeepsItsRange)
{
    // The range covers slide 2 alone, where the overlap is, so the one command is still found. The
    // two replies are the result of type 6 and the end of the run.
    ASSERT_TRUE(call("StartCheck", {{"items", items({6})}, {"range", QVariantMap{{"start", 2}, {"end", 2}}}}));
    ASSERT_TRUE(waitForFinish());
    ASSERT_EQ(panel->replies.size(), 2);
    EXPECT_EQ(panel->replies[0].value("method").toString(), "StartCheck");
    EXPECT_EQ(panel->replies[0].value("cmdType").toInt(), 6);
    EXPECT_EQ(panel->replies[0].value("cmds").toList().size(), 1);
    panel->replies.clear();
    // Without a "range" in the call, the launcher keeps the 2 to 2 of the run before instead of
    // going back to the whole deck.
    ASSERT_TRUE(call("StartCheck", {{"items", items({6})}}));
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(intention->launcher()->slideRange(), qMakePair(2, 2));
}

TEST_F(ProtocolTest, onlyKnownTypesRun)
{
    // 7 and -1 lie outside the known types. The third item has no "type" at all, and a missing
    // value converts to 0 in Qt, so it must be turned away before it can start the title check.
    // The call itself succeeds, but not even an end message follows.
    ASSERT_TRUE(call("StartCheck", {{"items", QVariantList{QVariantMap{{"type", 7}}, QVariantMap{{"type", -1}},
                                                           QVariantMap{{"kind", 2}}}}}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->replies.isEmpty());
}

TEST_F(ProtocolTest, recognitionFailuresCarryTheStatusAsText)
{
    kaiyexservice::reset();
    ASSERT_TRUE(call("StartCheck", {{"items", items({1})}}));
    ASSERT_TRUE(waitForFinish());
    // Here "status" is the text "false", whereas a refused call sends a boolean. "errorType" names
    // the check that failed, type 1, and "errorCode" carries the launcher's 9.
    EXPECT_EQ(panel->replies[0], (QVariantMap{{"method", "StartCheck"}, {"errorCode", 9}, {"errorType", 1},
                                             {"status", "false"}, {"ai_func_key", "ai_yex_check_ppt"}}));
}

TEST_F(ProtocolTest, otherViewsRefuseCardActionsButRunChecks)
{
    // The toast needs a main window to appear on. This one is local to the test, which decides the
    // order of the clean-up at the end.
    KxMainWindow window;
    KxApplication::instance()->setCurrentMainWindow(&window);
    KYexHostControl::setViewType(presentation.get(), kViewSlideSorter);
    // No card 1 exists yet, and in the normal view the same call would be refused with code 3. It
    // succeeds here because the view is looked at first; the toast is then the only response, and
    // the panel gets none.
    EXPECT_TRUE(call("Preview", {{"cmdId", 1}}));
    ASSERT_TRUE(intention->toast());
    EXPECT_EQ(intention->toast()->text(),
              "Current view does not support this operation, Please switch to Normal View.");
    EXPECT_EQ(intention->toast()->messageType(), 1);
    EXPECT_EQ(intention->toast()->stayTime(), 2000);
    EXPECT_TRUE(call("CardClick", {{"cmdId", 1}}));
    EXPECT_TRUE(panel->replies.isEmpty());
    // Starting a check is allowed from the slide sorter, and it switches the presentation to the
    // normal view before the call returns.
    ASSERT_TRUE(call("StartCheck", {{"items", items({6})}}));
    EXPECT_EQ(KYexHostControl::viewType(presentation.get()), kViewNormal);
    ASSERT_TRUE(waitForFinish());
    // The intention owns the toast shown on the local window, so it is destroyed while the window
    // still exists. The application must also let go of the window before it leaves the scope.
    intention.reset();
    KxApplication::instance()->setCurrentMainWindow(nullptr);
}

TEST_F(ProtocolTest, aClickSelectsTheFindingAndAFixWithoutExecutorFails)
{
    ASSERT_TRUE(call("StartCheck", {{"items", items({6})}}));
    ASSERT_TRUE(waitForFinish());
    // The number is taken from the relayed message, as the card itself would do.
    const int card = panel->replies[0].value("cmds").toList().value(0).toMap().value("cmdId").toInt();
    ASSERT_TRUE(call("CardClick", {{"cmdId", card}}));
    const KYexCheckControl::Selection selection = KYexCheckControl::selection(presentation.get());
    EXPECT_EQ(selection.slideId, 257u);
    // An overlap concerns two shapes, so the click selects both and also brings up their slide,
    // which is id 257 at position 2.
    EXPECT_EQ(selection.shapeIds, (QVector<uint32_t>{3, 4}));
    EXPECT_EQ(KYexHostControl::currentSlide(presentation.get()), 2);
    // The call counts as handled although no fix exists for an overlap. The failure is reported
    // inside the answer, with the key "code" and not the "errorCode" of a refused call.
    ASSERT_TRUE(call("ApplyAdjust", {{"cmdId", card}}));
    EXPECT_EQ(last(), (QVariantMap{{"type", 6}, {"method", "ApplyAdjust"}, {"status", false}, {"code", 2},
                                   {"ai_func_key", "ai_yex_check_ppt"}}));
}

TEST_F(ProtocolTest, repeatedTextProposalsAreFiledOnce)
{
    const QVariantMap proposal{{"type", 5}, {"slideId", 257}, {"shapeId", 3},
                               {"content", QVariantMap{{"srcText", "beta"}, {"text", "Beta"}}}};
    // The list holds the same proposal twice and an entry of type 2 without any content. One card
    // comes back, so the repeat and the unusable entry are dropped without failing the rest.
    ASSERT_TRUE(call("SetResultData", {{"datas", QVariantList{proposal, proposal, QVariantMap{{"type", 2}}}}}));
    EXPECT_EQ(last().value("data").toList(), (QVariantList{QVariantMap{{"cmdType", 5}, {"cmdId", 1}}}));
    ASSERT_TRUE(call("CardClick", {{"cmdId", 1}}));
    const KYexCheckControl::Selection selection = KYexCheckControl::selection(presentation.get());
    EXPECT_EQ(selection.textShapeId, 3u);
    // "beta" starts at character 6 of "Alpha beta gamma" and has 4 characters. For a text proposal
    // the click selects those characters inside the shape.
    EXPECT_EQ(selection.textRanges, (QVector<QPair<int, int>>{{6, 4}}));
    // Fonts need a text slide of a recognized structure.
    EXPECT_FALSE(call("SetResultData", {{"datas", QVariantList{QVariantMap{{"type", 3}, {"font", QVariantMap{{"name", "X"}}}}}}}));
}

TEST_F(ProtocolTest, theEditLockSwallowsInputOnTheDocumentsViewOnly)
{
    // The lock works on the view of the document in this window, so the window has to be
    // registered and current, and the document's sub window active, before the lock is set.
    KxMainWindow window;
    KxApplication::instance()->registerMainWindow(&window, &window);
    KxApplication::instance()->setCurrentMainWindow(&window);
    KxSubWindow *sub = window.getMdiArea()->addDocument(KYexHostControl::documentOf(presentation.get()).get());
    window.getMdiArea()->setActiveSubWindow(sub);
    // Declared after its parent so that it is destroyed first. In the other order the window would
    // try to delete a widget that lives on the stack.
    QWidget other(&window);

    ASSERT_TRUE(call("LockEdit"));
    EXPECT_TRUE(intention->isEditLocked());
    // The same event goes to both widgets, so only the receiver makes the difference: the plain
    // widget gets it without a toast, while for the document's view it is taken and the toast
    // appears.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&other, &key); // an enabled widget that is no document view
    EXPECT_FALSE(intention->toast());
    // sendEvent also returns true when an event filter has consumed the event. The toast below is
    // the firmer sign that the lock took it.
    EXPECT_TRUE(QCoreApplication::sendEvent(sub->view(), &key));
    ASSERT_TRUE(intention->toast());
    EXPECT_EQ(intention->toast()->text(), "AI is checking the PPT, please wait.");
    EXPECT_EQ(intention->toast()->shownAlignment(), Qt::AlignTop);

    ASSERT_TRUE(call("UnLockEdit"));
    EXPECT_FALSE(intention->isEditLocked());
    // As the toast belongs to the intention and was shown on the local window, the intention goes
    // first.
    intention.reset();
    KxApplication::instance()->setCurrentMainWindow(nullptr);
}

} // namespace

namespace {

TEST_F(ProtocolTest, aPreviewPicturesTheFixAndAnApplyIsOneStep)
{
    // Only the case of the word changes, which is enough to make the two pictures differ while the
    // text keeps its length.
    const QVariantMap proposal{{"type", 5}, {"slideId", 257}, {"shapeId", 3},
                               {"content", QVariantMap{{"srcText", "beta"}, {"text", "BETA"}}}};
    ASSERT_TRUE(call("SetResultData", {{"datas", QVariantList{proposal}}}));
    // Looks the shape up again on each call, so it reads the presentation's present text and not a
    // state held from before the preview.
    auto text = [&] {
        KComPtr<IKShape> s;
        EXPECT_TRUE(kyexnavimocheckppt::findShapeInPresentation(presentation.get(), 257, 3, s));
        return kyexnavimocheckppt::drawingOf(s.get())->text();
    };
    const QStringList undo = KYexHostControl::undoStack(presentation.get());
    ASSERT_TRUE(call("Preview", {{"cmdId", 1}}));
    const QVariantMap answer = last();
    EXPECT_EQ(answer.value("method"), "Preview");
    EXPECT_EQ(answer.value("cmdId"), 1);
    const QVariantMap data = answer.value("data").toMap();
    // The width stated in the answer is also the width of the decoded picture, which is checked
    // further down.
    EXPECT_EQ(data.value("imgWidth"), 576);
    const QVariantList imgs = data.value("imgs").toList();
    ASSERT_EQ(imgs.size(), 1);
    const QVariantMap item = imgs[0].toMap();
    EXPECT_EQ(item.value("index"), 2);
    // The base mark belongs to title previews. For a text proposal the key is left out altogether
    // and not sent as false.
    EXPECT_FALSE(item.contains("isBaseShape"));
    // Both pictures travel as PNG data in Base64 text. They are decoded here, so the comparison is
    // between pixels and not between encodings.
    const QImage before = QImage::fromData(QByteArray::fromBase64(item["srcImg"].toMap()["data"].toString().toLatin1()), "png");
    const QImage after = QImage::fromData(QByteArray::fromBase64(item["destImg"].toMap()["data"].toString().toLatin1()), "png");
    EXPECT_EQ(before.width(), 576);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    // The second picture shows the fix already made, yet the text and the undo stack must be as
    // they were before. A preview that left its change or a step behind would fail on one of these
    // two lines.
    EXPECT_EQ(text(), "Alpha beta gamma");
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()), undo);

    ASSERT_TRUE(call("ApplyAdjust", {{"cmdId", 1}}));
    EXPECT_EQ(last().value("status"), true);
    EXPECT_EQ(text(), "Alpha BETA gamma");
    // Applying adds one step to the stack taken before the preview, so preview and apply together
    // leave a single entry. Its name is the bare key, as no translation is set.
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()), undo + QStringList{"contentExec"});
}

TEST_F(ProtocolTest, aPreviewWithoutItsShapeAnswersErrorThree)
{
    const QVariantMap proposal{{"type", 5}, {"slideId", 257}, {"shapeId", 3},
                               {"content", QVariantMap{{"srcText", "beta"}, {"text", "BETA"}}}};
    ASSERT_TRUE(call("SetResultData", {{"datas", QVariantList{proposal}}}));
    KComPtr<IKShape> s;
    ASSERT_TRUE(kyexnavimocheckppt::findShapeInPresentation(presentation.get(), 257, 3, s));
    // The card was filed while its shape existed, so the number is still known. What fails is the
    // picture, and the card gets the same code 3 as for a number that was never filed.
    s->deleteShape();
    EXPECT_FALSE(call("Preview", {{"cmdId", 1}}));
    EXPECT_EQ(last(), (QVariantMap{{"method", "Preview"}, {"status", false}, {"errorCode", 3},
                                   {"ai_func_key", "ai_yex_check_ppt"}}));
}

} // namespace

namespace {

TEST_F(ProtocolTest, thePresentationInformationIsEncryptedWhenItsKeysAreSet)
{
    ASSERT_TRUE(call("GetPptInfo"));
    QVariantMap data = last().value("data").toMap();
    const QVariantList texts = data.value("texts").toList();
    // Two titles and two boxes, listed by slide and then by shape, which puts box 3 of slide 257
    // third.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[2].toMap(), (QVariantMap{{"text", "Alpha beta gamma"}, {"slideId", 257}, {"shapeId", 3}}));
    // Before a run there are no titles and no body slides to count fonts on.
    QVariantMap doc = data.value("docInfo").toMap();
    EXPECT_EQ(doc.value("doc").toMap().value("page_title"), "");
    // The texts follow each other without a separator. With no recognition yet, the two titles are
    // counted as page content as well.
    EXPECT_EQ(doc.value("doc").toMap().value("page_content"), "CoverAgendaAlpha beta gammaDelta epsilon zeta");
    EXPECT_EQ(data.value("usedFontCount"), 0);
    EXPECT_EQ(data.value("recommendFonts"), false);
    EXPECT_EQ(doc.value("kv"), "20160113");
    // Without a public key in the settings both the token and the encrypted data stay empty, and
    // the document part is sent in plain form.
    EXPECT_EQ(doc.value("token"), "");
    EXPECT_EQ(doc.value("encrypted_data"), "");

    QString publicKey, privateKey;
    // A fresh key pair lets the test play both sides: the public half goes into the settings, and
    // the private half opens the answer.
    ASSERT_TRUE(kcrypto::control::generateRsaKeyPair(publicKey, privateKey, 1024));
    vrx::KPluginsSettings settings;
    settings.beginGroup("kyexaigc");
    settings.setValue("checkPptRsaPublicKey", publicKey);
    // AES works on blocks of 16 bytes, so the initial vector has 16 characters. The decryption
    // below has to use the same one.
    settings.setValue("hybridPayloadIv", "0123456789abcdef");
    settings.endGroup();
    // The settings are read again for each call, so the second answer is encrypted without a new
    // session.
    ASSERT_TRUE(call("GetPptInfo"));
    doc = last().value("data").toMap().value("docInfo").toMap();
    // The token is the AES key, encrypted with the RSA public key. Decrypted it must have 32
    // bytes, the key length of AES-256.
    const QByteArray aesKey = kcrypto::control::rsaDecrypt(privateKey, doc.value("token").toString());
    ASSERT_EQ(aesKey.size(), 32);
    // Opens the document with the key recovered from the token. The comparison is between parsed
    // objects, so the order of the keys in the JSON text does not matter.
    const QByteArray plain = KAesCodec::aesDecryptCBCMode(aesKey, QByteArray("0123456789abcdef"), doc.value("encrypted_data").toString());
    EXPECT_EQ(QJsonDocument::fromJson(plain).object().toVariantMap(), doc.value("doc").toMap());
}

} // namespace

namespace {

TEST_F(ProtocolTest, afterARunTitlesAndBodyFontsAreSeparated)
{
    // Titles are those of the recognized text slides; the cover title counts as body text.
    classify({classified(0, "title"), classified(1, "text")});
    // The title check needs the recognition, so running it is what gives the presentation its
    // structure before the information is asked for.
    ASSERT_TRUE(call("StartCheck", {{"items", items({0})}}));
    ASSERT_TRUE(waitForFinish());
    ASSERT_TRUE(call("GetPptInfo"));
    const QVariantMap data = last().value("data").toMap();
    const QVariantMap doc = data.value("docInfo").toMap().value("doc").toMap();
    // "Agenda" has moved from the page content to the titles, compared with the answer before a
    // run, while "Cover" stays in the content because its slide is not a text slide.
    EXPECT_EQ(doc.value("page_title").toString().toStdString(), "Agenda");
    EXPECT_EQ(doc.value("page_content").toString().toStdString(), "CoverAlpha beta gammaDelta epsilon zeta");
    // The text slide uses one font, and it is not one of those that count as recommended.
    EXPECT_EQ(data.value("usedFontCount"), 1);
    EXPECT_EQ(data.value("recommendFonts"), false);
}

} // namespace

namespace {

// Leaves the deck to the tests, since each needs its own texts and fonts. They go through infoOf,
// which opens the deck, runs the check and returns the "data" part of the answer.
class PresentationInfoTest : public CardFixture
{
protected:
    // The deck's information after a title run that recognized every slide but the first as a text slide.
    QVariantMap infoOf(const QJsonArray &slides)
    {
        // One test calls this several times, so each call opens its deck and makes a new session
        // and intention for it.
        open(slides);
        startCard();
        QJsonArray classes{classified(0, "title")};
        // Position 0 is already classified as the title slide, so the loop starts at 1.
        for (int i = 1; i < slides.size(); ++i)
            classes.append(classified(i, "text"));
        classify(classes);
        // Replies are cleared before the start, so that what is read afterwards belongs to this
        // deck.
        panel->replies.clear();
        EXPECT_TRUE(call("StartCheck", {{"items", items({0})}}));
        EXPECT_TRUE(waitForFinish());
        EXPECT_TRUE(call("GetPptInfo"));
        return last().value("data").toMap();
    }
    // Made to be passed as the extra properties of a box or title, where it names the font family
    // and size.
    static QJsonObject inFont(const QString &family, double size = 18)
    {
        return {{"font", QJsonObject{{"family", family}, {"size", size}}}};
    }
};

TEST_F(PresentationInfoTest, titleAndBodyTextsAreCutAtTheirLengths)
{
    const auto text = [](char c, int n) { return QString(n, QLatin1Char(c)); };
    // The first slide is empty, so nothing from it gets into either of the two texts.
    QJsonArray slides{slide(256, {})};
    // Titles of 250, 60 and 40 characters, bodies of 900, 150 and 90.
    const QList<std::tuple<char, int, char, int>> pages{{'a', 250, 'b', 900}, {'c', 60, 'd', 150}, {'e', 40, 'f', 90}};
    int id = 257;
    for (const auto &[t, tn, b, bn] : pages)
        // Small type keeps the long titles on one line, as recognized titles are.
        slides.append(slide(id++, {title(2, text(t, tn), 50, 60, inFont("DejaVu Sans", 4)),
                                   box(3, 100, 150, 700, 300, text(b, bn), 8)}));
    const QVariantMap data = infoOf(slides);
    const QVariantMap doc = data.value("docInfo").toMap().value("doc").toMap();
    // A title that does not fit is left out whole, and later ones still get their chance: 250 + 60
    // = 310 is too long, but 250 + 40 = 290 fits. The bodies behave alike, with 900 + 150 = 1050
    // too long and 900 + 90 = 990 accepted.
    EXPECT_EQ(doc.value("page_title").toString(), text('a', 250) + text('e', 40));
    EXPECT_EQ(doc.value("page_content").toString(), text('b', 900) + text('f', 90));
    // The list of single texts is not cut, so all three titles and three bodies are in it, the
    // skipped ones included.
    EXPECT_EQ(data.value("texts").toList().size(), 6);
}

TEST_F(PresentationInfoTest, recommendedFontsAreOneToThreeOfTheThree)
{
    struct Case
    {
        QStringList fonts;
        bool recommended;
    };
    // The answer is true as long as each font used is one of the three. One foreign font spoils
    // it, and so does a fourth font beside all three.
    const Case cases[] = {{{"微软雅黑"}, true},
                          {{"微软雅黑", "等线"}, true},
                          {{"宋体", "微软雅黑", "等线"}, true},
                          {{"微软雅黑", "Liberation Sans"}, false},
                          {{"宋体", "微软雅黑", "等线", "黑体"}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fonts.join(",").toStdString());
        // The title slide's font is not counted.
        QJsonArray slides{slide(256, {box(2, 100, 100, 300, 60, "Cover", 18, inFont("DejaVu Sans"))})};
        // Each font gets a slide of its own, so the number of fonts counted must equal the length
        // of the list.
        int id = 257;
        for (const QString &font : c.fonts)
            slides.append(slide(id++, {box(3, 100, 150, 300, 60, "Body", 18, inFont(font))}));
        const QVariantMap data = infoOf(slides);
        EXPECT_EQ(data.value("usedFontCount"), c.fonts.size());
        EXPECT_EQ(data.value("recommendFonts"), c.recommended);
    }
}

} // namespace

namespace {

// Has no deck of its own, so the test opens one before it starts the card.
class TitlePreviewTest : public CardFixture
{
};

TEST_F(TitlePreviewTest, aTitleCardPicturesEachResultAndMarksItsBase)
{
    // The titles of the three text slides stand at 50, 62 and 60, so the one title card covers all
    // of them.
    open(QJsonArray{slide(256, {title(2, "Cover")}), slide(257, {title(2, "Agenda")}),
                    slide(258, {title(2, "Plans", 62)}), slide(259, {title(2, "Results", 60)})});
    startCard();
    classify({classified(0, "title"), classified(1, "text"), classified(2, "text"), classified(3, "text")});
    ASSERT_TRUE(call("StartCheck", {{"items", items({0})}}));
    ASSERT_TRUE(waitForFinish());
    // The panel also receives the run's end, so the result is picked out by its type and not by
    // its place among the replies.
    QVariantMap card;
    for (const QVariantMap &m : replies())
        if (m.value("cmdType") == 0)
            card = m;
    const QVariantList cmds = card.value("cmds").toList();
    ASSERT_EQ(cmds.size(), 1);
    // The base is read from the card's own command, which ties the mark in the preview to what the
    // card announced.
    const int baseIndex = cmds[0].toMap().value("baseIndex").toInt();
    const QStringList undo = KYexHostControl::undoStack(presentation.get());
    ASSERT_TRUE(call("Preview", {{"cmdId", cmds[0].toMap().value("cmdId")}}));
    const QVariantList imgs = last().value("data").toMap().value("imgs").toList();
    // One pair per result: the three titles of the text slides, the base among them.
    ASSERT_EQ(imgs.size(), 3);
    QList<int> bases;
    for (const QVariant &item : imgs) {
        // The key is present on each picture pair, true or false, so the card can tell a title
        // preview from one of another type.
        EXPECT_TRUE(item.toMap().contains("isBaseShape"));
        EXPECT_TRUE(item.toMap().value("srcImg").toMap().contains("shapePos"));
        if (item.toMap().value("isBaseShape").toBool())
            bases.append(item.toMap().value("index").toInt());
    }
    // Comparing the whole list shows both that the right slide is marked and that no second one
    // is.
    EXPECT_EQ(bases, QList<int>{baseIndex});
    // Picturing three results must not leave a step behind, even though their fix moves shapes on
    // more than one slide.
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()), undo);
}

} // namespace
