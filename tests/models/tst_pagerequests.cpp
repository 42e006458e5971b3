// Page requests, the encrypted options of the server-side generation request
// (decrypted back here with the matching private key), and the generation
// outline over an outline document.
#include "models/generation/kgenerationslidesinfo.h"
#include "models/generation/kgenerationslidesinfov2.h"
#include "mralite/kaesencrypt.h"
#include "mralite/kcryptocontrol.h"
#include "outlinedump.h"
#include "support/config/kyexconfiggetters.h"
#include "vrx/khostconfigcontrol.h"
#include "vrx/ksettings.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// Sixteen bytes, the block size of AES, which CBC mode requires of its initialization vector.
const QByteArray kIv("0123456789abcdef");

// The public half goes into the settings for the code under test; the private half stays with the
// test, which needs it to decrypt.
struct Keys
{
    QString publicKey;
    QString privateKey;
};

// Has to run before any call that is expected to encrypt, because the key and the vector are taken
// from these settings. The checks are EXPECT and not ASSERT, since ASSERT can only be used in
// functions that return void.
Keys installKeys()
{
    Keys keys;
    EXPECT_TRUE(kcrypto::control::generateRsaKeyPair(keys.publicKey, keys.privateKey, 2048));
    vrx::KPluginsSettings settings;
    settings.setValue("kyexaigc/outlineRsaPublicKey", keys.publicKey);
    // The settings hold the vector as base64 text, while decryptOutline() uses the raw bytes.
    settings.setValue("kyexaigc/outlineAesIv", QString::fromLatin1(kIv.toBase64()));
    settings.sync();
    return keys;
}

// What the service does with the options: the private key opens the AES key,
// which opens the outline.
QJsonObject decryptOutline(const Keys &keys, const QJsonObject &options)
{
    // 32 bytes means AES-256. The key itself travels RSA encrypted beside the outline.
    const QByteArray aesKey = kcrypto::control::rsaDecrypt(keys.privateKey, options.value("encrypted_aes_key").toString());
    EXPECT_EQ(aesKey.size(), 32);
    QByteArray plain;
    EXPECT_TRUE(KAesEncrypt::aesDecryptCBCMode(aesKey, kIv, options.value("encrypted_pptx").toString(), plain));
    // Bytes that are not valid JSON give an empty object, so a wrong key or vector shows up as a
    // mismatch with the expected outline.
    return QJsonDocument::fromJson(plain).object();
}

// The outline text gives the title at index 0, contents at 1, the section "Intro" at 2, and the
// content pages "Why" at 3 and "How" at 4. "Why" has two items and "How" none, which covers both
// forms of cpls.
std::unique_ptr<KGenerationSlidesInfo> sample()
{
    OutlineLimits limits;
    limits.maxTotal = 1000;
    auto info = std::make_unique<KGenerationSlidesInfo>(
        QStringLiteral("T: t\n# Intro\n## Why\n### cost\n### time\n## How"), limits);
    // Replaces whatever the contents page held, so the expected entries do not depend on how the
    // outline text fills it.
    info->pages[1].items = {makeSlideItem("Intro"), makeSlideItem("Plan")};
    return info;
}

// Five pages, picked for their edge cases: a section with the number 2, a text page with a
// subtitle but no title, and a contents page with no children. There is one attachment, and a
// theme that documents built from this outline must not carry.
const char *kOutline = R"({"data_version":"1.0","data_describe_type":"dt_multi_page","doc_name":"AI",
  "root_node":{"node_type":"nt_multi_page","children":[
    {"node_type":"nt_page","page_type":"pt_title","children":[{"node_type":"nt_title","text":"AI","children":[]}]},
    {"node_type":"nt_page","page_type":"pt_section_title","children":[
        {"node_type":"nt_title","text":"Intro","children":[]},{"node_type":"nt_section_num","num":2,"children":[]}]},
    {"node_type":"nt_page","page_type":"pt_text","children":[{"node_type":"nt_subtitle","text":"no title","children":[]}]},
    {"node_type":"nt_page","page_type":"pt_contents","children":[]},
    {"node_type":"nt_page","page_type":"pt_end","children":[{"node_type":"nt_title","text":"Bye","children":[]}]}]},
  "theme":{"template_id":"t1"},
  "attachment":[{"attachment_format":"af_pic","url":"http://127.0.0.1/p.png","attachment_id":"a"}]})";

