// Theme colour variants, blank presentations, and copying slides in from
// slide files, slide-file bytes and other presentations.
#include "docfixtures/docfixture.h"

#include "support/slides/kyexslidecopy.h"
#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"
#include "support/slides/kyexthemevariants.h"

#include "kyextestutil.h"

#include "yexcore/abstractshape.h"
#include "yexcore/kyexslidefile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// The target has a dark colour map and a background of fill reference 1001 with colour 14, which
// is the pair that reads as Dark2. Copies into this master are therefore expected to end up as
// Dark2 as well.
const char *kTarget = R"({"masters":[{"name":"T","color_map":"dark","background":{"style":{"fill_ref":1001,"color":14}},
  "layouts":[{"name":"标题和内容","type":2}]}],
  "slides":[{"id":256,"layout":"标题和内容","shapes":[{"id":2,"placeholder":1,"text":"Existing"}]}]})";

// The layout name "Gen" does not occur in kTarget, so copying by name has to add it or bring its
// design along. Only the first slide has a tagged picture, so inserting both slides gives one
// telemetry event, and its id "7" is the second field of the tag between the asterisks.
const char *kSource = R"({"masters":[{"name":"S","layouts":[{"name":"Gen","type":2,"color_map":"light"}]}],
  "slides":[{"id":256,"layout":"Gen","shapes":[{"id":2,"placeholder":1,"text":"Generated"},
    {"id":3,"kind":13,"picture":"a.png","tags":{"GL_PIC_SOURCE_TYPE":"generate_slide_ai*7*st*req"}}]},
   {"id":257,"layout":"Gen","shapes":[{"id":2,"placeholder":1,"text":"Second"}]}]})";

// The slide-file bytes of a fixture (opened, saved and closed again).
QByteArray slideFileOf(const char *json)
{
    // The presentation active on entry is kept, because a temporary one is opened and closed below
    // and the caller's target has to be the active one again afterwards.
    KComPtr<IKPresentation> active = KYexHostControl::activePresentation();
    QString error;
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonDocument::fromJson(json).object(), &error);
    EXPECT_TRUE(p) << error.toStdString();
    KYexSlideFile file;
    file.setPresentation(KYexHostControl::presentationJson(p.get()));
    QMap<QString, QByteArray> media;
    // The key has to equal the "picture" name in the fixture JSON. The content is just three
    // letters, so nothing here depends on a decodable image.
    media.insert(QStringLiteral("a.png"), QByteArray("png"));
    file.setMedia(media);
    QByteArray bytes;
    EXPECT_TRUE(file.writeBytes(&bytes, &error)) << error.toStdString();
    KYexHostControl::closePresentation(p.get());
    // If nothing was active on entry there is nothing to restore, and this step is skipped.
    if (active)
        KYexHostControl::setActivePresentation(active.get());
    return bytes;
}

// Indexes count from 1. getSlideAt leaves its out pointer alone for an index outside the
// presentation, so the result is then a null pointer, which slideText and layoutName check for.
KComPtr<IKSlide> slideAt(IKPresentation *p, int index)
{
    KComPtr<IKSlide> slide;
    getSlideAt(p, index, slide.put());
    return slide;
}

// Gives the text of the first shape on the slide, which is the title placeholder in kTarget and
// kSource. A missing slide or shape gives an empty string instead of a test failure, so the
// comparison in the calling test reports it.
QString slideText(IKPresentation *p, int index)
{
    KComPtr<IKSlide> slide = slideAt(p, index);
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    if (!slide || FAILED(slide->getShapes(shapes.put())) || FAILED(shapes->getItem(VARIANT::fromI4(1), shape.put())))
        return QString();
    drawing::AbstractShape *d = drawingShapeOf(shape.get());
    return d ? d->text() : QString();
}

