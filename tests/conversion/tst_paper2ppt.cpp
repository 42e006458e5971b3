// The paper picture matcher: its parameters, the outline rewrite, removing the
// paper's pictures, and the matching request against the emulated service.
#include "conversion/kyexaipaper2ppt.h"
#include "conversion/kyexaipaper2ppthttpclient.h"
#include "support/system/kyexcryptowrappers.h"

#include "mralite/kdatacollection.h"
#include "mralite/kdomainmgrcontrol.h"
#include "vrx/ksettings.h"

#include "defaultscenario.h"
#include "emulatorcredentials.h"
#include "kyextestutil.h"
#include "serviceemulator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace kyextest;

namespace {
void touch(const QString &path, const QByteArray &data = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QJsonObject page(const QString &type, const QJsonArray &children)
{
    return QJsonObject{{"page_type", type}, {"children", children}};
}

QJsonObject node(const QString &type, const QString &text)
{
    return QJsonObject{{"node_type", type}, {"text", text}};
}

QJsonArray pagesOf(const QJsonObject &outline)
{
    return outline.value("root_node").toObject().value("children").toArray();
}

QStringList nodeTexts(const QJsonValue &p)
{
    QStringList out;
    for (const QJsonValue &n : p.toObject().value("children").toArray())
        out << n.toObject().value("node_type").toString() + "=" + n.toObject().value("text").toString();
    return out;
}
} // namespace

TEST(Paper2Ppt, ParametersDecideWhetherPicturesAreMatched)
{
    const QJsonArray names{"a.png"};
    struct Case
    {
        QJsonObject paper;
        bool match;
    } cases[] = {
        {{{"shapeFileNameList", names}}, true},
        {{{"shapeFileNameList", names}, {"isMatchPicture", false}}, false},
        {{{"shapeFileNameList", names}, {"isMatchPicture", "no"}}, true}, // not a bool counts as true
        {{{"isMatchPicture", true}}, false},                              // nothing to match
        {{{"shapeFileNameList", QJsonArray{}}, {"isMatchPicture", true}}, false},
    };
    for (const Case &c : cases) {
        KYexAiPaper2Ppt matcher;
        matcher.setParams(c.paper, QJsonObject{{"", "skipped"}, {"aciton_id", "7"}, {"file_size", 12}});
        EXPECT_EQ(matcher.isMatchPicture(), c.match) << QJsonDocument(c.paper).toJson().constData();
        EXPECT_EQ(matcher.reportFields(), (QMap<QString, QString>{{"aciton_id", "7"}, {"file_size", ""}}));
        matcher.startMergeSlides(QJsonObject{});
        EXPECT_EQ(matcher.isMatchRequested(), c.match);
        matcher.abortMatchRequest();
    }
}

TEST(Paper2Ppt, RewritesTheInfoNodesOfTitleEndAndSectionPages)
{
    KYexAiPaper2Ppt matcher;
    matcher.setParams(QJsonObject{{"authorName", "Ada"}}, QJsonObject{});
    QJsonObject outline{
        {"root_node",
         QJsonObject{{"children",
                      QJsonArray{page("pt_title", {node("nt_title", "T"), node("nt_author", "old"),
                                                   node("nt_company", "c"), node("nt_author", "again"),
                                                   node("nt_subtitle", "s")}),
                                 page("pt_end", {}), page("pt_section_title", {node("nt_title", "S")}),
                                 page("pt_text", {node("nt_author", "kept")}),
                                 page("PT_TITLE", {node("nt_author", "kept")})}}}}};
    matcher.rewriteOutlineInfoNodes(outline);
    const QJsonArray pages = pagesOf(outline);
    EXPECT_EQ(nodeTexts(pages.at(0)),
              (QStringList{"nt_title=T", "nt_author=Ada", "nt_company= ", "nt_subtitle= "}));
    EXPECT_EQ(nodeTexts(pages.at(1)), (QStringList{"nt_author=Ada", "nt_company= "}));
    EXPECT_EQ(nodeTexts(pages.at(2)), (QStringList{"nt_title=S", "nt_subtitle= "}));
    EXPECT_EQ(nodeTexts(pages.at(3)), QStringList{"nt_author=kept"});
    EXPECT_EQ(nodeTexts(pages.at(4)), QStringList{"nt_author=kept"});

    KYexAiPaper2Ppt anonymous;
    QJsonObject one{{"root_node", QJsonObject{{"children", QJsonArray{page("pt_end", {})}}}}};
    anonymous.rewriteOutlineInfoNodes(one);
    EXPECT_EQ(nodeTexts(pagesOf(one).at(0)).first(), "nt_author=") << "no author: empty, not a blank";
    for (QJsonObject unchanged : {QJsonObject{{"x", 1}}, QJsonObject{{"root_node", QJsonObject{{"children", 3}}}}}) {
        const QJsonObject before = unchanged;
        anonymous.rewriteOutlineInfoNodes(unchanged);
        EXPECT_EQ(unchanged, before);
    }
}

TEST(Paper2Ppt, RemovesOnlyPlainNamesInsideThePaperFolder)
{
    QDir(QDir::tempPath()).mkpath("paperppt");
    const QString folder = paperTempFolder();
    EXPECT_TRUE(folder.endsWith(QDir::separator()));
    touch(folder + "a.png");
    touch(folder + "b.png");
    touch(QDir::tempPath() + "/outside.png");
    KYexAiPaper2Ppt matcher;
    matcher.setParams(QJsonObject{{"shapeFileNameList", QJsonArray{"a.png", "gone.png", "../outside.png", "b.png"}}},
                      {});
    matcher.removeTempFiles();
    EXPECT_FALSE(QFile::exists(folder + "a.png"));
    EXPECT_FALSE(QFile::exists(folder + "b.png"));
    EXPECT_TRUE(QFile::exists(QDir::tempPath() + "/outside.png"));

    // The pictures named by a ciphered command-line outline file.
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/aesCbcCryptTextKey"),
                                     QString::fromLatin1(QByteArray("0123456789abcdef0123456789abcdef").toBase64()));
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/aesCbcCryptTextIv"), QStringLiteral("0123456789abcdef"));
    const auto outlineFile = [&](const QJsonObject &outline) {
        const QString path = QDir::tempPath() + "/o.json";
        touch(path, aesCbcCryptText(QJsonDocument(QJsonObject{{"outline", outline}}).toJson(), true));
        return path;
    };
    const QJsonObject paper{{"paper2ppt", QJsonObject{{"shapeFileNameList", QJsonArray{"c.png", "../outside.png"}}}}};
    touch(folder + "c.png");
    KYexAiPaper2Ppt::removeTempFilesOfOutlineFile(outlineFile(QJsonObject{{"paper2ppt", paper}}));
    EXPECT_TRUE(QFile::exists(folder + "c.png")) << "no data object: nothing removed";
    KYexAiPaper2Ppt::removeTempFilesOfOutlineFile(outlineFile(QJsonObject{{"data", QJsonObject{}}}));
    EXPECT_TRUE(QFile::exists(folder + "c.png"));
    const QString path = outlineFile(QJsonObject{{"data", paper}});
    KYexAiPaper2Ppt::removeTempFilesOfOutlineFile(path);
    EXPECT_FALSE(QFile::exists(folder + "c.png"));
    EXPECT_TRUE(QFile::exists(QDir::tempPath() + "/outside.png"));
    EXPECT_TRUE(QFile::exists(path)) << "the caller removes the outline file";
}

