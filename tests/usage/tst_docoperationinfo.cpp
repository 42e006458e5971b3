// The count of AI-made slides reported as "yex_save" when a presentation is saved.
#include "mralite/kdatacollection.h"
#include "usage/kyexdocoperationinfo.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
using Fields = QHash<QString, QString>;

// Each item of shapeTags becomes the tags of one shape, so two items make a slide with two shapes.
// Tags can thus be placed on the slide itself or on its shapes.
QJsonObject slide(const QJsonObject &tags, const QJsonArray &shapeTags = {})
{
    QJsonArray shapes;
    for (const QJsonValue &t : shapeTags)
        shapes.append(QJsonObject{{"text", "x"}, {"tags", t}});
    return QJsonObject{{"tags", tags}, {"shapes", shapes}};
}

// The integrity value and the cloud id are derived from the name, so an event shows which
// presentation it belongs to: deck "a" gives "icv-a" and "cf-a".
QJsonObject deck(const QString &name, const QJsonArray &slides)
{
    return QJsonObject{{"name", name}, {"integrity", "icv-" + name}, {"cloud_file_id", "cf-" + name}, {"slides", slides}};
}

// Filtering by name keeps events of other kinds out of the counts.
QList<kdatacollection::control::Event> saves()
{
    return kdatacollection::control::eventsNamed("yex_save");
}

// page_num is a field that holds JSON text. Parsing it makes the comparison independent of spacing
// and key order; a missing field gives an empty object.
QJsonObject pageNum(const Fields &f)
{
    return QJsonDocument::fromJson(f.value("page_num").toUtf8()).object();
}

// A save is simulated by firing the notification on the presentation's document, so the collector
// under test reacts through its notify filter and is not called directly.
class DocOperationTest : public ::testing::Test
{
protected:
    void SetUp() override { KYexHostControl::reset(); }
    // The temporary returned by documentOf lives until the end of the full expression, so the raw
    // pointer stays valid during the notification.
    void save(IKPresentation *p) { KYexHostControl::fireNotify(KYexHostControl::documentOf(p).get(), kNotifySaved); }
};
} // namespace

// The third slide counts in three kinds at once: its slide tag is for the whole deck, one shape
// holds a generated text and the other a generated picture.
TEST_F(DocOperationTest, CountsByTagsAndReportsTheSavedPresentation)
{
    auto p = KYexHostControl::openPresentation(deck("a", QJsonArray{
        slide({{"MRA_WM_SLIDE_SOURCE", "1"}, {"MRA_WM_BEAUTIFY_FLAG", "1"}}),                // single page only
        slide({{"MRA_WM_BEAUTIFY_FLAG", "1"}}),                                              // whole deck
        slide({{"MRA_WM_FIGMA_SLIDE_GROUP", "g"}}, {QJsonObject{{"yex_generatetext", "1"}},
                                                      QJsonObject{{"yex_generatepicture", "1"}}}),
        slide({{"yex_generatepicture", "1"}, {"generateSigPptEx", ""}}),                    // empty tag: absent
        slide({}),
    }));
    // Created after the presentation was opened, so the constructor has to pick up documents that
    // are already there.
    KYexDocOperationInfo info;
    ASSERT_TRUE(info.isTracked(p.get()));
    info.setDocParams(p.get(), {{"upload_file_suffix", "docx"}, {"generate_type", "topic"}, {"outline_edit_behavior", 2}});
    // Another presentation is active while the first is saved.
    auto other = KYexHostControl::openPresentation(deck("b", QJsonArray{slide({})}));
    ASSERT_TRUE(info.isTracked(other.get()));
    save(p.get());
    // Traced by slide: 1 is the single page, 2 and 3 make generate_ppt_num 2, 3 gives zep_ai_num
    // 1, and 3 and 4 make generate_picture_num 2. The fifth adds only to total_num.
    ASSERT_EQ(saves().size(), 1);
    const Fields f = saves().first().fields;
    EXPECT_EQ(saves().first().flags, 0);
    EXPECT_EQ(f.value("ai_type"), QString("generate_ppt,generate_single_ppt,zep_ai,generate_picture"));
    EXPECT_EQ(pageNum(f), (QJsonObject{{"total_num", "5"}, {"generate_ppt_num", "2"}, {"generate_single_page_num", "1"},
                                       {"zep_ai_num", "1"}, {"generate_picture_num", "2"}}));
    EXPECT_TRUE(f.value("page_num").contains("\n    \"total_num\": \"5\""));
    EXPECT_EQ(f.value("upload_file_suffix"), QString("docx"));
    // select_template was not among the parameters, yet the key is sent with an empty value.
    EXPECT_EQ(f.value("select_template", "<none>"), QString());
    EXPECT_EQ(f.value("outline_edit_behavior"), QString("2"));
    // Identity comes from the document that was saved, not from the active presentation "b".
    EXPECT_EQ(f.value("icv"), QString("icv-a"));
    EXPECT_EQ(f.value("cloud_file_id"), QString("cf-a"));
    EXPECT_FALSE(f.contains("comp"));
    EXPECT_FALSE(f.contains("current_time"));
    // Parameters are kept: every later save reports them again.
    save(p.get());
    EXPECT_EQ(saves().size(), 2);
    EXPECT_EQ(saves().last().fields.value("upload_file_suffix"), QString("docx"));
}

