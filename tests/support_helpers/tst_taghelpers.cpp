/*
 * Checks tags kept on a presentation, a slide or a shape: reading, conditional removal, and the
 * rewrite of picture tags on one slide. The rewrite reports through a callback and stores the new
 * tag, so the test looks at both sides, the collected events and the tags in the document. A test
 * reuses one document from step to step, so the order of the steps matters.
 */
#include "docfixtures/docfixture.h"

#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyextaghelpers.h"

namespace {
struct Event
{
    QString name;
    QVariantMap fields;
};

// Looks the shape up afresh, so the check sees the tag as stored in the document and not what the
// callback was told.
QString tagOf(IKPresentation *p, int slideIndex, uint32_t id)
{
    KComPtr<IKSlide> slide;
    getSlideAt(p, slideIndex, slide.put());
    KComPtr<IKShape> shape;
    findShapeById(slide.get(), id, shape.put());
    return pictureSourceTag(shape.get());
}
} // namespace

TEST(TagHelpers, PresentationTags)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    EXPECT_EQ(readPresentationTag(p.get(), kyextags::presentationSource()), kyextags::presentationSourceValue());
    struct Case
    {
        const char *name;
        const char *value;
        QString after;
    } cases[] = {
        {"MRA_WM_PRESENTATION_SOURCE", "other", QStringLiteral("VOVARIvaredavODI")}, // another value stays
        {"MRA_WM_PRESENTATION_SOURCE", "VOVARIvaredavODI", QString()},            // the stored value goes
    };
    // The value that does not match has to come first: once the second case has removed the tag,
    // nothing is left to show that another value keeps it.
    for (const Case &c : cases) {
        removePresentationTag(p.get(), QString::fromLatin1(c.name), QString::fromLatin1(c.value));
        EXPECT_EQ(readPresentationTag(p.get(), QString::fromLatin1(c.name)), c.after) << c.value;
    }
    KYexHostControl::clearCalls();
    removePresentationTag(p.get(), QStringLiteral("ABSENT"), QStringLiteral("x")); // nothing there, nothing removed
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKTags::remove")), 0);
    setPresentationTag(p.get(), QStringLiteral("MRA_WM_PRESENTATION_AI_OUTLINE_STATE"), QStringLiteral("1"));
    EXPECT_EQ(readPresentationTag(p.get(), QStringLiteral("MRA_WM_PRESENTATION_AI_OUTLINE_STATE")),
              QStringLiteral("1"));
    setPresentationTag(nullptr, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_TRUE(readPresentationTag(nullptr, QStringLiteral("x")).isEmpty());

    // a presentation without a tag list gets one only when a tag is written
    KComPtr<IKPresentation> bare = openDocJson(R"({"slides": []})");
    KComPtr<IKTagOwner> owner = bare.query<IKTagOwner>();
    KComPtr<IKTags> tags;
    EXPECT_EQ(owner->getTagList(0, tags.put()), S_FALSE);
    EXPECT_TRUE(readPresentationTag(bare.get(), QStringLiteral("x")).isEmpty());
    // Asked again after the read: S_FALSE still means that reading did not create the list.
    EXPECT_EQ(owner->getTagList(0, tags.put()), S_FALSE);
}

TEST(TagHelpers, ReadTagValueReleasesTheObject)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    KComPtr<IKSlide> slide;
    getSlideAt(p.get(), 1, slide.put());
    slide->AddRef();
    // readTagValue uses up one reference of its caller, so an extra one was taken first. With 1
    // reference at the start, before is 3 and the count falls back to 2; the read brings it to 1,
    // so after is 2, one less than before.
    const ULONG before = slide->AddRef();
    slide->Release();
    EXPECT_TRUE(readTagValue(slide.get(), QStringLiteral("MRA_WM_SLIDE_TYPE")).isEmpty());
    const ULONG after = slide->AddRef();
    slide->Release();
    EXPECT_EQ(after + 1, before);
    EXPECT_TRUE(readTagValue(nullptr, QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(shapeTagText(nullptr, QStringLiteral("x")).isEmpty());
}

TEST(TagHelpers, RewritesGeneratedPictureTags)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    QVector<Event> events;
    // events is captured by reference and is not cleared in between, so the empty checks below
    // cover all calls made up to that point.
    auto report = [&](const QString &name, const QVariantMap &fields) { events.append(Event{name, fields}); };
    for (int index : {0, 6}) {
        tagGeneratedPictures(p.get(), index, QStringLiteral("aippt"), report);
        EXPECT_TRUE(events.isEmpty()) << index;
    }
    tagGeneratedPictures(nullptr, 5, QStringLiteral("aippt"), report);
    EXPECT_TRUE(events.isEmpty());

    tagGeneratedPictures(p.get(), 5, QStringLiteral("aippt"), report);
    // Stops the test here on a wrong count, because at() below needs both entries.
    ASSERT_EQ(events.size(), 2);
    // from the last shape to the first
    EXPECT_EQ(events.at(0).fields.value("request_id").toString(), QStringLiteral("req-2"));
    EXPECT_EQ(events.at(1).fields.value("request_id").toString(), QStringLiteral("req-1"));
    EXPECT_EQ(events.at(0).name, QStringLiteral("ai_illustration"));
    EXPECT_EQ(events.at(0).fields,
              (QVariantMap{{"behavior", "recall"},
                           {"id", R"({"ai_type":"aippt","id":"pic2"})"},
                           {"strategy", "fill"},
                           {"request_id", "req-2"}}));
    // The tag has four parts, separated by asterisks. The second is JSON made of the given type
    // and the id; fill and req-2 are what the event carries as strategy and request_id.
    EXPECT_EQ(tagOf(p.get(), 5, 3), QStringLiteral(R"(generate_slide_ai*{"ai_type":"aippt","id":"pic2"}*fill*req-2)"));
    // a quote and a backslash in the id are escaped
    EXPECT_EQ(tagOf(p.get(), 5, 2),
              QStringLiteral(R"(generate_slide_ai*{"ai_type":"aippt","id":"pic\"1\\x"}*cover*req-1)"));
    // three parts: left as it is
    EXPECT_EQ(tagOf(p.get(), 5, 4), QStringLiteral("generate_slide_ai*pic3*short"));
}