TEST(Paper2Ppt, ALinkInPlaceOfTheSharedPaperFolderIsNotFollowed)
{
    // Another local user's link where the paper folder is looked for.
    const QString victim = QDir::tempPath() + "/paper-victim";
    QDir(victim).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(victim));
    touch(victim + "/a.png");
    const QString folder = QDir::cleanPath(paperTempFolder());
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QFile::link(victim, folder));
    KYexAiPaper2Ppt matcher;
    matcher.setParams(QJsonObject{{"shapeFileNameList", QJsonArray{"a.png"}}}, {});
    matcher.removeTempFiles();
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/aesCbcCryptTextKey"),
                                     QString::fromLatin1(QByteArray("0123456789abcdef0123456789abcdef").toBase64()));
    vrx::KPluginsSettings().setValue(QStringLiteral("kyexaigc/aesCbcCryptTextIv"), QStringLiteral("0123456789abcdef"));
    const QJsonObject paper{{"paper2ppt", QJsonObject{{"shapeFileNameList", QJsonArray{"a.png"}}}}};
    const QString outline = QDir::tempPath() + "/o-link.json";
    touch(outline, aesCbcCryptText(QJsonDocument(QJsonObject{{"outline", QJsonObject{{"data", paper}}}}).toJson(), true));
    KYexAiPaper2Ppt::removeTempFilesOfOutlineFile(outline);
    EXPECT_TRUE(QFile::exists(victim + "/a.png"));
    QFile::remove(folder);
    QFile::remove(outline);
    QDir().mkpath(folder);
}

