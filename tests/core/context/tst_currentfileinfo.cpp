// Current-file information from the host documents and views, the document
// of a sub-window number, the main window that shows it and whether a view's
// document may be modified.
#include "core/context/kcurrentfileinfobuilder.h"

#include "hoxel/kaxentry.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

namespace {
class CurrentFileInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { KYexHostControl::reset(); }
    void TearDown() override { KYexHostControl::reset(); }

    KComPtr<IKDocument> open(const QJsonObject &fixture)
    {
        KComPtr<IKPresentation> p = KYexHostControl::openPresentation(fixture);
        presentations.append(p);
        return KYexHostControl::documentOf(p.get());
    }

    QList<KComPtr<IKPresentation>> presentations;
};

const QJsonObject kLocal{{"name", "deck.pptx"}, {"folder", "/work/decks"}, {"integrity", "icv-1"},
                         {"cloud_file_id", "0"}};
const QJsonObject kCloud{{"name", "cloud.pptx"}, {"folder", "/cloud/"}, {"integrity", "icv-2"},
                         {"cloud_file_id", "123456"}};
} // namespace

TEST_F(CurrentFileInfoTest, documentInformationComesFromItsActiveView)
{
    KComPtr<IKDocument> doc = open(kLocal);
    KAxEntry::setServer(doc.get(), true, true);
    const KCurrentFileInfo info = makeCurrentFileInfo(doc.get(), "yex");
    KComPtr<IKHostView> view = KYexHostControl::activeViewOf(presentations.last().get());

    EXPECT_TRUE(info.isAllowModify);
    EXPECT_FALSE(info.isDocEncrypted);
    EXPECT_TRUE(info.isOleDoc);
    EXPECT_EQ(info.cloudFileId, "0");
    EXPECT_EQ(info.localDocId, QString::number(quintptr(doc.get()), 16));
    EXPECT_EQ(info.subwindowId, QString::number(KYexHostControl::subWindowNumber(presentations.last().get())));
    EXPECT_EQ(info.filePath, "/work/decks" + QString(QDir::separator()) + "deck.pptx");
    EXPECT_EQ(info.fileIcv, "icv-1");
    EXPECT_EQ(info.viewId, QString::number(quintptr(view.get()), 16));
    EXPECT_EQ(info.component, "yex");
    EXPECT_EQ(info.processName, QCoreApplication::applicationName());
    EXPECT_EQ(info.processId, QString::number(QCoreApplication::applicationPid()));
    EXPECT_FALSE(isCloudDocument(doc.get()));
}

TEST_F(CurrentFileInfoTest, cloudIdsAndOleServers)
{
    const struct
    {
        const char *cloudId;
        bool cloud;
    } cases[] = {{"0", false}, {"", false}, {"abc", false}, {"-5", false}, {"123456", true}};
    for (const auto &c : cases) {
        QJsonObject fixture = kCloud;
        fixture["cloud_file_id"] = c.cloudId;
        KComPtr<IKDocument> doc = open(fixture);
        EXPECT_EQ(isCloudDocument(doc.get()), c.cloud) << c.cloudId;
        EXPECT_EQ(makeCurrentFileInfo(doc.get(), "yex").cloudFileId, c.cloudId);
    }
    EXPECT_FALSE(isCloudDocument(nullptr));

    KComPtr<IKDocument> doc = open(kCloud);
    EXPECT_FALSE(makeCurrentFileInfo(doc.get(), "yex").isOleDoc); // no server
    KAxEntry::setServer(doc.get(), true, false);
    EXPECT_FALSE(makeCurrentFileInfo(doc.get(), "yex").isOleDoc);
    EXPECT_EQ(makeCurrentFileInfo(doc.get(), "yex").filePath, "/cloud/cloud.pptx");
}

TEST_F(CurrentFileInfoTest, unresolvedDocumentsAreNotOfferedForChanges)
{
    const KCurrentFileInfo none = makeCurrentFileInfo(nullptr, "yex");
    EXPECT_FALSE(none.isAllowModify);
    EXPECT_TRUE(none.component.isEmpty());
    EXPECT_EQ(none.toJson().size(), 13);

    KComPtr<IKDocument> doc = open(kLocal);
    KYexHostControl::setViewGivesNoDocument(presentations.last().get(), true);
    const KCurrentFileInfo noCore = makeCurrentFileInfo(doc.get(), "yex");
    EXPECT_FALSE(noCore.isAllowModify);
    EXPECT_TRUE(noCore.component.isEmpty());
    EXPECT_TRUE(noCore.processName.isEmpty());
    EXPECT_TRUE(noCore.subwindowId.isEmpty());
}

