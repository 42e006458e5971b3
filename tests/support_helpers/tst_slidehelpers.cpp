/*
 * Checks the helpers that count, find and select slides, read the active view, switch to the
 * normal view, work out a slide's model type and match main windows to documents. Most tests open
 * a fixture presentation, put the host control into a known state, call one helper and then
 * compare its result or the recorded host calls. The host control is shared state, so a test that
 * looks at recorded calls clears them after its setup or looks at the end of the list. Slide
 * indexes count from 1 throughout, and bad input shows up as -1, a failure code or empty text,
 * depending on the helper.
 */
#include "docfixtures/docfixture.h"

#include "support/slides/kyexslidehelpers.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/kxapplication.h"

#include <memory>

namespace {
// Gives 0 for a null slide, so a failed lookup shows up as a wrong id instead of a crash. In
// texts.json slide 2 has id 257 and slide 3 has id 258.
uint32_t slideId(IKSlide *slide)
{
    uint32_t id = 0;
    if (slide)
        slide->getSlideId(&id);
    return id;
}
} // namespace

TEST(SlideHelpers, CountsAndIndexedAccess)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    EXPECT_EQ(slideCount(p.get()), 5);
    // The casts pick the overload for a presentation or a document. The answer -1 means that no
    // count could be had, which keeps it apart from 0 for an empty presentation.
    EXPECT_EQ(slideCount(static_cast<IKPresentation *>(nullptr)), -1);
    EXPECT_EQ(slideCount(static_cast<IKDocument *>(nullptr)), -1);
    EXPECT_EQ(slideCount(KYexHostControl::documentOf(p.get()).get()), 5);
    // The failure is set for one call, so the lookups further down work again.
    KYexHostControl::failCall(QStringLiteral("IKPresentation::getSlides"), E_FAIL, 1);
    EXPECT_EQ(slideCount(p.get()), -1);

    for (int index : {0, -1, 6}) {
        // The marker value is never dereferenced; it shows that a bad index leaves the out pointer
        // unwritten. Callers therefore have to set their pointer to null beforehand.
        IKSlide *untouched = reinterpret_cast<IKSlide *>(0x1);
        getSlideAt(p.get(), index, &untouched);
        EXPECT_EQ(untouched, reinterpret_cast<IKSlide *>(0x1)) << index;
        // The value 1 is S_FALSE, which SUCCEEDED() accepts, so callers have to compare with S_OK
        // to notice that nothing was selected.
        EXPECT_EQ(selectSlideAt(p.get(), index), 1) << index;
    }
    KComPtr<IKSlide> third;
    getSlideAt(p.get(), 3, third.put());
    EXPECT_EQ(slideId(third.get()), 258u);
    EXPECT_EQ(selectSlideAt(p.get(), 4), S_OK);
    EXPECT_EQ(currentSlideIndex(p.get()), 4);

    EXPECT_EQ(goToSlide(2, p.get()), S_OK);
    EXPECT_EQ(currentSlideIndex(p.get()), 2);
    EXPECT_EQ(goToSlide(9, p.get()), E_FAIL);
    // Takes the last two recorded names: the view is activated before it is told to move.
    EXPECT_EQ(KYexHostControl::callNames().mid(KYexHostControl::callNames().size() - 2),
              (QStringList{"IKView::activate", "IKView::goToSlide"}));
    KComPtr<IKSlide> current;
    EXPECT_TRUE(windowCurrentSlide(p.get(), current.put()));
    EXPECT_EQ(slideId(current.get()), 257u);
    EXPECT_FALSE(windowCurrentSlide(nullptr, current.put()));
    EXPECT_EQ(currentSlideIndex(nullptr), -1);
    EXPECT_EQ(activePresentationObject() != nullptr, true);
    EXPECT_EQ(activeWindowIdText(), QStringLiteral("1001"));
}