TEST(Paper2Ppt, ASharedPaperFolderOthersMayWriteIsNotUsed)
{
    // The user's own folder, but group or others may plant links in it.
    const QString folder = QDir::cleanPath(paperTempFolder());
    ASSERT_TRUE(QDir().mkpath(folder));
    touch(folder + "/w.png");
    for (const QFileDevice::Permissions open :
         {QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                   | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadGroup),
          QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                   | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadOther)}) {
        ASSERT_TRUE(QFile::setPermissions(folder, open));
        KYexAiPaper2Ppt matcher;
        matcher.setParams(QJsonObject{{"shapeFileNameList", QJsonArray{"w.png"}}}, {});
        matcher.removeTempFiles();
        EXPECT_TRUE(QFile::exists(folder + "/w.png")) << int(open);
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    KYexAiPaper2Ppt matcher;
    matcher.setParams(QJsonObject{{"shapeFileNameList", QJsonArray{"w.png"}}}, {});
    matcher.removeTempFiles();
    EXPECT_FALSE(QFile::exists(folder + "/w.png")) << "the user's own folder is used";
}

TEST(Paper2Ppt, SlideMatchesOfAReply)
{
    const QJsonObject picture{{"index", 1}, {"gcpStart", 5}, {"height", 2.5}, {"width", "wide"},
                              {"id", "Fig 1"}, {"tableName", "../../etc/passwd"}, {"type", "shape"}};
    const QJsonObject data{
        {"slideInfoList",
         QJsonArray{QJsonObject{{"index", 2}, {"titleName", "first"}, {"pictureJsonList", QJsonArray{picture}}},
                    QJsonObject{{"index", 4}, {"pictureJsonList", QJsonArray{picture}}}, // no title: skipped
                    QJsonObject{{"index", 3}, {"titleName", "x"}, {"pictureJsonList", 1}},
                    QJsonObject{{"index", 2}, {"titleName", "later"}, {"pictureJsonList", QJsonArray{picture, 7}}}}}};
    bool hasList = false;
    const QMap<int, PaperSlideMatch> matches = readSlideMatches(data, &hasList);
    EXPECT_TRUE(hasList);
    ASSERT_EQ(matches.keys(), QList<int>{2});
    EXPECT_EQ(matches.value(2).titleName, "later");
    ASSERT_EQ(matches.value(2).pictures.size(), 2);
    const MatchedPicture p = matches.value(2).pictures.first();
    EXPECT_EQ(p.gcpStart, 5);
    EXPECT_EQ(p.height, 2.5);
    EXPECT_EQ(p.width, 0.0);
    EXPECT_EQ(p.type, "shape");
    EXPECT_EQ(p.tableName, QString()) << "a name that leaves the picture folder is dropped";
    readSlideMatches(QJsonObject{}, &hasList);
    EXPECT_FALSE(hasList);
}

class PaperMatchWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installDefaultScenario(emu);
        useEmulatorCredentials();
        kdomainmgr::control::setDomainUrl("personalaibus", emu.baseUrl().toString());
        kdatacollection::control::clear();
    }
    void TearDown() override { kdomainmgr::control::clear(); }

    // Sends a request and waits for its end; the matcher's matches.
    QMap<int, PaperSlideMatch> match(KYexAiPaper2Ppt &matcher)
    {
        QSignalSpy finished(&matcher, &KYexAiPaper2Ppt::matchPictureFinished);
        matcher.startMergeSlides(QJsonObject{{"root_node", QJsonObject{}}});
        EXPECT_TRUE(matcher.isMatchRequested());
        EXPECT_TRUE(waitFor([&] { return finished.count() == 1; }));
        EXPECT_TRUE(matcher.isMatchFinished());
        return matcher.slideMatches();
    }
    static QHash<QString, QString> lastFields(const QString &name)
    {
        const auto events = kdatacollection::control::eventsNamed(name);
        return events.isEmpty() ? QHash<QString, QString>() : events.last().fields;
    }

    ServiceEmulator emu;
    KYexAiPaper2Ppt matcher;
    const QJsonObject paper{{"shapeFileNameList", QJsonArray{"f1.png", "f2.png"}}, {"authorName", "Ada"}};
};

