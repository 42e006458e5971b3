// Pictures matched to the pages of a presentation filled into a custom
// template: the page description, the choice across slots and pages, the
// library addresses, the downloads and the one report per page.
#include "templateservicetestkit.h"

#include "intentions/pictures/ktextcreateimagedownloader.h"

#include "kyextestutil.h"
#include "transport/http/kxyexaigcnetwork.h"

#include "mralite/kaccountsdkcontrol.h"
#include "vrx/ksettings.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QSet>

using tplkit::SignalLog;

namespace {
const char *kMatcher = "/proxy/tervalogateway/v1/beautify/text_image_matcher";

QJsonObject item(const QString &index, const QString &type, const QString &data)
{
    return QJsonObject{{"itemIndex", index}, {"type", type}, {"data", data}};
}

QJsonObject size(int width, int height)
{
    return QJsonObject{{"width", width}, {"height", height}};
}

// A page whose list shape holds one "d" item per picture index, titled.
QJsonObject picturePage(const QString &title, const QStringList &indexes)
{
    QJsonArray list;
    QJsonArray sizes;
    // Each index adds a text item, an empty "d" item and one size, so pictures and sizes pair up.
    // For example, "2" gives the text "t2" and a size of 100 by 80.
    for (const QString &index : indexes) {
        list << item(index, "a", "t" + index) << item(index, "d", QString());
        sizes << size(100, 80);
    }
    return QJsonObject{{"picSizeArray", sizes},
                       {"slideShapes", QJsonArray{QJsonObject{{"type", "a"}, {"data", title}},
                                                  QJsonObject{{"type", "g"}, {"list", list}}}}};
}

// The pictures are the second argument of the report signal, after the page number. A signal
// without that argument reads as an empty map.
ImageInfoMap reportOf(const SignalLog::Entry &entry)
{
    return entry.arguments.value(1).value<ImageInfoMap>();
}

class TextImage : public tplkit::TemplateServiceTest
{
};
} // namespace

// The description takes one of two forms: a list of diagrams, one per picture, or a single text
// for the whole page. Going by the cases here, whichever comes last in the shapes decides, a "d"
// item or a "d" shape.
TEST(TextImagePageInfo, Descriptions)
{
    // The items are out of order on purpose, and "2" and "10" sort differently as text and as
    // numbers. Index "10" has no "a" item, so its diagram has an empty title.
    const QJsonArray list{item("2", "a", "A2"), item("10", "f", "B10"), item("2", "f", "B2"), item("2", "d", "")};
    const QJsonArray sizes{size(100, 50), size(5000, 3000)};
    const QJsonObject title{{"type", "a"}, {"data", "T"}};
    const QJsonObject listShape{{"type", "g"}, {"list", list}};
    const QJsonObject dShape{{"type", "d"}};

    const QJsonObject perPicture =
        KTextCreateImageDownloader::buildPageInfo({{"picSizeArray", sizes}, {"slideShapes", QJsonArray{title, listShape}}});
    EXPECT_EQ(perPicture.value("page_title"), "T");
    EXPECT_EQ(perPicture.value("page_id"), "1");
    const QJsonArray diagrams = perPicture.value("page_diagram").toArray();
    ASSERT_EQ(diagrams.size(), 2);
    // "10" comes before "2" because the indexes are ordered as text. There are only two sizes, so
    // the tenth picture has none and is expected as 0 by 0.
    EXPECT_EQ(diagrams[0].toObject(), (QJsonObject{{"diagram_id", "10"}, {"title", ""}, {"text", "B10"},
                                                   {"desired_width", 0}, {"desired_height", 0}, {"aspect_ratio", 0.6}}));
    // The second size, 5000 by 3000, is over the limit of 4096 and is scaled down with its ratio
    // kept: 3000 / 5000 = 0.6, and 4096 * 0.6 = 2457.6, cut to 2457.
    EXPECT_EQ(diagrams[1].toObject(), (QJsonObject{{"diagram_id", "2"}, {"title", "A2"}, {"text", "B2"},
                                                   {"desired_width", 4096}, {"desired_height", 2457}, {"aspect_ratio", 0.6}}));

    const QJsonObject single = KTextCreateImageDownloader::buildPageInfo(
        {{"picSizeArray", sizes}, {"slideShapes", QJsonArray{title, listShape, dShape}}});
    // The single form takes the first size only, 100 by 50, and joins the list's texts in the same
    // text order, "10" before "2". The title stays out of the content.
    EXPECT_EQ(single, (QJsonObject{{"page_id", "1"}, {"page_title", "T"}, {"page_content", "\nB10\nA2\nB2\n"},
                                   {"desired_width", 100}, {"desired_height", 50}}));

    // A "d" item after a "d" shape: per picture.
    EXPECT_TRUE(KTextCreateImageDownloader::buildPageInfo({{"slideShapes", QJsonArray{dShape, listShape}}})
                    .contains("page_diagram"));
    // Sizes at the limit.
    for (const auto &row : QList<QPair<QJsonObject, QPair<int, int>>>{{size(4096, 100), {4096, 100}},
                                                                      {size(4095, 4095), {4095, 4095}}}) {
        const QJsonObject info = KTextCreateImageDownloader::buildPageInfo(
            {{"picSizeArray", QJsonArray{row.first}}, {"slideShapes", QJsonArray{dShape}}});
        // A side of exactly 4096 is left alone, so the scaling starts only above it.
        EXPECT_EQ(info.value("desired_width").toInt(), row.second.first);
        EXPECT_EQ(info.value("desired_height").toInt(), row.second.second);
    }
    // No description without a picture to fill, and none from sizes alone when there are no
    // shapes.
    EXPECT_TRUE(KTextCreateImageDownloader::buildPageInfo({{"slideShapes", QJsonArray{title}}}).isEmpty());
    EXPECT_TRUE(KTextCreateImageDownloader::buildPageInfo({{"picSizeArray", sizes}}).isEmpty());
}