// These helpers take no presentation and work on whatever window is active, so the test steers
// them through the host control.
TEST(SlideHelpers, ActiveViewAccess)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    KYexHostControl::setCurrentSlide(p.get(), 2);
    KComPtr<IKSlide> slide;
    EXPECT_EQ(currentViewSlide(slide.put()), S_OK);
    EXPECT_EQ(slideId(slide.get()), 257u);
    int count = 0;
    EXPECT_EQ(viewSlideShapeCount(&count), S_OK);
    EXPECT_EQ(count, 5);
    KComPtr<IUnknown> active;
    // With no shape selected the active object is the slide; once a shape is selected it is that
    // shape.
    EXPECT_EQ(viewActiveObject(active.put()), S_OK);
    EXPECT_TRUE(active.query<IKSlide>());
    KYexHostControl::setSelectedShape(p.get(), 4);
    EXPECT_EQ(viewActiveObject(active.put()), S_OK);
    EXPECT_TRUE(active.query<IKShape>());

    KYexHostControl::setCurrentSlide(p.get(), 0); // the range gives no current index
    KComPtr<IKSlide> none;
    EXPECT_EQ(currentViewSlide(none.put()), E_FAIL);
    // After closing there is no active window left, and the helpers have to report that although p
    // still holds the presentation object.
    KYexHostControl::closePresentation(p.get());
    KComPtr<IKSlideRange> range;
    EXPECT_EQ(viewSlideRange(range.put()), E_FAIL);
    EXPECT_EQ(viewSlideShapeCount(&count), E_FAIL);
    EXPECT_TRUE(activeWindowIdText().isEmpty());
}

TEST(SlideHelpers, SwitchToNormalView)
{
    // calls is the complete list of host calls in order, so an extra call fails the case just like
    // a missing one. An empty fail means that no call is made to fail.
    struct Case
    {
        const char *what;
        int viewType;
        int current;
        bool slideShowRunning;
        const char *fail;
        QStringList calls;
        int viewAfter;
    } cases[] = {
        {"already normal", 9, 2, false, "", {}, 9},
        {"sorter: no slide move", 3, 2, false, "", {"IKDocumentWindow::setViewType"}, 9},
        {"notes page: prepare, move", 7, 2, false, "",
         {"IKViewState::prepare", "IKView::activate", "IKView::goToSlide", "IKDocumentWindow::setViewType"}, 9},
        {"index 0: no move", 7, 0, false, "", {"IKViewState::prepare", "IKDocumentWindow::setViewType"}, 9},
        {"show running: stop", 50, 2, true, "", {}, 50},
        {"no show window: stop", 50, 2, false, "", {}, 50},
        {"show view without state: go on", 50, 2, true, "IKSlideShowView::getState",
         {"IKView::activate", "IKView::goToSlide", "IKDocumentWindow::setViewType"}, 9},
        {"special mode: leave", 57, 2, false, "",
         {"IKSpecialModeHandler::leaveMode", "IKView::activate", "IKView::goToSlide",
          "IKDocumentWindow::setViewType"},
         9},
    };
    for (const Case &c : cases) {
        KComPtr<IKPresentation> p = openDocFixture("texts.json");
        KYexHostControl::setViewType(p.get(), c.viewType);
        KYexHostControl::setCurrentSlide(p.get(), c.current);
        KYexHostControl::setSlideShowRunning(p.get(), c.slideShowRunning);
        if (*c.fail)
            KYexHostControl::failCall(QString::fromLatin1(c.fail));
        KYexHostControl::clearCalls();
        // The function returns nothing, so its decisions are read from the calls and the final
        // view type. A slide move comes before the view type is set, and index 0 skips the move.
        // In the show view it stops both when a show is running and when there is no show window,
        // but goes on when the state can't be read.
        switchToNormalView(p.get());
        EXPECT_EQ(KYexHostControl::callNames(), c.calls) << c.what;
        EXPECT_EQ(KYexHostControl::viewType(p.get()), c.viewAfter) << c.what;
    }
    // Passes if it returns without crashing.
    switchToNormalView(nullptr);
}

TEST(SlideHelpers, NextContentSlide)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    // The search begins after the given index, so 0 includes slide 1. From slide 4 the answer is
    // -1, which means that slide 5 has no content either.
    EXPECT_EQ(nextContentSlideIndex(p.get(), 0), 1);
    EXPECT_EQ(nextContentSlideIndex(p.get(), 2), 4); // slide 3 has only an empty text frame
    EXPECT_EQ(nextContentSlideIndex(p.get(), 4), -1);
    EXPECT_EQ(nextContentSlideIndex(p.get(), 5), -1);
    EXPECT_EQ(nextContentSlideIndex(nullptr, 0), -1);
}