TEST_F(PaperMatchWire, TheSignedCipheredRequestIsAnsweredWithSlideMatches)
{
    matcher.setParams(paper, QJsonObject{{"aciton_id", "A1"}, {"track_id", "T1"}});
    const QMap<int, PaperSlideMatch> matches = match(matcher);
    ASSERT_EQ(emu.requests("/paper-doc2ppt/v1/match-picture").size(), 1);
    const EmulatorRequest request = emu.requests("/paper-doc2ppt/v1/match-picture").first();
    QString error;
    const QJsonObject body = paperMatchRequestBody(request, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(body.value("authorName").toString(), "Ada");
    EXPECT_EQ(body.value("pptJson").toObject().value("merge_slides"), QJsonValue(true));
    EXPECT_EQ(request.header("x-intention-code"), "zep_zep_aithesis_2ppt");
    EXPECT_EQ(request.header("x-product-name"), "zep-zep-pc");
    EXPECT_TRUE(QString::fromLatin1(request.header("x-client-request-id")).contains(QRegularExpression("^\\d+_.+_[0-9a-f]{12}$")));
    ASSERT_EQ(matches.keys(), QList<int>{3});
    EXPECT_EQ(matches.value(3).pictures.size(), 2);

    const QHash<QString, QString> created = lastFields("ai_createrequest");
    EXPECT_EQ(created.value("action_id"), "A1");
    EXPECT_EQ(created.value("track_id"), "T1");
    EXPECT_EQ(created.value("request_import_way"), "command_click");
    EXPECT_EQ(created.value("generate_type"), "unchanged");
    EXPECT_EQ(lastFields("ai_requestresult").value("result"), "success");
    EXPECT_EQ(lastFields("ai_requestresult").value("duration"), lastFields("ai_finishrequest").value("duration"));

    // A second request ends the first client with its discontinue report.
    kdatacollection::control::clear();
    match(matcher);
    const auto finishes = kdatacollection::control::eventsNamed("ai_finishrequest");
    ASSERT_EQ(finishes.size(), 2);
    EXPECT_EQ(finishes.first().fields.value("scene"), "discontinue");
    EXPECT_EQ(finishes.last().fields.value("scene"), "finish");
    matcher.cancel();
    EXPECT_EQ(lastFields("ai_finishrequest").value("scene"), "discontinue") << "the client still existed";
    EXPECT_FALSE(matcher.isMatchRequested());
}

TEST_F(PaperMatchWire, FailedRepliesEndTheMatchWithoutPictures)
{
    const QJsonObject slides{{"slideInfoList", QJsonArray{QJsonObject{{"index", 2}, {"titleName", "t"},
                                                                      {"pictureJsonList", QJsonArray{}}}}}};
    struct Case
    {
        EmulatorReply reply;
        QString failReason;
    } cases[] = {
        {EmulatorReply::text("not json"), ""},
        {EmulatorReply::json(QJsonObject{{"code", 0}}), ""},
        {EmulatorReply::json(QJsonObject{{"data", slides}}), ""},
        {EmulatorReply::json(QJsonObject{{"code", 4001}, {"data", slides}}), "4001"},
        {EmulatorReply::json(QJsonObject{{"code", "busy"}, {"data", slides}}), "busy"},
        {EmulatorReply::json(QJsonObject{{"code", 0}, {"data", slides}}).withStatus(500), ""},
        {EmulatorReply::json(QJsonObject{{"code", 0}, {"data", slides}}).droppedAfter(5), ""},
    };
    for (const Case &c : cases) {
        emu.onReply("POST", "/paper-doc2ppt/v1/match-picture", c.reply);
        kdatacollection::control::clear();
        matcher.setParams(paper, {});
        EXPECT_TRUE(match(matcher).isEmpty());
        EXPECT_EQ(lastFields("ai_requestresult").value("result"), "fail");
        EXPECT_EQ(lastFields("ai_requestresult").value("fail_reason"), c.failReason);
    }
    emu.onReply("POST", "/paper-doc2ppt/v1/match-picture", EmulatorReply::json(QJsonObject{{"code", "0"}, {"data", QJsonObject{}}}));
    EXPECT_TRUE(match(matcher).isEmpty());
    EXPECT_EQ(lastFields("ai_requestresult").value("result"), "success") << "an empty data object is a success";
}

TEST_F(PaperMatchWire, MissingKeysSendNothing)
{
    vrx::KPluginsSettings().remove(QStringLiteral("kyexaigc/paper2pptSigningSecret"));
    matcher.setParams(paper, {});
    EXPECT_TRUE(match(matcher).isEmpty());
    EXPECT_EQ(emu.requests("/paper-doc2ppt/v1/match-picture").size(), 0);
}