// The reading of a matcher answer on its own: a library picture taken before
// (or by an earlier slot of the answer) is passed over for the slot's next
// candidate, and a slot without candidates ends the answer with the slots
// read before it.
TEST(TextImageMatcherAnswer, ChoicesAndTheirOrder)
{
    using Answer = KTextCreateImageDownloader::MatcherAnswer;
    // "lib-used" stands for a picture that an earlier page has taken, so no slot of these answers
    // may choose it.
    const auto read = [](const QJsonObject &answerSlots) {
        return KTextCreateImageDownloader::readMatcherAnswer(
            QJsonDocument(QJsonObject{{"code", 0}, {"data", answerSlots}}).toJson(), QSet<QString>{"lib-used"});
    };
    const auto library = [](const QString &id) { return QJsonObject{{"type", 0}, {"third_id2", id}}; };
    const QJsonObject generated{{"type", 1}, {"img_id", "https://g/1.png"}};
    // Slot 1 skips "lib-used" and takes "lib-a". Slot 2 finds "lib-a" taken and falls back to the
    // generated picture. Slot 3 has "lib-a" and a candidate of type 5, neither of which it can
    // use.
    const Answer answer = read(QJsonObject{{"1", QJsonArray{library("lib-used"), library("lib-a")}},
                                           {"2", QJsonArray{library("lib-a"), generated}},
                                           {"3", QJsonArray{library("lib-a"), QJsonObject{{"type", 5}}}}});
    ASSERT_TRUE(answer.usable);
    EXPECT_FALSE(answer.emptySlot);
    ASSERT_EQ(answer.choices.size(), 3u);
    // The kind tells where the picture comes from: 1 is a library picture known by its id, 2 a
    // generated one known by its address, and 0 means that nothing could be chosen.
    EXPECT_EQ(answer.choices[0].kind, 1);
    EXPECT_EQ(answer.choices[0].id, QStringLiteral("lib-a"));
    EXPECT_EQ(answer.choices[1].kind, 2);
    EXPECT_EQ(answer.choices[1].id, QStringLiteral("https://g/1.png"));
    // A slot with candidates but no usable one still gets an entry, so its picture can be reported
    // as failed and does not just go missing.
    EXPECT_EQ(answer.choices[2].pictureIndex, 3);
    EXPECT_EQ(answer.choices[2].kind, 0);

    // Slot 2 has no candidates, which ends the reading. "lib-b" from slot 1 is kept and "lib-c" in
    // slot 3 is never reached.
    const Answer cut = read(QJsonObject{{"1", QJsonArray{library("lib-b")}}, {"2", QJsonArray{}},
                                        {"3", QJsonArray{library("lib-c")}}});
    EXPECT_TRUE(cut.usable);
    EXPECT_TRUE(cut.emptySlot);
    ASSERT_EQ(cut.choices.size(), 1u);
    EXPECT_EQ(cut.choices[0].id, QStringLiteral("lib-b"));

    // Text that is not JSON, a code other than 0 and an answer without data are all unusable. That
    // differs from the case above, where the answer is usable but cut short.
    for (const QByteArray &unusable : {QByteArray("not json"), QByteArray(R"({"code":3,"data":{}})"),
                                       QByteArray(R"({"code":0})")}) {
        const Answer none = KTextCreateImageDownloader::readMatcherAnswer(unusable, {});
        EXPECT_FALSE(none.usable) << unusable.constData();
        EXPECT_TRUE(none.choices.empty());
    }
}