TEST(SlideHelpers, SlideModelTypes)
{
    KComPtr<IKPresentation> p = openDocJson(R"({
      "masters": [{"name": "m", "layouts": [{"name": "t", "type": 2}, {"name": "s", "type": 33},
                                            {"name": "o", "type": 11}, {"name": "c", "type": 35}]}],
      "slides": [
        {"layout": "t", "model_type": "cover"},
        {"layout": "o", "model_type": "stripeEnum", "tags": {"MRA_WM_SLIDE_TYPE": "sectionTitle"}},
        {"layout": "s", "model_type": "invalid model type"},
        {"layout": "o"},
        {"layout": "c", "type_record": ["", "", "text"]},
        {"layout": "o", "type_record": ["", "", "endPage"]},
        {"layout": "missing"}
      ]})");
    // Slide 1 takes the service's answer. Slide 2 has an unusable answer and falls back to its
    // tag, slide 3 to its layout of type 33. Slides 5 and 6 match the third entry of their type
    // record. Slides 4 and 7 offer nothing usable and give empty text.
    const QStringList expected = {"cover", "sectionTitle", "sectionTitle", "", "text", "endPage", ""};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(slideModelType(p.get(), i + 1), expected.at(i)) << i + 1;
    // the service's answer wins over the tag and the layout
    KComPtr<IKSlide> second;
    getSlideAt(p.get(), 2, second.put());
    uint32_t id = 0;
    second->getSlideId(&id);
    KYexHostControl::setSlideModelType(p.get(), id, QStringLiteral("contents"));
    EXPECT_EQ(slideModelType(p.get(), 2), QStringLiteral("contents"));
    EXPECT_TRUE(slideModelType(p.get(), 8).isEmpty());
    EXPECT_TRUE(slideModelType(nullptr, 1).isEmpty());
    // the tag is read before the layout is asked for
    KYexHostControl::setSlideModelType(p.get(), id, QString());
    // The service's answer has just been cleared, so the result has to come from the tag even
    // though asking for the layout fails.
    KYexHostControl::failCall(QStringLiteral("IKSlideBase::getSlideLayout"));
    EXPECT_EQ(slideModelType(p.get(), 2), QStringLiteral("sectionTitle"));
}

TEST(SlideHelpers, MainWindowsAndTheirDocuments)
{
    KComPtr<IKPresentation> p = openDocFixture("texts.json");
    KComPtr<IKDocument> doc = KYexHostControl::documentOf(p.get());
    KComPtr<IKPresentation> other = KYexHostControl::openPresentation(QJsonObject{});
    KComPtr<IKDocument> otherDoc = KYexHostControl::documentOf(other.get());
    EXPECT_EQ(currentWindowViewType(), 0); // no main window

    auto first = std::make_unique<KxMainWindow>();
    auto second = std::make_unique<KxMainWindow>();
    // The same document is shown in both main windows, so the search below has two candidates. The
    // second window also gets another document afterwards.
    KxSubWindow *shown = first->getMdiArea()->addDocument(doc.get());
    KxSubWindow *again = second->getMdiArea()->addDocument(doc.get());
    second->getMdiArea()->addDocument(otherDoc.get());
    KxApplication::instance()->setCurrentMainWindow(first.get());
    KYexHostControl::setViewType(p.get(), 7);
    EXPECT_EQ(currentWindowViewType(), 7);

    const quint64 identity = documentWindowOf(first.get());
    // The identity is the address of the document object as a number; it is good for comparing and
    // holds no reference.
    EXPECT_EQ(identity, quint64(reinterpret_cast<quintptr>(doc.get())));
    EXPECT_EQ(documentWindowOf(nullptr), 0u);
    // The second window contains two documents, and the one added last is reported.
    EXPECT_EQ(documentWindowOf(second.get()), quint64(reinterpret_cast<quintptr>(otherDoc.get())));

    KxSubWindow *found = findSubWindowForDocument(identity, nullptr);
    // Either sub-window is a right answer, as the search order is not fixed here. Passing the
    // found one as second argument leaves it out, so the next call has to give the other.
    EXPECT_TRUE(found == shown || found == again);
    KxSubWindow *besides = findSubWindowForDocument(identity, found);
    EXPECT_TRUE(besides && besides != found);
    EXPECT_EQ(findSubWindowForDocument(12345, nullptr), nullptr);
    // The main windows are destroyed at the end of this scope, so the application must stop
    // pointing at the first one before that.
    KxApplication::instance()->setCurrentMainWindow(nullptr);
}