// Returns the layout name and, if asked, the name of the design the slide belongs to. When the
// design can't be read, *design keeps its former text, which matters to tests that reuse one
// variable for several checks.
QString layoutName(IKPresentation *p, int index, QString *design = nullptr)
{
    KComPtr<IKCustomLayout> layout;
    KComPtr<IKDesign> d;
    QString name;
    KComPtr<IKSlide> slide = slideAt(p, index);
    if (slide && SUCCEEDED(slide->getCustomLayout(layout.put())) && layout)
        layout->getName(&name);
    if (design && slide && SUCCEEDED(slide->getDesign(d.put())) && d)
        d->getName(design);
    return name;
}

// Needs a valid presentation. Tests use the count to tell a copy that joined the target's design
// (count unchanged) from one that brought its own (count one higher).
int designCount(IKPresentation *p)
{
    KComPtr<IKDesigns> designs;
    int n = 0;
    p->getDesigns(designs.put());
    designs->getCount(&n);
    return n;
}

// Looks at the first design only. EXPECT records a failure but lets the function go on, so the
// pointer handed back may be null after a reported error.
KComPtr<IKThemeObject> masterTheme(IKPresentation *p)
{
    KComPtr<IKDesigns> designs;
    KComPtr<IKDesign> design;
    KComPtr<IKThemeObject> theme;
    p->getDesigns(designs.put());
    designs->getItem(VARIANT::fromI4(1), design.put());
    EXPECT_EQ(masterThemeObject(design.get(), theme.put()), S_OK);
    return theme;
}

// Layouts are numbered from 1 within the first design. An index past the last layout gives null,
// and a test below uses that to show that no third layout was added.
KComPtr<IKCustomLayout> masterLayout(IKPresentation *p, int index)
{
    KComPtr<IKDesigns> designs;
    KComPtr<IKDesign> design;
    KComPtr<IKCustomLayouts> layouts;
    KComPtr<IKCustomLayout> layout;
    p->getDesigns(designs.put());
    designs->getItem(VARIANT::fromI4(1), design.put());
    design->getCustomLayouts(layouts.put());
    layouts->getItem(VARIANT::fromI4(index), layout.put());
    return layout;
}

// A layout does not give its theme object directly: it is first asked for the drawing source
// interface, and that source is then queried for the theme.
KComPtr<IKThemeObject> layoutTheme(IKCustomLayout *layout)
{
    KComPtr<IKDrawingObjectSource> source;
    KComPtr<IKThemeObject> theme;
    layout->QueryInterface(mra_iidof<IKDrawingObjectSource>(), (void **)source.put());
    source->queryObject(mra_iidof<IKThemeObject>(), (void **)theme.put());
    return theme;
}

// Collects telemetry in the order it is sent, as one string per event, so that a test can compare
// names and number of events at once.
struct Events
{
    QStringList names;
    // The returned function holds a pointer to this object, so the Events object has to outlive
    // every call that was given the reporter.
    KTelemetryReporter reporter()
    {
        return [this](const QString &name, const QVariantMap &fields) {
            // Of the fields only "id" is kept. Its value is itself JSON text, so an entry looks
            // like: ai_illustration {"ai_type":"t","id":"7"}.
            names.append(name + QLatin1Char(' ') + fields.value("id").toString());
        };
    }
};
} // namespace