TEST_F(CurrentFileInfoTest, viewInformationNeedsAnOpenDocumentThatListsTheView)
{
    KComPtr<IKDocument> first = open(kLocal);
    KComPtr<IKDocument> second = open(kCloud);
    KComPtr<IKHostView> view = KYexHostControl::activeViewOf(presentations.first().get());

    KCurrentFileInfo info = makeCurrentFileInfoForView(view.get(), "yex");
    EXPECT_EQ(info.subwindowId, QString::number(KYexHostControl::subWindowNumber(presentations.first().get())));
    EXPECT_EQ(info.fileIcv, "icv-1");
    EXPECT_EQ(info.viewId, QString::number(quintptr(view.get()), 16));

    // Listed by the second document too: its number wins, the view's own document stays.
    KYexHostControl::listView(presentations.last().get(), view.get());
    info = makeCurrentFileInfoForView(view.get(), "yex");
    EXPECT_EQ(info.subwindowId, QString::number(KYexHostControl::subWindowNumber(presentations.last().get())));
    EXPECT_EQ(info.fileIcv, "icv-1");

    // A view that no open document lists.
    KComPtr<IKHostView> orphan = KYexHostControl::activeViewOf(presentations.last().get());
    KYexHostControl::closePresentation(presentations.last().get());
    const KCurrentFileInfo gone = makeCurrentFileInfoForView(orphan.get(), "yex");
    EXPECT_FALSE(gone.isAllowModify);
    EXPECT_TRUE(gone.subwindowId.isEmpty());
    EXPECT_FALSE(makeCurrentFileInfoForView(nullptr, "yex").isAllowModify);
}

TEST_F(CurrentFileInfoTest, documentsBySubWindowNumber)
{
    EXPECT_FALSE(findDocumentById("1")); // nothing open
    KComPtr<IKDocument> a = open(kLocal);
    KComPtr<IKDocument> b = open(kCloud);
    KYexHostControl::setSubWindowNumber(presentations[0].get(), 7);
    KYexHostControl::setSubWindowNumber(presentations[1].get(), 0);
    EXPECT_EQ(findDocumentById("7").get(), a.get());
    EXPECT_EQ(findDocumentById("0").get(), b.get());
    EXPECT_EQ(findDocumentById("").get(), b.get());
    EXPECT_EQ(findDocumentById("x7").get(), b.get());
    EXPECT_FALSE(findDocumentById("8"));
}

TEST_F(CurrentFileInfoTest, mainWindowOfTheDocumentsView)
{
    KComPtr<IKDocument> doc = open(kLocal);
    KxMainWindow window;
    window.getMdiArea()->addDocument(doc.get());
    KCurrentFileInfo info = makeCurrentFileInfo(doc.get(), "yex");
    EXPECT_EQ(findMainWindowOfFileInfo(info), &window);

    KComPtr<IKDocument> other = open(kCloud); // shown by no window
    EXPECT_EQ(findMainWindowOfFileInfo(makeCurrentFileInfo(other.get(), "yex")), nullptr);
    info.subwindowId = "999";
    EXPECT_EQ(findMainWindowOfFileInfo(info), nullptr);
}

TEST_F(CurrentFileInfoTest, modificationOfAViewsDocument)
{
    QJsonObject locked = kCloud;
    locked["modification_state"] = 1;
    open(kLocal);
    open(locked);
    KComPtr<IKHostView> free = KYexHostControl::activeViewOf(presentations[0].get());
    KComPtr<IKHostView> readOnly = KYexHostControl::activeViewOf(presentations[1].get());
    EXPECT_TRUE(isViewAllowModify(quintptr(free.get())));
    EXPECT_FALSE(isViewAllowModify(quintptr(readOnly.get())));
    EXPECT_FALSE(isViewAllowModify(0));
    EXPECT_FALSE(isViewAllowModify(quintptr(&locked))); // no such view

    KYexHostControl::failCall("IKPresentation::getModificationState");
    EXPECT_FALSE(isViewAllowModify(quintptr(free.get())));
}