// Malformed text gives an empty object and no error, so a typing mistake in a literal shows only
// in the comparisons that use it.
QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
} // namespace

TEST(PageRequests, PageRequestJson)
{
    auto info = sample();
    EXPECT_TRUE(info->pageRequestJson(-1).isEmpty());
    // size() is the first index past the end, so together with -1 both borders of the range are
    // covered.
    EXPECT_TRUE(info->pageRequestJson(info->pages.size()).isEmpty());

    const QJsonObject contents = info->pageRequestJson(1);
    // QJsonObject::keys() returns the names sorted, so the expected lists in these tests have to
    // be alphabetical.
    EXPECT_EQ(contents.keys(), (QStringList{"slide", "style_cattdx"}));
    EXPECT_EQ(contents.value("style_cattdx").toObject(), parse(R"({"cat": "custom", "tdx": 20230911})"));
    const QJsonObject slide = contents.value("slide").toObject();
    EXPECT_EQ(slide.value("page_type").toString(), "contents");
    EXPECT_EQ(slide.value("date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    // On a contents page cpls holds plain strings; on a content page, further down, it holds
    // objects with text and title.
    EXPECT_EQ(slide.value("cpls").toArray(), (QJsonArray{"Intro", "Plan"}));

    const QJsonObject section = info->pageRequestJson(2).value("slide").toObject();
    EXPECT_EQ(section.keys(), (QStringList{"date", "number", "page_type", "title"}));
    // Comparing QJsonValue objects checks the type as well: a number sent as the string "2" would
    // fail.
    EXPECT_EQ(section.value("number"), QJsonValue(2));

    const QJsonArray cpls = info->pageRequestJson(3).value("slide").toObject().value("cpls").toArray();
    ASSERT_EQ(cpls.size(), 2);
    EXPECT_EQ(cpls.at(0).toObject(), parse(R"({"text": "cost", "title": ""})"));
    // The page "How" has no items and must still send an empty array. A missing cpls would be an
    // undefined value, which is not equal to one.
    EXPECT_EQ(info->pageRequestJson(4).value("slide").toObject().value("cpls"), QJsonValue(QJsonArray()));
}

TEST(PageRequests, EncryptedOptionsDecryptToTheOutline)
{
    const Keys keys = installKeys();
    auto info = sample();
    const QJsonObject outline = parse(kOutline);
    const QJsonObject options = info->addRequestOptions(outline);
    EXPECT_EQ(options.keys(), (QStringList{"disable_text_diagram", "enable_transition", "encrypted_aes_key",
                                           "encrypted_pptx", "filter_slide_types"}));
    EXPECT_EQ(decryptOutline(keys, options), outline);
    // The default of true makes a missing or non-boolean field fail, where a plain toBool() would
    // let it pass as false.
    EXPECT_FALSE(options.value("disable_text_diagram").toBool(true));
    EXPECT_EQ(options.value("filter_slide_types").toArray(), QJsonArray());
    // The expected value comes from the configuration getter, so the test holds whichever way the
    // setting stands.
    EXPECT_EQ(options.value("enable_transition").toBool(), isUseTransitonAnimation());

    // A new key for every call.
    const QJsonObject again = info->addRequestOptions(outline);
    // This is the telling check for the new key: the outline and the vector are the same in both
    // calls, so an unchanged AES key would give the same cipher text again.
    EXPECT_NE(again.value("encrypted_pptx"), options.value("encrypted_pptx"));
    EXPECT_NE(again.value("encrypted_aes_key"), options.value("encrypted_aes_key"));

    info->keepSectionPages = false;
    info->keepContentsPage = false;
    // Each flag that is off adds one page type to the filter, sections before contents; with both
    // on, the list above was empty.
    EXPECT_EQ(info->addRequestOptions(outline).value("filter_slide_types").toArray(),
              (QJsonArray{"sectionTitle", "contents"}));
}

TEST(PageRequests, FailedEncryptionFailsTheRequest)
{
    auto info = sample();
    const QJsonObject outline = parse(kOutline);
    // A failure leaves both outputs empty, also where the caller had filled them.
    const auto failsEmpty = [&](const char *what) {
        QString cipher = QStringLiteral("earlier cipher"), key = QStringLiteral("earlier key");
        EXPECT_FALSE(info->encryptOutline(outline, cipher, key)) << what;
        EXPECT_TRUE(cipher.isEmpty()) << what << ": " << cipher.toStdString();
        EXPECT_TRUE(key.isEmpty()) << what << ": " << key.toStdString();
    };
    // No key material in the settings.
    EXPECT_TRUE(info->addRequestOptions(outline).isEmpty());
    failsEmpty("no key material");

    // The keys are installed only now, because the checks above need settings without key
    // material.
    installKeys();
    // The steps of the encryption, each made to fail once, so that every exit of encryptOutline()
    // is covered.
    for (const char *call : {"generateAesKey", "aesEncryptCBCMode", "rsaEncrypt"}) {
        kcrypto::control::recorder().failNext(call);
        failsEmpty(call);
        // All five options are back, which shows that failNext() affects a single call. That is
        // why it is armed again below.
        EXPECT_TRUE(info->addRequestOptions(outline).size() == 5) << call; // the failure was used up

        kcrypto::control::recorder().failNext(call);
        KGenerationSlidesInfov2 v2;
        ASSERT_EQ(v2.loadOutlineJson(outline), S_OK);
        QJsonObject body{{"keep", 1}};
        // The failure must be noticed before anything is merged: the caller's body keeps its own
        // field and gains none.
        EXPECT_EQ(v2.buildGenerateRequest({0}, body), E_FAIL) << call;
        EXPECT_EQ(body.keys(), QStringList{"keep"});
    }
}

TEST(OutlineDocumentPages, LoadsPagesFromTheDocument)
{
    KGenerationSlidesInfov2 info;
    EXPECT_TRUE(info.pages.isEmpty());
    ASSERT_EQ(info.loadOutlineJson(parse(kOutline)), S_OK);
    // The document's page types are mapped to the outline's: pt_text to text_diagram and pt_end to
    // endPage. The section number comes from nt_section_num, and a page without a title node gets
    // an empty title.
    EXPECT_EQ(S(dumpPages(info)), S(QStringList{"title|AI|AI|0|", "sectionTitle|Intro|Intro|2|", "text_diagram|||0|",
                                              "contents|||0|", "endPage|Bye|Bye|0|"}));
    EXPECT_EQ(info.contentsPageCount(), 1);
    // outlineNode points into the loaded document: the section page there has a title and a number
    // node.
    EXPECT_EQ(info.pages.at(1).outlineNode->childCount(), 2);

    // A failed read keeps the pages, and the nodes they point to.
    EXPECT_EQ(info.loadOutlineJson(parse(R"({"data_version":"2.0"})")), E_FAIL);
    EXPECT_EQ(info.pages.size(), 5);
    // Version and root are acceptable and only the theme has the wrong type. The old document has
    // to stay in place until the new one has been read completely.
    EXPECT_EQ(info.loadOutlineJson(parse(R"({"data_version":"1.0","root_node":{"node_type":"nt_multi_page","children":[]},
        "theme":[]})")), E_FAIL);
    ASSERT_EQ(info.pages.size(), 5);
    // Reading through the pointer checks more than the page count does: the node it leads to must
    // still be alive after the failed loads.
    EXPECT_EQ(info.pages.at(1).outlineNode->childCount(), 2);

    // A second outline does not inherit the attachments of the first.
    ASSERT_EQ(info.loadOutlineJson(parse(kOutline)), S_OK);
    // Attachments added to those of the first load would give 2.
    EXPECT_EQ(info.outlineDocument->attachment()->childCount(), 1);

    // The document is readable but its root is a single page. Unlike E_FAIL, this result has
    // already replaced the old pages, and the list is empty.
    EXPECT_EQ(info.loadOutlineJson(parse(R"({"data_version":"1.0","root_node":{"node_type":"nt_page","children":[]}})")),
              KGenerationSlidesInfov2::E_NOT_MULTI_PAGE);
    EXPECT_TRUE(info.pages.isEmpty());
    EXPECT_EQ(info.loadOutlineJson(parse(R"({"data_version":"1.0","root_node":{"node_type":"nt_multi_page","children":[
        {"node_type":"nt_page","page_type":"pt_title","children":[]},{"node_type":"nt_page","page_type":"pt_end","children":[]},
        {"node_type":"nt_diagram","children":[]}]}})")),
              KGenerationSlidesInfov2::E_NOT_MULTI_PAGE);
    // The two pages ahead of the wrong node stay in the list, so E_NOT_MULTI_PAGE does not mean
    // that there are no pages.
    EXPECT_EQ(info.pages.size(), 2);
    EXPECT_EQ(info.rebuildPages(nullptr), KGenerationSlidesInfov2::E_NOTHING_TO_WORK_ON);
}

TEST(OutlineDocumentPages, BuildsOutlineDocumentsOfPages)
{
    KGenerationSlidesInfov2 info;
    ASSERT_EQ(info.loadOutlineJson(parse(kOutline)), S_OK);
    // The field set beforehand shows that the document is merged into the caller's object, and
    // that an error leaves the object as it was.
    QJsonObject out{{"kept", true}};
    EXPECT_EQ(info.buildOutlineDocument({}, out), KGenerationSlidesInfov2::E_NOTHING_TO_WORK_ON);
    EXPECT_EQ(out.keys(), QStringList{"kept"});

    // Indexes that name no page are skipped, not a stop.
    EXPECT_EQ(info.buildOutlineDocument({0, 7, -1, 2}, out), S_OK);
    EXPECT_TRUE(out.value("kept").toBool());
    EXPECT_EQ(out.value("data_describe_type").toString(), "dt_multi_page");
    EXPECT_EQ(out.value("doc_name").toString(), "AI");
    // The theme of the loaded outline is left out, while the document name and the attachments are
    // carried over.
    EXPECT_FALSE(out.contains("theme"));
    EXPECT_EQ(out.value("attachment").toArray().at(0).toObject().value("url").toString(), "http://127.0.0.1/p.png");
    const QJsonArray pages = out.value("root_node").toObject().value("children").toArray();
    // Of 0, 7, -1 and 2 only 0 and 2 name pages.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(0).toObject().value("page_type").toString(), "pt_title");
    EXPECT_EQ(pages.at(1).toObject().value("page_type").toString(), "pt_text");

    QJsonObject beyond;
    // A list in which no index fits is still a success, unlike an empty list. The root node then
    // has no children field at all.
    EXPECT_EQ(info.buildOutlineDocument({7}, beyond), S_OK);
    EXPECT_FALSE(beyond.value("root_node").toObject().contains("children"));

    EXPECT_TRUE(info.buildPageDocument(3, 3, true, 0, false).isEmpty());
    // The third argument does not add the end page here: the range 1 to 2 gives one page, where
    // KGenerationSlidesInfo gives two for a similar range in tst_pagedocument.cpp.
    const QJsonObject one = info.buildPageDocument(1, 2, true, 0, false);
    EXPECT_EQ(one.value("root_node").toObject().value("children").toArray().size(), 1);

    const Keys keys = installKeys();
    QJsonObject body{{"other", 1}};
    // The encrypted options are merged into the top level of the body, beside the fields already
    // there, so decryptOutline() can read the body directly.
    EXPECT_EQ(info.buildGenerateRequest({1, 4}, body), S_OK);
    EXPECT_TRUE(body.contains("other"));
    const QJsonObject sent = decryptOutline(keys, body);
    EXPECT_EQ(sent.value("root_node").toObject().value("children").toArray().size(), 2);
    EXPECT_EQ(sent.value("data_version").toString(), "1.0");
    QJsonObject empty;
    EXPECT_EQ(info.buildGenerateRequest({}, empty), KGenerationSlidesInfov2::E_NOTHING_TO_WORK_ON);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(OutlineDocumentPages, NoPagesInEveryEdition)
{
    // Set before the object is created, so that its constructor already runs under this value.
    vrx::hostconfig::setValue("AIConfig", "version", "vu");
    KGenerationSlidesInfov2 special;
    EXPECT_TRUE(special.pages.isEmpty());
}