// Reads the variant back from masters built out of a colour map and a background. A variant is
// recognised from both together; neither alone is enough.
TEST(ThemeVariants, VariantOfAMaster)
{
    // map and background are raw JSON pieces pasted into the template below, which is why a named
    // map carries its own quotes while a spelled-out map is an object.
    struct Case
    {
        const char *map;
        const char *background;
        HRESULT hr;
        const char *variant;
    };
    // The map picks Light or Dark and the colour picks the number: 12 gives 1 and 14 gives 2, so
    // dark with 14 is Dark2. The last three cases have no variant: a direct fill without a style,
    // fill reference 1002 instead of 1001, and a map given entry by entry.
    const Case cases[] = {
        {"\"light\"", R"({"style":{"fill_ref":1001,"color":14}})", S_OK, "Light2"},
        {"\"dark\"", R"({"style":{"fill_ref":1001,"color":14}})", S_OK, "Dark2"},
        {"\"dark\"", R"({"style":{"fill_ref":1001,"color":12}})", S_OK, "Dark1"},
        {"\"light\"", R"({"fill":"#FFFFFF"})", E_FAIL, ""},
        {"\"light\"", R"({"style":{"fill_ref":1002,"color":12}})", E_FAIL, ""},
        {R"({"12":1,"13":0})", R"({"style":{"fill_ref":1001,"color":12}})", E_FAIL, ""},
    };
    for (const Case &c : cases) {
        const QByteArray json = QStringLiteral("{\"masters\":[{\"name\":\"M\",\"color_map\":%1,\"background\":%2,"
                                               "\"layouts\":[]}]}")
                                    .arg(QLatin1String(c.map), QLatin1String(c.background))
                                    .toUtf8();
        KComPtr<IKPresentation> p = openDocJson(json.constData());
        QString name;
        EXPECT_EQ(themeVariantOf(masterTheme(p.get()).get(), name), c.hr) << c.map << c.background;
        // name is new in each round, so the empty expected value shows that a failing call leaves
        // it empty.
        EXPECT_EQ(name, QString::fromLatin1(c.variant)) << c.map << c.background;
    }
    QString name;
    EXPECT_EQ(themeVariantOf(nullptr, name), E_FAIL);
    EXPECT_EQ(themeVariantNames(), (QStringList{"Light1", "Light2", "Dark1", "Dark2"}));
    // Index 1 belongs to the second name in the list above, Light2, and so has colour 14.
    EXPECT_EQ(themeFillStyles().at(1).fillReference().schemeColor(), 14);
}

// Starts from a dark layout with a direct red fill and effects. Dark1 needs no new mapping but has
// to replace the background; Light2 afterwards has to change the mapping too.
TEST(ThemeVariants, ApplyToALayout)
{
    KComPtr<IKPresentation> p = openDocJson(
        R"({"masters":[{"name":"M","layouts":[{"name":"L","type":2,"color_map":"dark",
            "background":{"fill":"#FF0000","effects":true}}]}]})");
    KComPtr<IKCustomLayout> layout = masterLayout(p.get(), 1);
    KComPtr<IKThemeObject> theme = layoutTheme(layout.get());
    // The mapping is compared by address before and after, which shows that the same object is
    // still in place and not an equal copy.
    drawing::SchemeColorMapping *before = nullptr;
    ASSERT_EQ(theme->getColorMapping(&before), S_OK);
    KYexHostControl::clearCalls();
    ASSERT_EQ(applyThemeVariantToLayout(layout.get(), QStringLiteral("Dark1")), S_OK);
    EXPECT_FALSE(KYexHostControl::callNames().contains(QStringLiteral("IKThemeObject::setColorMapping")));
    drawing::SchemeColorMapping *after = nullptr;
    theme->getColorMapping(&after);
    EXPECT_EQ(after, before);
    drawing::BackgroundShape *background = nullptr;
    ASSERT_EQ(theme->getBackgroundShape(false, &background), S_OK);
    ASSERT_TRUE(background->style());
    EXPECT_TRUE(background->style()->fillReference().isEqual(drawing::StyleMatrixReference(1001, 12)));
    // The direct fill and the effects have to go along with setting the style, since a background
    // with a direct fill is not recognised as a variant.
    EXPECT_FALSE(background->hasFill());
    EXPECT_FALSE(background->hasEffects());
    QString name;
    EXPECT_EQ(themeVariantOf(theme.get(), name), S_OK);
    EXPECT_EQ(name, QStringLiteral("Dark1"));

    // A light variant replaces the mapping; empty and unknown names change nothing.
    ASSERT_EQ(applyThemeVariant(theme.get(), QStringLiteral("Light2")), S_OK);
    theme->getColorMapping(&after);
    EXPECT_EQ(after->mapColor(12), 1);
    KYexHostControl::clearCalls();
    EXPECT_EQ(applyThemeVariant(theme.get(), QString()), E_FAIL);
    EXPECT_EQ(applyThemeVariant(theme.get(), QStringLiteral("Sepia")), E_FAIL);
    // Names are checked before the theme is touched: the recorded call list stays empty for both
    // rejected names.
    EXPECT_TRUE(KYexHostControl::calls().isEmpty());
    EXPECT_EQ(applyThemeVariantToLayout(nullptr, QStringLiteral("Dark1")), E_FAIL);
}

