// Template recommendation for an outline page and template match of a
// presentation, both with their content encrypted for the template service.
#include "templateservicetestkit.h"

#include "intentions/templates/service/ktemplateservice.h"
#include "intentions/templates/service/requestfenroslidetemplate.h"
#include "intentions/templates/service/requestslidetemplateid.h"

#include <QJsonArray>
#include <QMetaObject>

using tplkit::SignalLog;

namespace {
QJsonObject outline(const QJsonValue &pageType, const QString &comment = QStringLiteral("c"))
{
    return QJsonObject{{"data_comment", comment},
                       {"data_describe_type", "dt_single_page"},
                       {"data_version", "1.0"},
                       {"root_node", QJsonObject{{"page_type", pageType}}}};
}

using TemplateRecommend = tplkit::TemplateServiceTest;
} // namespace

TEST_F(TemplateRecommend, OutlineChecksAnswerBeforeAnythingIsSent)
{
    RequestFenroSlideTemplate request;
    SignalLog log(&request);
    QJsonObject noRoot = outline("pt_title");
    noRoot.remove("root_node");
    request.request(1, noRoot);
    request.request(2, QJsonObject{{"data_comment", 1}, {"data_describe_type", 1}, {"data_version", 1},
                                   {"root_node", QJsonObject()}});
    ASSERT_EQ(log.entries.size(), 2);
    EXPECT_EQ(log.entries[0].arguments, (QVariantList{1, "Outline is illegal.", 0}));
    EXPECT_EQ(log.entries[1].arguments, (QVariantList{2, "Outline missing page_type.", 0}));
    EXPECT_TRUE(emu().requests().isEmpty());
}

TEST_F(TemplateRecommend, SlideTypesOfThePageTypes)
{
    const QList<QPair<QJsonValue, QString>> rows{{"pt_title", "title"},     {"pt_contents", "content"},
                                                 {"pt_section_title", "section"}, {"pt_text", "text"},
                                                 {"pt_end", "end"},         {"pt_other", ""},
                                                 {7, ""}};
    RequestFenroSlideTemplate request;
    SignalLog log(&request);
    for (int i = 0; i < rows.size(); ++i)
        request.request(i, outline(rows[i].first));
    ASSERT_TRUE(log.waitForCount(rows.size()));
    for (const auto &r : emu().requests()) {
        EXPECT_EQ(r.path, QStringLiteral("/deliver/meta/v1/rec"));
        EXPECT_EQ(r.queryValue("rmsp"), templateservice::rmsp());
        EXPECT_FALSE(r.hasHeader("X-Account-Auth")); // not signed
        EXPECT_EQ(r.header("X-Fenro-Version"), "3.0");
        EXPECT_FALSE(r.hasHeader("rmsp"));
        EXPECT_EQ(r.json().value("limit"), 97);
        EXPECT_EQ(r.json().value("with_total"), "true");
    }
    // The emulator opened each outline: its items name the page type sent inside.
    for (const auto &e : log.entries) {
        ASSERT_EQ(e.name, QStringLiteral("sigFinished"));
        const int i = e.arguments.value(0).toInt();
        const QVariantMap first = e.arguments.value(1).toList().value(0).toMap();
        EXPECT_EQ(first.value("id").toString(), QStringLiteral("tpl-%1-1").arg(rows[i].second));
        EXPECT_EQ(first.value("page_type").toString(), rows[i].first.toString());
    }
}

