// Host document and client description functions.
#include "transport/shared/kyexhostdocument.h"

#include "hoxel/kcommand.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/kassistantentryplugincontrol.h"
#include "mralite/kxapplication.h"
#include "mralite/mralitefeatures.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>

namespace {
// The digest is written in Base64, not hex, so its 32 bytes give 44 characters, the key length the
// first test expects.
QString sha256(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64());
}

// Each test starts from a reset host control and leaves one behind. Documents come from small JSON
// descriptions passed to open(), and the one opened last is what activeCoreDocument() reports.
class HostDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override { KYexHostControl::reset(); }
    void TearDown() override
    {
        // The toolbar test registers a window that lives on its own stack, so the application must
        // not carry that pointer into the next test.
        kxApp->setCurrentMainWindow(nullptr);
        KYexHostControl::reset();
    }
    // The presentation reference is dropped on return; the caller holds a reference to the
    // document alone.
    KComPtr<IKDocument> open(const QJsonObject &fixture)
    {
        KComPtr<IKPresentation> p = KYexHostControl::openPresentation(fixture);
        return KYexHostControl::documentOf(p.get());
    }
};
} // namespace

TEST_F(HostDocumentTest, fullPathsAndKeys)
{
    const QString sep = QDir::separator();
    KComPtr<IKDocument> saved = open({{"name", "a.pptx"}, {"folder", "/decks"}, {"integrity", "icv"}});
    // Same file as saved, but with a folder that already ends in the separator. The path and the
    // key must come out the same for both spellings.
    KComPtr<IKDocument> trailing = open({{"name", "a.pptx"}, {"folder", "/decks" + sep}, {"integrity", "icv"}});
    KComPtr<IKDocument> fresh = open({{"name", "Presentation1"}, {"integrity", "icv"}});
    // A separator is added between folder and name when the folder lacks one, and not doubled when
    // it is there. Without a folder the path is just the name.
    EXPECT_EQ(hostdoc::activeDocumentFullPath(saved.get()), "/decks" + sep + "a.pptx");
    EXPECT_EQ(hostdoc::activeDocumentFullPath(trailing.get()), "/decks" + sep + "a.pptx");
    EXPECT_EQ(hostdoc::activeDocumentFullPath(fresh.get()), "Presentation1");
    EXPECT_TRUE(hostdoc::activeDocumentFullPath(nullptr).isEmpty());

    const QString key = hostdoc::documentHashKey(saved.get());
    // The key is the hash of the integrity value, an underscore and the full path, here "icv_"
    // followed by the path of a.pptx.
    EXPECT_EQ(key, sha256("icv_/decks" + sep + "a.pptx"));
    EXPECT_EQ(key.size(), 44);
    EXPECT_EQ(hostdoc::documentHashKey(trailing.get()), key);
    EXPECT_EQ(hostdoc::documentHashKey(fresh.get()), sha256("icv_Presentation1"));
    EXPECT_TRUE(hostdoc::documentHashKey(nullptr).isEmpty());

    IKDocument *active = nullptr;
    ASSERT_TRUE(hostdoc::activeCoreDocument(&active));
    EXPECT_EQ(active, fresh.get());
    // The document comes back with a reference of its own, which the caller has to release; fresh
    // still holds its separate one.
    active->Release();
    EXPECT_FALSE(hostdoc::activeCoreDocument(nullptr));
}