// Removal is all or nothing. It empties a presentation whose slides are all blank and otherwise
// leaves each slide in place, blank ones included, and it returns S_OK in both cases.
TEST(BlankSlides, BlankRuleAndRemoval)
{
    struct Case
    {
        const char *slides;
        bool blank;
    };
    // Text made of line breaks alone counts as blank, as do empty placeholders, a slide without
    // shapes and a presentation without slides. A picture, real text, a main or interactive
    // timeline entry, or a first item makes it not blank. The fifth case has one blank slide and
    // one with a picture, so both stay.
    const Case cases[] = {
        {R"([{"shapes":[{"placeholder":1,"text":""},{"placeholder":4}]}])", true},
        {R"([{"shapes":[{"placeholder":1,"text":"\r\n\n\r"}]}])", true},
        {R"([{"shapes":[]}])", true},
        {"[]", true},
        {R"([{"shapes":[{"placeholder":1}]},{"shapes":[{"kind":13,"picture":"a.png"}]}])", false},
        {R"([{"shapes":[{"placeholder":1}]},{"shapes":[{"placeholder":1,"text":"Hi"}]}])", false},
        {R"([{"timeline":{"main":1,"interactive":0},"shapes":[]}])", false},
        {R"([{"timeline":{"main":0,"interactive":2},"shapes":[]}])", false},
        {R"([{"first_items":1,"shapes":[]}])", false},
    };
    for (const Case &c : cases) {
        const QByteArray json = QStringLiteral("{\"slides\":%1}").arg(QLatin1String(c.slides)).toUtf8();
        KComPtr<IKPresentation> p = openDocJson(json.constData());
        const int before = slideCount(p.get());
        EXPECT_EQ(isPresentationBlank(p.get()), c.blank) << c.slides;
        EXPECT_EQ(removeBlankSlides(p.get()), S_OK) << c.slides;
        EXPECT_EQ(slideCount(p.get()), c.blank ? 0 : before) << c.slides;
    }
    // Here the first items belong to the presentation and not to the slide, so the slide is blank
    // on its own while the presentation is not.
    KComPtr<IKPresentation> marked = openDocJson(R"({"first_items":2,"slides":[{"shapes":[]}]})");
    EXPECT_TRUE(isBlankSlide(slideAt(marked.get(), 1).get()));
    EXPECT_FALSE(isPresentationBlank(marked.get()));
    EXPECT_FALSE(isPresentationBlank(nullptr));
    EXPECT_EQ(removeBlankSlides(nullptr), E_FAIL);
    // If the first item list can't be read, the same slide that was blank above is reported as not
    // blank.
    KYexHostControl::failCall(QStringLiteral("IKContentLists::getFirstItemList"));
    EXPECT_FALSE(isBlankSlide(slideAt(marked.get(), 1).get()));
}

TEST(SlideCopy, FromAnotherPresentation)
{
    KComPtr<IKPresentation> target = openDocJson(kTarget);
    QString error;
    KComPtr<IKPresentation> source =
        KYexHostControl::openPresentation(QJsonDocument::fromJson(kSource).object(), &error);
    ASSERT_TRUE(source);
    // The source has slides 1 and 2, so 3 and 0 are refused. The last number is the slide to
    // insert after; the target has one slide, so 2 is refused and 0 means the front.
    EXPECT_EQ(insertSlidesFromPresentation(source.get(), 3, target.get(), 0), E_FAIL);
    EXPECT_EQ(insertSlidesFromPresentation(source.get(), 0, target.get(), 0), E_FAIL);
    EXPECT_EQ(insertSlidesFromPresentation(source.get(), 1, target.get(), 2), E_FAIL);
    EXPECT_EQ(slideCount(target.get()), 1);
    ASSERT_EQ(insertSlidesFromPresentation(source.get(), 2, target.get(), 0), S_OK);
    EXPECT_EQ(slideCount(target.get()), 2);
    EXPECT_EQ(slideText(target.get(), 1), QStringLiteral("Second"));
    QString design;
    // A plain insert keeps the look of the source: layout "Gen" and design "S" come along, and the
    // target goes from one design to two.
    EXPECT_EQ(layoutName(target.get(), 1, &design), QStringLiteral("Gen"));
    EXPECT_EQ(design, QStringLiteral("S"));
    EXPECT_EQ(designCount(target.get()), 2);
}

