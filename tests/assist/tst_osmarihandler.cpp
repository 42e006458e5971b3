// The dock bridge: presentation content export with the request's options,
// following documents for their edits and closing, and dock methods by name.
#include "assist/kxyexosmarihandler.h"

#include "core/context/kdockpanelmsg.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"
#include "mralite/kxloggerlitecontrol.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

Q_DECLARE_METATYPE(IKDocument *)

namespace {
QJsonObject slideWith(const char *text)
{
    const QJsonObject shape{{"name", "Title"}, {"text", text}};
    return QJsonObject{{"shapes", QJsonArray{shape}}};
}

const QJsonObject kDeck{{"name", "deck.pptx"},
                        {"slides", QJsonArray{slideWith("one"), slideWith("two"), slideWith("three")}}};

class OsmariHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        presentation = KYexHostControl::openPresentation(kDeck);
        document = KYexHostControl::documentOf(presentation.get());
        sid = QString::number(KYexHostControl::subWindowNumber(presentation.get()));
    }
    void TearDown() override
    {
        kxApp->setChildProcess(nullptr);
        KYexHostControl::reset();
    }

    QJsonObject request(const QJsonObject &business = {}, const QString &subwindow = QString()) const
    {
        KDockPanelEventMsg msg;
        msg.taskId = "T1";
        msg.eventName = "event_async_get_mxq_data";
        msg.basicInfo.subwindowId = subwindow.isNull() ? sid : subwindow;
        msg.businessInfo = business;
        return msg.toJson();
    }

    KComPtr<IKPresentation> presentation;
    KComPtr<IKDocument> document;
    QString sid;
};

QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}
} // namespace

TEST_F(OsmariHandlerTest, exportsTheContentOfTheRequestedDocumentWithItsOptions)
{
    KxYexOsmariHandler handler;
    const QJsonObject all = parse(handler.exportPresentationContent(request()));
    EXPECT_EQ(all["name"].toString(), "deck.pptx");
    EXPECT_EQ(all["slide_count"].toInt(), 3);
    ASSERT_EQ(all["slides"].toArray().size(), 3);
    EXPECT_EQ(all["slides"].toArray()[1].toObject()["components"].toArray()[0].toObject()["text"].toString(), "two");

    const QJsonObject part = parse(handler.exportPresentationContent(
        request({{"beginExportIndex", 1}, {"endExportIndex", 1}, {"enable_component", false},
                 {"export_raw_data", true}})));
    ASSERT_EQ(part["slides"].toArray().size(), 1);
    EXPECT_EQ(part["slides"].toArray()[0].toObject()["index"].toInt(), 1);
    EXPECT_FALSE(part["slides"].toArray()[0].toObject().contains("components"));
    EXPECT_TRUE(part["raw_data"].isObject());

    EXPECT_TRUE(handler.exportPresentationContent(request({}, "4711")).isEmpty());
    KYexHostControl::failCall("yexcore::exportPresentationContent");
    EXPECT_TRUE(handler.exportPresentationContent(request()).isEmpty());
}

TEST_F(OsmariHandlerTest, followedDocumentsReportTheirEditsUntilTheyClose)
{
    qRegisterMetaType<IKDocument *>();
    auto *handler = new KxYexOsmariHandler;
    QSignalSpy modified(handler, &KxYexOsmariHandler::sigDocumentModified);
    handler->connectDocumentEvents("4711"); // no such document
    EXPECT_TRUE(handler->connectedDocuments().isEmpty());
    handler->connectDocumentEvents(sid);
    handler->connectDocumentEvents(sid); // once
    ASSERT_EQ(handler->connectedDocuments().size(), 1);
    EXPECT_EQ(KYexHostControl::notifyFilterCount(document.get()), 1);
    EXPECT_EQ(KYexHostControl::transactionSinkCount(presentation.get()), 1);

    KComPtr<IKUndoTransaction> undo;
    ASSERT_EQ(presentation->getUndoTransaction(0, undo.put()), S_OK);
    undo->begin(-1);
    KComPtr<IKSlides> slides;
    presentation->getSlides(slides.put());
    KComPtr<IKSlide> slide;
    slides->getItem(VARIANT::fromI4(1), slide.put());
    slide->deleteSlide();
    undo->commit(QStringLiteral("delete"), 1, 0);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_EQ(modified.first().first().value<IKDocument *>(), document.get());

    delete handler;
    EXPECT_EQ(KYexHostControl::notifyFilterCount(document.get()), 0);
    EXPECT_EQ(KYexHostControl::transactionSinkCount(presentation.get()), 0);
}

TEST_F(OsmariHandlerTest, aClosingDocumentIsNoLongerFollowed)
{
    KxYexOsmariHandler handler;
    handler.connectDocumentEvents(sid);
    KYexHostControl::closePresentation(presentation.get());
    EXPECT_TRUE(handler.connectedDocuments().isEmpty());
}

TEST_F(OsmariHandlerTest, onlyDockMethodsAreCalledByName)
{
    KVintraChildProcess child;
    kxApp->setChildProcess(&child);
    KxYexOsmariHandler handler;

    QJsonObject refused = request();
    refused["method"] = "deleteLater";
    handler.invokeDockMethod(refused, "yex");
    refused["method"] = "exportPresentationContent";
    handler.invokeDockMethod(refused, "yex");
    EXPECT_TRUE(child.sentMessages().isEmpty());
    EXPECT_EQ(kxloggerlite::linesOf("kyexnavimobase", kxloggerlite::Error).size(), 2);

    QJsonObject query = request();
    query["method"] = "queryPresentationInfo";
    query["originData"] = QJsonObject{{"from", "panel"}};
    handler.invokeDockMethod(query, "yex");
    ASSERT_EQ(child.sentMessages().size(), 1);
    const KDockPanelReplyMsg reply =
        KDockPanelReplyMsg::fromJson(QJsonDocument::fromJson(child.sentMessages().first().json).object());
    EXPECT_EQ(reply.taskId, "T1");
    EXPECT_TRUE(reply.code.isEmpty());
    EXPECT_EQ(reply.basicInfo.subwindowId, sid);
    EXPECT_EQ(reply.businessInfo["slide_count"].toInt(), 3);
    EXPECT_EQ(reply.businessInfo["originData"].toObject()["from"].toString(), "panel");
    EXPECT_EQ(child.sentMessages().first().component, "yex");
}