TEST_F(HostDocumentTest, clientDescriptionOfCloudAndLocalDocuments)
{
    KComPtr<IKDocument> cloud = open({{"name", "c.pptx"}, {"cloud_file_id", "987"}});
    // A cloud id of "0" counts as no cloud file. This document is therefore described with scene
    // type 3 and its hash key, where the cloud one gets type 2 and its id "987".
    KComPtr<IKDocument> local = open({{"name", "l.pptx"}, {"folder", "/x"}, {"cloud_file_id", "0"}});
    EXPECT_EQ(hostdoc::cloudFileId(cloud.get()), "987");
    EXPECT_TRUE(hostdoc::cloudFileId(nullptr).isEmpty());

    const QJsonObject c = hostdoc::buildClientInfoJson(cloud.get());
    EXPECT_EQ(c["sess_type"].toInt(), 2);
    EXPECT_EQ(c["scenes"].toArray(), (QJsonArray{QJsonObject{{"type", 2}, {"symbol", "987"}}}));
    EXPECT_EQ(c["platform_info"].toObject(), (QJsonObject{{"client_type", "zep-pc"},
                                                          {"component", "yex"},
                                                          {"entry", ""},
                                                          {"product", "ZEP"}}));
    const QJsonObject l = hostdoc::buildClientInfoJson(local.get());
    EXPECT_EQ(l["scenes"].toArray()[0].toObject()["type"].toInt(), 3);
    EXPECT_EQ(l["scenes"].toArray()[0].toObject()["symbol"].toString(), hostdoc::documentHashKey(local.get()));

    // Given a scene, the symbol is no longer the bare id but the hash of id, underscore and scene:
    // "987_scene-1".
    const QJsonObject scoped = hostdoc::buildClientInfoJson(cloud.get(), "scene-1");
    EXPECT_EQ(scoped["scenes"].toArray()[0].toObject()["symbol"].toString(), sha256("987_scene-1"));
    EXPECT_TRUE(hostdoc::buildClientInfoJson(nullptr).isEmpty());

    // This feature switches the description to another form, without scenes and with "default" for
    // carrier and entry. It is turned on last because the checks above expect the scene form.
    mralite::control::setSupported(0x40000, true);
    const QJsonObject intranet = hostdoc::buildClientInfoJson(local.get(), "scene-1");
    EXPECT_FALSE(intranet.contains("scenes"));
    EXPECT_EQ(intranet["basic_info"].toObject()["app_symbol"].toString(), "aigc");
    EXPECT_EQ(intranet["platform_info"].toObject()["carrier"].toString(), "default");
    EXPECT_EQ(intranet["platform_info"].toObject()["entry"].toString(), "default");
}

TEST_F(HostDocumentTest, entryPluginValuesByProduct)
{
    EXPECT_EQ(hostdoc::aiNavimoMapValue("entry"), "pc-yex-aipublic"); // no plug-in
    // Three products: the one used when the caller names none, one whose name is empty, and one
    // that has the key but an empty value.
    kentryplugin::control::setNavimoMap({{"zep-yex-pc", QVariantMap{{"entry", "pc-yex-entry"}}},
                                         {"", QVariantMap{{"entry", "empty-product"}}},
                                         {"other", QVariantMap{{"entry", ""}}}});
    kentryplugin::control::install();
    EXPECT_EQ(hostdoc::aiNavimoMapValue("entry"), "pc-yex-entry");
    // An empty product name is looked up as a key of its own and does not fall back to the default
    // product.
    EXPECT_EQ(hostdoc::aiNavimoMapValue("entry", QLatin1String("")), "empty-product");
    // An empty value is treated like a missing key, so both give the built-in "pc-yex-aipublic".
    EXPECT_EQ(hostdoc::aiNavimoMapValue("entry", "other"), "pc-yex-aipublic");
    EXPECT_EQ(hostdoc::aiNavimoMapValue("missing"), "pc-yex-aipublic");
}

TEST_F(HostDocumentTest, toolbarCommandAndItsTriggerSource)
{
    EXPECT_EQ(hostdoc::tpCommand(), nullptr);
    EXPECT_TRUE(hostdoc::tpCommandTriggerSource().isEmpty());
    KxMainWindow window;
    kxApp->setCurrentMainWindow(&window);
    // A window without the command still gives an empty source. Once the command exists the source
    // is "toolbar_search", until the command's own property overrides it.
    EXPECT_TRUE(hostdoc::tpCommandTriggerSource().isEmpty());
    auto *command = new KCommand(&window);
    window.commands()->addCommand("TpNavimo", command);
    EXPECT_EQ(hostdoc::tpCommand(), command);
    EXPECT_EQ(hostdoc::tpCommandTriggerSource(), "toolbar_search");
    command->setProperty("__trigger_source__", "newfile");
    EXPECT_EQ(hostdoc::tpCommandTriggerSource(), "newfile");
}