TEST(SlideCopy, FromFilesAndBytes)
{
    KComPtr<IKPresentation> target = openDocJson(kTarget);
    const QByteArray bytes = slideFileOf(kSource);
    const QString path = kyextest::tempFolder() + QStringLiteral("/slides.pptx");
    Events events;
    // The setup calls are dropped from the list, so the empty list below speaks for the missing
    // file alone: it is refused before the host is asked for anything.
    KYexHostControl::clearCalls();
    EXPECT_EQ(insertSlidesFromFile(target.get(), path, 0, 0, target.get(), QStringLiteral("t"), events.reporter()),
              E_FAIL);
    EXPECT_TRUE(KYexHostControl::calls().isEmpty());
    {
        // The inner block closes the file, so all bytes are written out before the insert reads
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_EQ(insertSlidesFromFile(target.get(), path, 1, 0, target.get(), QStringLiteral("t"), events.reporter()),
              S_OK);
    // A successful insert also deletes the file at the path. A caller that needs the slides again
    // has to keep the bytes, as this test does.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(slideCount(target.get()), 3);
    // Inserting after slide 1 turns one slide into three, with the first source slide at position
    // 2.
    EXPECT_EQ(slideText(target.get(), 2), QStringLiteral("Generated"));
    EXPECT_EQ(events.names, (QStringList{"ai_illustration {\"ai_type\":\"t\",\"id\":\"7\"}"}));
    EXPECT_TRUE(KYexHostControl::callNames().contains(QStringLiteral("IKViewState::refreshSlidePane")));

    ASSERT_EQ(insertSlidesFromBytes(target.get(), bytes, 0, 1, target.get(), QStringLiteral("u"), events.reporter()),
              S_OK);
    EXPECT_EQ(slideCount(target.get()), 5);
    EXPECT_EQ(events.names.size(), 2);
    EXPECT_EQ(insertSlidesFromMemory(target.get(), QByteArray("not a slide file"), 0, 0), E_FAIL);
    // Memory and stream failures are failures, and nothing is inserted.
    for (const char *call : {"_XGblAlloc", "_XCreateStreamOnHGBL"}) {
        // Each call fails once, so the second round is not disturbed by the first. The check
        // accepts any failure code and does not insist on E_OUTOFMEMORY.
        KYexHostControl::failCall(QString::fromLatin1(call), E_OUTOFMEMORY, 1);
        EXPECT_TRUE(FAILED(insertSlidesFromBytes(target.get(), bytes, 0, 0, target.get(), QString(), events.reporter())))
            << call;
    }
    EXPECT_EQ(insertSlidesFromMemory(nullptr, bytes, 0, 0), E_FAIL);
    EXPECT_EQ(slideCount(target.get()), 5);
    EXPECT_EQ(events.names.size(), 2);
}

TEST(SlideCopy, PptxDataMatchedToTheTargetDesign)
{
    KComPtr<IKPresentation> target = openDocJson(kTarget);
    const QByteArray bytes = slideFileOf(kSource);
    // Borrowed pointer without a reference of its own; target holds the presentation until the end
    // of the test.
    IUnknown *document = target.get();
    Events events;

    // Position 2 lies beyond the single target slide. This call, the one with unreadable bytes and
    // the one without a document all have to leave the slide count at 1.
    EXPECT_EQ(copySlidesFromPptxData(document, bytes, 2, target.get(), 1, QString(), QStringLiteral("t"),
                                     events.reporter()),
              E_FAIL);
    EXPECT_EQ(copySlidesFromPptxData(document, QByteArray("junk"), 0, target.get(), 1, QString(), QString(),
                                     events.reporter()),
              E_FAIL);
    EXPECT_EQ(copySlidesFromPptxData(nullptr, bytes, 0, target.get(), 1, QString(), QString(), events.reporter()),
              E_FAIL);
    EXPECT_EQ(slideCount(target.get()), 1);

    // The layout is not there: the source layout is added with the target's variant.
    ASSERT_EQ(copySlidesFromPptxData(document, bytes, 1, target.get(), 1, QString(), QStringLiteral("t"),
                                     events.reporter()),
              S_OK);
    EXPECT_EQ(slideCount(target.get()), 3);
    QString design;
    EXPECT_EQ(layoutName(target.get(), 2, &design), QStringLiteral("Gen"));
    EXPECT_EQ(design, QStringLiteral("T"));
    // Unlike the plain insert, matching to reference slide 1 moves the copies into design "T", so
    // no second design appears.
    EXPECT_EQ(designCount(target.get()), 1);
    KComPtr<IKCustomLayout> added = masterLayout(target.get(), 2);
    ASSERT_TRUE(added);
    QString variant;
    EXPECT_EQ(themeVariantOf(layoutTheme(added.get()).get(), variant), S_OK);
    // "Gen" has a light map in the source but reads as Dark2 here, because the added layout takes
    // over the variant of the target master.
    EXPECT_EQ(variant, QStringLiteral("Dark2"));
    EXPECT_EQ(events.names.size(), 1);
    // The call list is not cleared in this test, so the number covers the refused calls as well as
    // the successful one. It changes if an early return is moved to the other side of opening the
    // data.
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("OpenFreePresentationFileHelper::ClosePresentation")), 2);

    // The layout is there by name: no layout is added, no tagging, the frame is updated.
    ASSERT_EQ(copySlidesFromPptxData(document, bytes, 0, target.get(), 1, QStringLiteral("标题和内容"),
                                     QStringLiteral("t"), events.reporter()),
              S_OK);
    // Position 0 puts both copies in front, so slide 1 is now a copied one and the count goes from
    // 3 to 5.
    EXPECT_EQ(slideCount(target.get()), 5);
    EXPECT_EQ(layoutName(target.get(), 1, &design), QStringLiteral("标题和内容"));
    EXPECT_EQ(design, QStringLiteral("T"));
    EXPECT_EQ(masterLayout(target.get(), 3), nullptr);
    // The source picture still has its tag and a type is passed, yet the event count stays at 1 on
    // this path.
    EXPECT_EQ(events.names.size(), 1);
    EXPECT_EQ(KYexHostControl::callCount(QStringLiteral("IKWindowFrame::update")), 1);

    // Without a reference slide the source design is kept.
    ASSERT_EQ(copySlidesFromPptxData(document, bytes, 5, target.get(), 0, QString(), QStringLiteral("t"),
                                     events.reporter()),
              S_OK);
    // The copies go after slide 5, so slide 6 is the first of them. Reference slide 0 stands for
    // none.
    EXPECT_EQ(layoutName(target.get(), 6, &design), QStringLiteral("Gen"));
    EXPECT_EQ(design, QStringLiteral("S"));
    EXPECT_EQ(designCount(target.get()), 2);
}

// The target master has neither a colour map nor a background in its JSON, so it has no variant to
// hand on. The source design is then kept even though the requested layout name exists in the
// target.
TEST(SlideCopy, MasterWithoutVariantKeepsTheSourceDesign)
{
    KComPtr<IKPresentation> target = openDocJson(
        R"({"masters":[{"name":"T","layouts":[{"name":"标题和内容","type":2}]}],"slides":[{"shapes":[]}]})");
    const QByteArray bytes = slideFileOf(kSource);
    Events events;
    ASSERT_EQ(copySlidesFromPptxData(target.get(), bytes, 1, target.get(), 1, QStringLiteral("标题和内容"),
                                     QString(), events.reporter()),
              S_OK);
    QString design;
    EXPECT_EQ(layoutName(target.get(), 2, &design), QStringLiteral("Gen"));
    EXPECT_EQ(design, QStringLiteral("S"));
}