TEST_F(DocOperationTest, WhatCountsAndWhatIsNotSent)
{
    struct Case
    {
        const char *name;
        QJsonArray slides;
        QVariantMap params;
        Fields expected; // empty: no event; "<none>": the key is absent
    };
    // Deck tags alone send nothing without parameters, while a single page, a text or a picture is
    // reported without needing them. The single page row sends outline_edit_behavior "0" by
    // default. The last row drops generate_type although it was given, since no slide belongs to a
    // generated deck or page.
    const Case cases[] = {
        {"no tags", QJsonArray{slide({}), slide({{"other", "1"}})}, {{"generate_type", "x"}}, {}},
        {"deck tags without parameters", QJsonArray{slide({{"MRA_WM_BEAUTIFY_FLAG", "1"}})}, {}, {}},
        {"no slides", QJsonArray{}, {}, {}},
        {"single page without behaviour",
         QJsonArray{slide({{"generateSigPptEx", "1"}})},
         {},
         {{"ai_type", "generate_single_ppt"}, {"outline_edit_behavior", "0"}, {"generate_type", "<none>"}}},
        {"text and picture",
         QJsonArray{slide({}, {QJsonObject{{"yex_generatepicture", "1"}}, QJsonObject{{"yex_generatetext", "1"}}})},
         {{"generate_type", "x"}},
         {{"ai_type", "zep_ai,generate_picture"}, {"outline_edit_behavior", "<none>"}, {"generate_type", "<none>"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row resets the host and the log itself and
        // then sees one presentation and at most one save.
        KYexHostControl::reset();
        kdatacollection::control::clear();
        auto p = KYexHostControl::openPresentation(deck("d", c.slides));
        KYexDocOperationInfo info;
        info.setDocParams(p.get(), c.params);
        save(p.get());
        // An empty hash stands for no event; leaving the row here also keeps first() away from an
        // empty list.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(saves().isEmpty());
            continue;
        }
        ASSERT_EQ(saves().size(), 1);
        const Fields f = saves().first().fields;
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(f.value(it.key(), "<none>"), it.value()) << it.key().toStdString();
    }
}

// Parameters live only as long as the tracking of their document: opening it again, removing it or
// closing it drops them.
TEST_F(DocOperationTest, TrackingFollowsTheDocumentCollection)
{
    const QJsonArray aiSlides{slide({{"MRA_WM_FIGMA_SLIDE_GROUP", "g"}})};
    KYexDocOperationInfo info;
    // The collector already exists, so this presentation becomes tracked through the notification
    // of the document collection.
    auto p = KYexHostControl::openPresentation(deck("late", aiSlides)); // opened after construction
    ASSERT_TRUE(info.isTracked(p.get()));
    info.setDocParams(p.get(), {{"generate_type", "topic"}});
    // A null presentation must be accepted without a crash.
    info.setDocParams(nullptr, {{"x", 1}});
    // A presentation that comes again (a new one at the same address) starts without parameters.
    KYexHostControl::fireNotify(KYexHostControl::documentCollection(), kNotifyDocumentOpened, 0,
                                KYexHostControl::documentOf(p.get()).get());
    // The slide carries a deck tag, so the missing event shows that the parameters were dropped:
    // deck slides are reported only with parameters.
    save(p.get());
    EXPECT_TRUE(saves().isEmpty());
    info.setDocParams(p.get(), {{"generate_type", "topic"}});
    save(p.get());
    EXPECT_EQ(saves().size(), 1);

    // Removed from the collection: untracked, parameters ignored.
    KYexHostControl::fireNotify(KYexHostControl::documentCollection(), kNotifyDocumentRemoved, 0,
                                KYexHostControl::documentOf(p.get()).get());
    EXPECT_FALSE(info.isTracked(p.get()));
    // Setting parameters must not start tracking again; only tracked documents accept them.
    info.setDocParams(p.get(), {{"generate_type", "topic"}});
    EXPECT_FALSE(info.isTracked(p.get()));

    // A closing document detaches from everything and drops every entry.
    auto q = KYexHostControl::openPresentation(deck("q", aiSlides));
    ASSERT_TRUE(info.isTracked(q.get()));
    // However many documents were tracked, the collector holds one filter on the collection.
    EXPECT_EQ(KYexHostControl::notifyFilterCount(KYexHostControl::documentCollection()), 1);
    KYexHostControl::closePresentation(q.get());
    EXPECT_FALSE(info.isTracked(q.get()));
    EXPECT_FALSE(info.isTracked(p.get()));
    // Closing q has also removed the filter on the collection, not just the one on its own
    // document.
    EXPECT_EQ(KYexHostControl::notifyFilterCount(KYexHostControl::documentCollection()), 0);
}

// A filter left behind would be called on a destroyed object, so both the document and the
// collection must have none after the inner block ends.
TEST_F(DocOperationTest, DestructionDetaches)
{
    auto p = KYexHostControl::openPresentation(deck("a", QJsonArray{slide({})}));
    IKCoreObject *doc = KYexHostControl::documentOf(p.get()).get();
    {
        KYexDocOperationInfo info;
        EXPECT_EQ(KYexHostControl::notifyFilterCount(doc), 1);
        // The filter answers 1 for a null notification as well as for the type 99 below, without
        // reading through the null pointer.
        EXPECT_EQ(info.OnFilterNotify(nullptr), 1);
        mraNotify odd;
        odd.type = 99;
        odd.source = doc;
        EXPECT_EQ(info.OnFilterNotify(&odd), 1);
    }
    EXPECT_EQ(KYexHostControl::notifyFilterCount(doc), 0);
    EXPECT_EQ(KYexHostControl::notifyFilterCount(KYexHostControl::documentCollection()), 0);
}