TEST_F(TextImage, NothingIsSentWithoutPicturesOrSignedInUser)
{
    KTextCreateImageDownloader downloader;
    // The page has a text shape but no picture, so it is refused before the account matters.
    EXPECT_FALSE(downloader.requestImgId(1, "deck", QJsonObject{{"slideShapes", QJsonArray{QJsonObject{{"type", "a"}}}}}, 0, false));
    // Each round breaks one condition and leaves the others intact: the login state is 2 and not
    // 1, then the account is unavailable, then the account library itself is.
    for (int variant = 0; variant < 3; ++variant) {
        kaccountsdk::control::reset();
        KAccountRecord record;
        record.loginState = variant == 0 ? 2 : 1;
        kaccountsdk::control::setRecord(record);
        if (variant == 1)
            kaccountsdk::control::setAccountAvailable(false);
        if (variant == 2)
            kaccountsdk::control::setAvailable(false);
        EXPECT_FALSE(downloader.requestImgId(1, "deck", picturePage("T", {"1"}), 0, false)) << variant;
    }
    // A return value of false has to mean that no request left at all, not that one went out and
    // failed.
    EXPECT_TRUE(emu().requests().isEmpty());
}

TEST_F(TextImage, LibraryPicturesAreAddressedDownloadedAndReportedOnce)
{
    KTextCreateImageDownloader downloader;
    SignalLog log(&downloader);
    // The page number 7 comes back twice: as the report's first argument, and at the end of the
    // ppt_id, "deck-slide-" plus "7". The mode 3 goes into the request body.
    ASSERT_TRUE(downloader.requestImgId(7, "deck-slide-", picturePage("T", {"1", "2"}), 3, true));
    ASSERT_TRUE(log.waitForCount(1));
    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_EQ(log.entries.first().name, QStringLiteral("sigImgDownloadFinished"));
    EXPECT_EQ(log.entries.first().arguments.value(0).toInt(), 7);
    const ImageInfoMap pictures = reportOf(log.entries.first());
    ASSERT_EQ(pictures.size(), 2u);
    // The emulator names its library pictures after the page title and the slot, so title "T" with
    // slots 1 and 2 gives "lib-T-1" and "lib-T-2".
    EXPECT_EQ(pictures.at(1).source, QStringLiteral("lib-T-1"));
    EXPECT_EQ(pictures.at(2).source, QStringLiteral("lib-T-2"));
    EXPECT_TRUE(QFileInfo(pictures.at(1).path).size() > 0);
    // The downloaded file is named after the library id, with the picture's extension added.
    EXPECT_EQ(QFileInfo(pictures.at(2).path).fileName(), QStringLiteral("lib-T-2.png"));

    QList<kyextest::EmulatorRequest> matcher;
    QList<kyextest::EmulatorRequest> adapter;
    for (const auto &r : emu().requests()) {
        if (r.path == QLatin1String(kMatcher))
            matcher << r;
        if (r.path == QLatin1String("/download/v2/adapter/picture/1"))
            adapter << r;
    }
    // One matcher request covers the whole page, while each library picture has its address looked
    // up in a request of its own.
    ASSERT_EQ(matcher.size(), 1);
    const QJsonObject body = matcher.first().json();
    EXPECT_EQ(body.value("ppt_id"), "deck-slide-7");
    EXPECT_EQ(body.value("uid"), "user-42");
    EXPECT_EQ(body.value("ppt_tim_mode"), 3);
    EXPECT_EQ(body.value("sec_text").toObject(), (QJsonObject{{"from", "AI_ZEP_PPT"}, {"scene", "text_image"}}));
    EXPECT_TRUE(matcher.first().hasHeader("X-Account-Auth"));
    EXPECT_FALSE(matcher.first().hasHeader("X-Client-Request-Env"));
    ASSERT_EQ(adapter.size(), 2);
    EXPECT_EQ(adapter.first().json().value("component"), "yex_null_custommb");
    QSet<QString> asked; // the two requests run side by side
    for (const auto &r : adapter)
        asked.insert(r.json().value("ids").toArray().first().toObject().value("third_id").toString());
    EXPECT_EQ(asked, (QSet<QString>{"lib-T-1", "lib-T-2"}));
    EXPECT_EQ(adapter.first().header("zep-fenro-request-id").size(), 32);
    EXPECT_TRUE(adapter.first().hasHeader("rmsp"));
    EXPECT_TRUE(adapter.first().hasHeader("X-Account-Auth"));
}