TEST_F(TemplateRecommend, ReplyTable)
{
    struct Row
    {
        QString comment;
        QString signal;
        QVariantList tail; // the arguments after the id
    };
    const QList<Row> rows{{"error", "sigRequestError", {"Request result is ERROR.", 40020}},
                          {"illegal", "sigRequestError", {"Request result is illegal.", 0}},
                          {"noitems", "sigRequestError", {"Request result missing key-value : items.", 7}},
                          {"none", "sigFinished", {QVariantList()}}};
    RequestFenroSlideTemplate request;
    SignalLog log(&request);
    for (int i = 0; i < rows.size(); ++i)
        request.request(i, outline("pt_text", rows[i].comment));
    ASSERT_TRUE(log.waitForCount(rows.size()));
    for (const auto &e : log.entries) {
        const Row &row = rows.at(e.arguments.value(0).toInt());
        EXPECT_EQ(e.name, row.signal) << row.comment.toStdString();
        EXPECT_EQ(e.arguments.mid(1), row.tail) << row.comment.toStdString();
    }
}

TEST_F(TemplateRecommend, ForeignRepliesAreIgnored)
{
    RequestFenroSlideTemplate recommend;
    RequestSlideTemplateId match;
    SignalLog recommendLog(&recommend);
    SignalLog matchLog(&match);
    QMetaObject::invokeMethod(&recommend, "onRequestFinish", Q_ARG(QString, "foreign"), Q_ARG(QByteArray, "{}"));
    QMetaObject::invokeMethod(&match, "onRequestFinish", Q_ARG(QString, "foreign"), Q_ARG(QByteArray, "{}"));
    EXPECT_TRUE(recommendLog.entries.isEmpty());
    EXPECT_TRUE(matchLog.entries.isEmpty());
}

TEST_F(TemplateRecommend, MatchTable)
{
    struct Row
    {
        bool intranet;
        QString name;
        QString signal;
        QVariantList arguments;
    };
    const QVariantList twoSlides{QVariantMap{{"index", 0}, {"template_id", 100}, {"title", "a"}},
                                 QVariantMap{{"index", 1}, {"template_id", 101}, {"title", "b"}}};
    const QList<Row> rows{{false, "deck", "sigFinished", {twoSlides}},
                          {false, "fail", "sigRequestError", {3}},
                          {false, "emptydata", "sigRequestError", {-100}},
                          {false, "noslides", "sigFinished", {QVariantList()}},
                          {true, "deck", "sigFinished", {twoSlides}}}; // the intranet stays on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        if (row.intranet)
            useIntranet();
        emu().clearRequests();
        RequestSlideTemplateId match;
        SignalLog log(&match);
        match.request(QJsonObject{{"name", row.name},
                                  {"slides", QJsonArray{QJsonObject{{"title", "a"}}, QJsonObject{{"title", "b"}}}}});
        ASSERT_TRUE(log.waitForCount(1));
        EXPECT_EQ(log.entries.first().name, row.signal);
        EXPECT_EQ(log.entries.first().arguments, row.arguments);
        const auto r = emu().requests().first();
        EXPECT_EQ(r.path, row.intranet ? QStringLiteral("/fenro/v1/ppt_generator/generate_pptx/match")
                                       : QStringLiteral("/v1/ppt_generator/generate_pptx/match"));
        EXPECT_TRUE(r.hasHeader("X-Account-Auth"));
        EXPECT_EQ(r.json().value("intention_code"), "zep_yex_recommend_picture");
        EXPECT_EQ(r.json().value("rmsp"), templateservice::rmsp());
    }
}

TEST_F(TemplateRecommend, MatchRepliesThatAreNotJson)
{
    emu().onReply("POST", "/v1/ppt_generator/generate_pptx/match", kyextest::EmulatorReply::text("not json"));
    RequestSlideTemplateId match;
    SignalLog log(&match);
    match.request(QJsonObject{{"name", "deck"}});
    ASSERT_TRUE(log.waitForCount(1));
    EXPECT_EQ(log.entries.first().arguments, (QVariantList{-100}));
    emu().onReply("POST", "/v1/ppt_generator/generate_pptx/match", kyextest::EmulatorReply::text(QByteArray()));
    match.request(QJsonObject{{"name", "deck"}});
    ASSERT_TRUE(log.waitForCount(2));
    EXPECT_EQ(log.entries.last().arguments, (QVariantList{-1}));
}