TEST_F(TextImage, ChoiceAcrossSlotsAndPages)
{
    const QString generated = emu().url("/tplfiles/gen-choice-1-internal.png").toString();
    // Slot "10" finds "lib-a" taken by slot "1" and uses the generated picture. Slot "2" has only
    // "lib-a" and a type 5 entry, so it ends up without one.
    emu().onJson("POST", kMatcher, QJsonObject{
        {"data", QJsonObject{{"1", QJsonArray{QJsonObject{{"type", 0}, {"third_id2", "lib-a"}}}},
                             {"10", QJsonArray{QJsonObject{{"type", 0}, {"third_id2", "lib-a"}},
                                               QJsonObject{{"type", 1}, {"img_id", generated}}}},
                             {"2", QJsonArray{QJsonObject{{"type", 0}, {"third_id2", "lib-a"}}, QJsonObject{{"type", 5}}}}}}});
    // The generated picture, served without "-internal".
    emu().onReply("GET", "/tplfiles/gen-choice-1.png", kyextest::EmulatorReply::raw("png", "image/png"));
    KTextCreateImageDownloader downloader;
    SignalLog log(&downloader);
    ASSERT_TRUE(downloader.requestImgId(1, "d", picturePage("choice", {"1", "2", "10"}), 0, false));
    ASSERT_TRUE(log.waitForCount(1));
    const ImageInfoMap first = reportOf(log.entries.first());
    std::vector<int> order;
    for (const auto &entry : first)
        order.push_back(entry.first);
    // The report is keyed by number and so runs 1, 2, 10, whereas the keys of the JSON answer sort
    // as text: "1", "10", "2".
    EXPECT_EQ(order, (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(first.at(1).source, QStringLiteral("lib-a"));
    EXPECT_FALSE(first.at(1).path.isEmpty());
    EXPECT_TRUE(first.at(2).path.isEmpty()); // no usable candidate
    EXPECT_TRUE(first.at(2).source.isEmpty());
    // A generated picture has no library id, so its source is this fixed word and not its address.
    EXPECT_EQ(first.at(10).source, QStringLiteral("TextGenerateImg"));
    // The name lacks "-internal" although the matcher's address had it: that part is taken out
    // before the download.
    EXPECT_EQ(QFileInfo(first.at(10).path).fileName(), QStringLiteral("gen-choice-1.png"));

    // A later page cannot take "lib-a" either: it is reported with the slot failed.
    emu().onJson("POST", kMatcher,
                 QJsonObject{{"data", QJsonObject{{"3", QJsonArray{QJsonObject{{"type", 0}, {"third_id2", "lib-a"}}}}}}});
    // The same downloader has to serve both pages, since the point is that it remembers "lib-a"
    // from page 1.
    ASSERT_TRUE(downloader.requestImgId(2, "d", picturePage("again", {"3"}), 0, false));
    ASSERT_TRUE(log.waitForCount(2));
    const ImageInfoMap second = reportOf(log.entries.at(1));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second.at(3).path.isEmpty());
}

// The emulator goes by the page title, so each row selects its answer through the title alone.
// Three outcomes are told apart: an empty report, the error signal without a report, and a report
// whose picture has or lacks a file.
TEST_F(TextImage, AnswerTable)
{
    struct Row
    {
        QString title;
        QString signal;
        int pictures; // entries of the report, -1 for none
        bool pathEmpty;
    };
    const QList<Row> rows{{"fail", "sigImgDownloadFinished", 0, true},
                          {"empty", "sigTextMatchImgError", -1, true},
                          {"none", "sigImgDownloadFinished", 1, true},    // no library address
                          {"missing", "sigImgDownloadFinished", 1, true}, // the download fails
                          {"fine", "sigImgDownloadFinished", 1, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        // A new downloader and log for each row, so the first entry belongs to that row and no
        // picture counts as taken by the one before.
        KTextCreateImageDownloader downloader;
        SignalLog log(&downloader);
        ASSERT_TRUE(downloader.requestImgId(4, "d", picturePage(row.title, {"1"}), 0, false));
        ASSERT_TRUE(log.waitForCount(1));
        EXPECT_EQ(log.entries.first().name, row.signal);
        if (row.pictures >= 0) {
            const ImageInfoMap pictures = reportOf(log.entries.first());
            ASSERT_EQ(static_cast<int>(pictures.size()), row.pictures);
            // The empty report of the first row has no picture 1, and at() would throw on it.
            if (row.pictures)
                EXPECT_EQ(pictures.at(1).path.isEmpty(), row.pathEmpty);
        }
    }
    // Not JSON, or no slot at all: an empty report.
    for (const QByteArray &answer : {QByteArray("not json"), QByteArray("{\"data\":{}}")}) {
        // Replaces the answers that go by title, so the title "x" below has no meaning of its own.
        emu().onReply("POST", kMatcher, kyextest::EmulatorReply::text(answer));
        KTextCreateImageDownloader downloader;
        SignalLog log(&downloader);
        ASSERT_TRUE(downloader.requestImgId(5, "d", picturePage("x", {"1"}), 0, false));
        ASSERT_TRUE(log.waitForCount(1));
        EXPECT_TRUE(reportOf(log.entries.first()).empty());
    }
}

TEST_F(TextImage, TwoDownloadsOfAPageGiveOneReportAndLateResultsAreDropped)
{
    KTextCreateImageDownloader downloader;
    SignalLog log(&downloader);
    // Nothing is served at this address, so picture 1 fails. Its failure must not be reported
    // alone while picture 2 of the same page is still pending.
    downloader.downloadImg(9, 1, emu().url("/tplfiles/nothing-here.png").toString());
    emu().onReply("GET", "/tplfiles/owned.png", kyextest::EmulatorReply::raw("png", "image/png"));
    // Asked for without waiting in between: page 9 needs both downloads pending before the first
    // result arrives, or there would be two reports.
    downloader.downloadImg(9, 2, emu().url("/tplfiles/owned.png").toString());
    ASSERT_TRUE(log.waitForCount(1));
    const ImageInfoMap pictures = reportOf(log.entries.first());
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(pictures.at(1).path.isEmpty());
    EXPECT_FALSE(pictures.at(2).path.isEmpty());
    // Two late results: an address answer under an id that was never asked for, and a download for
    // page 9, which has been reported already.
    QMetaObject::invokeMethod(&downloader, "onRequestImgUrlFinish", Q_ARG(QString, "late"), Q_ARG(QByteArray, "{}"));
    QMetaObject::invokeMethod(&downloader, "onDownloadImgFinished",
                              Q_ARG(QVariant, QVariant::fromValue(TextImgDownloadInfo{9, 1})),
                              Q_ARG(QByteArray, "/tmp/x"), Q_ARG(bool, true));
    // Can be checked without a wait: the downloader lives in this thread, so invokeMethod() ran
    // both slots directly.
    EXPECT_EQ(log.entries.size(), 1);
}

TEST_F(TextImage, StrategyVersionWithSignatureAndWithoutCredentials)
{
    KTextCreateImageDownloader downloader;
    SignalLog log(&downloader);
    // Goes out with a signature, for which the access key id and secret come from the settings.
    // The account's header is not sent.
    ASSERT_TRUE(downloader.requestImgStrategy());
    ASSERT_TRUE(log.waitForCount(1));
    EXPECT_EQ(log.entries.first().arguments, (QVariantList{"strategy-3"}));
    const auto r = emu().requests().first();
    EXPECT_EQ(r.method, QStringLiteral("GET"));
    EXPECT_TRUE(r.header("Date").endsWith(" GMT"));
    EXPECT_FALSE(r.hasHeader("X-Account-Auth"));

    vrx::KPluginsSettings settings;
    // A wrong secret does not keep the request from going out. Only the service can tell, and it
    // refuses.
    settings.setValue(QStringLiteral("kyexaigc/imgStrategyAccessSecret"), QStringLiteral("wrong"));
    emu().clearRequests();
    ASSERT_TRUE(downloader.requestImgStrategy());
    ASSERT_TRUE(emu().waitForRequests(1));
    // The arrival of the request says nothing about its answer. The log is checked only when no
    // request is running, as a signal might still come before that.
    EXPECT_TRUE(kyextest::waitFor([] { return KxYexAigcNetwork::instance()->runningCount() == 0; }));
    EXPECT_EQ(log.entries.size(), 1); // refused: nothing emitted

    // Without a key id there is nothing to sign with, so the call returns false and sends no
    // request.
    settings.remove(QStringLiteral("kyexaigc/imgStrategyAccessKeyId"));
    emu().clearRequests();
    EXPECT_FALSE(downloader.requestImgStrategy());
    EXPECT_TRUE(emu().requests().isEmpty());
}

TEST_F(TextImage, PicturesOverPlainHttpAreNeitherFetchedNorPlaced)
{
    // A service that hands out its pictures over plain http, in any case of the scheme.
    kyextest::ServiceEmulator plain(kyextest::ServiceEmulator::Http);
    // If this server were not listening, its request count would stay 0 for the wrong reason.
    ASSERT_TRUE(plain.isListening());
    plain.onReply("GET", "/pictures/p.png", kyextest::EmulatorReply::raw("png", "image/png"));
    const QString http = plain.url("/pictures/p.png").toString();
    QString upper = http;
    // Only the first four characters change, "http" to "HTTP", so host, port and path stay valid
    // and only the case of the scheme differs.
    upper.replace(0, 4, QStringLiteral("HTTP"));
    QString mixed = http;
    mixed.replace(0, 4, QStringLiteral("HtTp"));
    emu().onReply("GET", "/tplfiles/over-https.png", kyextest::EmulatorReply::raw("png", "image/png"));
    KTextCreateImageDownloader downloader;
    SignalLog log(&downloader);
    downloader.downloadImg(3, 1, http);
    downloader.downloadImg(3, 2, upper);
    downloader.downloadImg(3, 3, mixed);
    // The https picture has the same bytes and type as the plain one, which leaves the scheme as
    // the reason why the other three fail.
    downloader.downloadImg(3, 4, emu().url("/tplfiles/over-https.png").toString());
    ASSERT_TRUE(log.waitForCount(1));
    const ImageInfoMap pictures = reportOf(log.entries.first());
    // All four pictures are in the one report: a refused address counts as a failed picture and
    // does not hold the page up.
    ASSERT_EQ(pictures.size(), 4u);
    for (int i : {1, 2, 3})
        EXPECT_TRUE(pictures.at(i).path.isEmpty()) << i;
    EXPECT_FALSE(pictures.at(4).path.isEmpty()) << "the https picture is placed";
    // The report alone does not prove that nothing was fetched. A request still on its way would
    // arrive after it, so the count is read once all is idle.
    EXPECT_TRUE(kyextest::waitUntilIdle());
    EXPECT_EQ(plain.requestCount(), 0);
}
