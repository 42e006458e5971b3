// The presentation file of one slide: page sizes, the copy into a scratch
// presentation, the layouts it keeps and the save into memory.
#include "templateservicetestkit.h"

#include "intentions/templates/upload/kslidepresentationfile.h"
#include "intentions/templates/upload/kxuploadpptfile.h"

#include "vrx/kclientinfo.h"
#include "vrx/khostconfigcontrol.h"
#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexpresentationcopyapi.h"
#include "yexcore/kyexpresentationcopycontrol.h"
#include "yexcore/kyexslidefile.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace aislidebeautify;

namespace {
QJsonObject layout(const QString &name, int type)
{
    return QJsonObject{{"name", name}, {"type", type}};
}

// The text doubles as a marker: after a copy, the tests search the slide's JSON for it to see
// which slide arrived.
QJsonObject textSlide(const QString &layoutName, const QString &text)
{
    return QJsonObject{{"layout", layoutName},
                       {"shapes", QJsonArray{QJsonObject{{"kind", 17}, {"left", 10}, {"top", 10}, {"width", 300},
                                                         {"height", 40}, {"text", text}}}}};
}

// Width and height are in points. Without slides the deck serves the tests that look at page sizes
// alone.
QJsonObject sizedDeck(double width, double height, const QJsonArray &slides = {})
{
    return QJsonObject{{"slide_size", QJsonObject{{"width", width}, {"height", height}}}, {"slides", slides}};
}

// Reads the size from the host's JSON and not through the page setup calls, so a failure injected
// into those calls does not disturb the check. An absent size reads as 0 by 0.
QSizeF pageSize(IKPresentation *p)
{
    const QJsonObject size = KYexHostControl::presentationJson(p).value("slide_size").toObject();
    return QSizeF(size.value("width").toDouble(), size.value("height").toDouble());
}

class SlidePresentationFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layouts to keep are looked up by name in the host's language, so the language is
        // fixed to match the English names below.
        vrx::clientinfo::setLanguage(QStringLiteral("en_US"));
        // "Blank " with a trailing space and "blank" in lower case share type 12 with "Blank".
        // They are near misses that show whether a layout is matched by its exact name or by its
        // type.
        const QJsonArray layouts{layout("Title Slide", 1), layout("Title and Content", 2), layout("Blank", 12),
                                 layout("Blank ", 12),     layout("blank", 12),            layout("Title Only", 11),
                                 layout("Content Only", 16), layout("Custom", 32)};
        // The deck measures 720 by 405, unlike the 960 by 540 of a new presentation, so a page
        // size that was not copied shows up. Its two slides use different layouts and texts.
        QJsonObject deck = sizedDeck(720, 405, QJsonArray{textSlide("Custom", "one"),
                                                          textSlide("Title and Content", "two")});
        deck.insert("masters", QJsonArray{QJsonObject{{"name", "Deck Theme"}, {"layouts", layouts}}});
        source = KYexHostControl::openPresentation(deck);
        ASSERT_TRUE(source);
        // Building the deck may itself have used host calls; the call counts in the tests must
        // start after it.
        KYexHostControl::clearCalls();
    }

    // Holds the result of one copy. The smart pointers release the scratch presentation and its
    // slide when the struct goes out of scope, and both stay empty if nothing was handed out.
    struct Copy
    {
        bool ok = false;
        KComPtr<IKPresentation> scratch;
        KComPtr<IKSlide> copied;
    };
    // Copies from the fixture's deck unless another presentation is given.
    Copy copy(int index, IKPresentation *from = nullptr)
    {
        Copy c;
        c.ok = copySlideToNewPresentation(from ? from : source.get(), index, c.scratch.put(), c.copied.put());
        return c;
    }
    // Lists the layouts of the first master in their stored order, so a comparison checks the
    // order as well as the names.
    static QStringList layoutNames(IKPresentation *p)
    {
        QStringList names;
        const QJsonArray masters = KYexHostControl::presentationJson(p).value("masters").toArray();
        for (const QJsonValue &l : masters.first().toObject().value("layouts").toArray())
            names << l.toObject().value("name").toString();
        return names;
    }

    KComPtr<IKPresentation> source;
};
} // namespace

TEST(SlidePageSize, NearlyEqual)
{
    struct Row
    {
        float a, b;
        bool equal;
    };
    // The tolerance is relative. At 720 a difference of 0.005 is about 7e-6 of the value and
    // counts as equal, while 0.01 is about 1.4e-5 and does not. Next to 0 there is nothing to be
    // relative to, so even 1e-6 differs. The row with -3 makes sure that negative values compare
    // by magnitude.
    const QList<Row> rows{{0, 0, true},        {720, 720.005f, true}, {720, 720.01f, false},
                          {1e-6f, 0, false},   {-3, -3, true},        {540, 405, false}};
    for (const Row &row : rows)
        EXPECT_EQ(nearlyEqual(row.a, row.b), row.equal) << row.a << " " << row.b;
}

TEST_F(SlidePresentationFile, CopyPageSize)
{
    // toSecond gives the direction: 1 copies the first presentation's size to the second, and 0
    // copies the second's to the first.
    struct Row
    {
        QSizeF first, second;
        int toSecond;
        QSizeF firstAfter, secondAfter;
    };
    // In the last row the widths differ by 0.001, about 1.4e-6 of 720, which counts as equal.
    // Nothing is written, and the second presentation keeps its 720.001.
    const QList<Row> rows{{{720, 405}, {960, 540}, 1, {720, 405}, {720, 405}},
                          {{720, 405}, {960, 540}, 0, {960, 540}, {960, 540}},
                          {{720, 405}, {720.001, 405}, 1, {720, 405}, {720.001, 405}}};
    for (const Row &row : rows) {
        KComPtr<IKPresentation> a = KYexHostControl::openPresentation(sizedDeck(row.first.width(), row.first.height()));
        KComPtr<IKPresentation> b =
            KYexHostControl::openPresentation(sizedDeck(row.second.width(), row.second.height()));
        KYexHostControl::clearCalls();
        EXPECT_EQ(copyPageSize(a.get(), b.get(), row.toSecond, 0), S_OK);
        EXPECT_EQ(pageSize(a.get()), row.firstAfter);
        EXPECT_EQ(pageSize(b.get()), row.secondAfter);
        // The expected number of size changes follows from the row: one if either size is to
        // change, otherwise none. This catches a needless write that the sizes alone would not
        // reveal.
        const bool changed = row.first != row.firstAfter || row.second != row.secondAfter;
        EXPECT_EQ(KYexHostControl::callCount("IKPageSetupSize::setSizeMode"), changed ? 1 : 0);
    }
    // A missing presentation gives E_FAIL on either side and in either direction.
    EXPECT_EQ(copyPageSize(nullptr, source.get(), 1, 0), E_FAIL);
    EXPECT_EQ(copyPageSize(source.get(), nullptr, 0, 0), E_FAIL);
    // A host error while the size is read is passed on with its own code, and the target keeps its
    // 100 by 100.
    KYexHostControl::failCall("IKPageSetup::getSlideHeight", E_ACCESSDENIED, 1);
    KComPtr<IKPresentation> other = KYexHostControl::openPresentation(sizedDeck(100, 100));
    EXPECT_EQ(copyPageSize(source.get(), other.get(), 1, 0), E_ACCESSDENIED);
    EXPECT_EQ(pageSize(other.get()), QSizeF(100, 100));
}

TEST_F(SlidePresentationFile, TheSlideGoesAloneIntoAWindowlessPresentationOfTheSourceSize)
{
    KComPtr<IKDocuments> documents;
    // The document count is taken before and after, since the scratch presentations must not
    // remain in the application's list of documents.
    int before = 0;
    ASSERT_EQ(KYexHostControl::application()->getDocuments(documents.put()), S_OK);
    documents->getCount(&before);
    for (int index : {1, 2}) {
        Copy c = copy(index);
        ASSERT_TRUE(c.ok);
        ASSERT_TRUE(c.scratch && c.copied);
        const QJsonObject json = KYexHostControl::presentationJson(c.scratch.get());
        const QJsonArray slides = json.value("slides").toArray();
        ASSERT_EQ(slides.size(), 1);
        const QByteArray slide = QJsonDocument(slides.first().toObject()).toJson(QJsonDocument::Compact);
        // The quotation marks belong to the search text, so just a complete JSON string equal to
        // "one" or "two" matches.
        EXPECT_TRUE(slide.contains(index == 1 ? "\"one\"" : "\"two\"")) << slide.constData();
        // Whatever index the slide had in the source, it is the first in the scratch presentation;
        // source slide 2 becomes slide 1.
        int copiedIndex = 0;
        c.copied->getSlideIndex(&copiedIndex);
        EXPECT_EQ(copiedIndex, 1);
        EXPECT_EQ(pageSize(c.scratch.get()), QSizeF(720, 405));
        // The source's design came along; the new presentation's own went with its slide.
        EXPECT_EQ(json.value("masters").toArray().size(), 1);
        EXPECT_EQ(json.value("masters").toArray().first().toObject().value("name"), "Deck Theme");
        // A depth of 0 means that the update lock taken for the copy has been released, so the
        // caller receives a presentation that is not frozen.
        EXPECT_EQ(yexcore::copycontrol::updateLockDepth(c.scratch.get()), 0);
    }
    // Two copies were made, so there is one lock and one unlock per copy.
    EXPECT_EQ(KYexHostControl::callCount("IKPresentationEx::lockUpdate"), 2);
    EXPECT_EQ(KYexHostControl::callCount("IKPresentationEx::unlockUpdate"), 2);
    int after = 0;
    documents->getCount(&after);
    EXPECT_EQ(after, before);
    // Making the scratch presentation must not take the active place from the user's presentation,
    // nor move a slide out of it.
    EXPECT_EQ(KYexHostControl::activePresentation(), source);
    EXPECT_EQ(KYexHostControl::presentationJson(source.get()).value("slides").toArray().size(), 2);
}

TEST_F(SlidePresentationFile, CopyFailures)
{
    struct Row
    {
        int index;
        QString failing;
    };
    // The deck has slides 1 and 2, so 0 and 3 miss it on either side. The other rows stop a valid
    // copy at successive points, the last of them when a slide has to be deleted after the copy.
    const QList<Row> rows{{0, ""},
                          {3, ""},
                          {1, "IKPresentations::add"},
                          {1, "IKSlideRangeCopy::copyTo"},
                          {1, "IKSlideRangeDesign::getDesign"},
                          {1, "IKSlide::deleteSlide"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.failing.toStdString() + " " + std::to_string(row.index));
        KYexHostControl::clearFailures();
        if (!row.failing.isEmpty())
            KYexHostControl::failCall(row.failing);
        Copy c = copy(row.index);
        EXPECT_FALSE(c.ok);
        // Both results must stay empty on failure, so a caller is not left holding a half-made
        // presentation.
        EXPECT_FALSE(c.scratch);
        EXPECT_FALSE(c.copied);
    }
    KYexHostControl::clearFailures();
    // Compares the two counts and not a fixed number, because some failures happen before a lock
    // is taken. What matters is that each lock has been matched by an unlock.
    EXPECT_EQ(KYexHostControl::callCount("IKPresentationEx::lockUpdate"),
              KYexHostControl::callCount("IKPresentationEx::unlockUpdate"));

    // A page size that cannot be set leaves the copy to go on.
    KYexHostControl::failCall("IKPageSetupSize::setSize");
    Copy c = copy(1);
    EXPECT_TRUE(c.ok);
    // 960 by 540 is the new presentation's own size, which remains because setting the source's
    // size failed.
    EXPECT_EQ(pageSize(c.scratch.get()), QSizeF(960, 540));
}

TEST_F(SlidePresentationFile, ASourceWithoutSlidesGivesAnEmptyScratchPresentation)
{
    // Index 1 is accepted for a presentation without slides, although an index past the end of a
    // filled deck is refused. The copy succeeds with no slide to return, so a caller has to check
    // the slide pointer as well as the result.
    KComPtr<IKPresentation> empty = KYexHostControl::openPresentation(sizedDeck(720, 405));
    Copy c = copy(1, empty.get());
    ASSERT_TRUE(c.ok);
    EXPECT_FALSE(c.copied);
    EXPECT_TRUE(KYexHostControl::presentationJson(c.scratch.get()).value("slides").toArray().isEmpty());
}

TEST_F(SlidePresentationFile, TheScratchPresentationKeepsTheNamedLayoutsOnly)
{
    struct Row
    {
        bool titleOnly;
        QString refused; // a layout the host will not delete
        QStringList kept;
    };
    // Names decide and not types: "Blank " and "blank" go while "Blank" stays. "Title Only" stays
    // just when the host switch is on. In the third row one deletion is refused; that layout
    // remains and the others are still removed.
    const QList<Row> rows{
        {false, "", {"Title and Content", "Blank", "Content Only"}},
        {true, "", {"Title and Content", "Blank", "Title Only", "Content Only"}},
        {false, "Custom", {"Title and Content", "Blank", "Content Only", "Custom"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kept.join(",").toStdString());
        vrx::hostconfig::setSupported(QStringLiteral("YexNavimoTitleOnly"), row.titleOnly);
        KYexHostControl::clearFailures();
        // The last layout is tried first.
        if (!row.refused.isEmpty())
            KYexHostControl::failCall("IKCustomLayoutDelete::deleteLayout", E_FAIL, 1);
        Copy c = copy(2);
        ASSERT_TRUE(c.ok);
        // The reference to the copied slide is released first, because reduceToLayouts() deletes
        // the slides too, as the check for an empty slide list shows.
        c.copied.reset();
        KxUploadPptFile uploader;
        uploader.reduceToLayouts(c.scratch.get());
        EXPECT_TRUE(KYexHostControl::presentationJson(c.scratch.get()).value("slides").toArray().isEmpty());
        EXPECT_EQ(layoutNames(c.scratch.get()), row.kept);
    }
    // The names follow the host's language.
    vrx::hostconfig::setSupported(QStringLiteral("YexNavimoTitleOnly"), false);
    // With "Blank" translated to "blank", the layout spelled that way is kept and the one named
    // "Blank" is removed. The kept layouts stay in deck order.
    vrx::clientinfo::setTranslation("yex_yexcore", "Blank", "YX_LAYOUT_BLANK", "blank");
    KYexHostControl::clearFailures();
    Copy c = copy(2);
    c.copied.reset();
    KxUploadPptFile().reduceToLayouts(c.scratch.get());
    EXPECT_EQ(layoutNames(c.scratch.get()), (QStringList{"Title and Content", "blank", "Content Only"}));
}

TEST_F(SlidePresentationFile, SavedIntoMemoryAsThePresentationFile)
{
    Copy c = copy(1);
    ASSERT_TRUE(c.ok);
    QByteArray bytes;
    ASSERT_TRUE(savePresentationToMemory(c.scratch.get(), bytes));
    KYexSlideFile file;
    ASSERT_TRUE(file.readBytes(bytes));
    // Saving on its own does not drop the slide; that is the work of reduceToLayouts(), which is
    // not called here.
    EXPECT_EQ(file.presentation().value("slides").toArray().size(), 1);
    EXPECT_EQ(file.presentation().value("slide_size").toObject().value("width").toDouble(), 720);
    EXPECT_EQ(yexcore::copycontrol::savedMark(c.scratch.get()), -1);
    // The recorded call names give the order of events: the presentation is marked as saved after
    // its contents have been written to the stream, not before.
    const QStringList names = KYexHostControl::callNames();
    const int saved = names.indexOf("IKPresentationEx::saveToStream");
    ASSERT_GE(saved, 0) << names.join(' ').toStdString();
    EXPECT_LT(saved, names.indexOf("IKPresentationEx::setSaved")) << names.join(' ').toStdString();

    // A failure before anything was saved leaves the caller's bytes as they
    // were; one while the saved bytes are read clears them.
    const struct
    {
        const char *failing;
        QByteArray after;
    } failures[] = {
        {"_XCreateFastStreamSpecial", "kept"}, {"IKPresentationEx::saveToStream", "kept"},
        {"IKFastStream::seek", ""}, {"IKFastStream::stat", ""}, {"IKFastStream::read", ""},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.failing);
        // The failure is limited to one call, so the next row starts without it.
        KYexHostControl::failCall(f.failing, E_FAIL, 1);
        // The marker text tells the two outcomes apart: it survives if the save did not get as far
        // as reading the stream back, and is gone if a later step failed.
        QByteArray kept("kept");
        EXPECT_FALSE(savePresentationToMemory(c.scratch.get(), kept));
        EXPECT_EQ(kept, f.after);
    }
    // A null stream is reported as a failure.
    EXPECT_FALSE(readWholeStream(nullptr, bytes));
}

TEST_F(SlidePresentationFile, ReadWholeStreamReadsFromTheStart)
{
    KComPtr<IKFastStream> stream;
    ASSERT_EQ(_XCreateFastStreamSpecial(stream.put()), S_OK);
    uint32_t written = 0;
    // Writing leaves the stream's position behind the five bytes. A read from there would find
    // nothing, so readWholeStream() has to go back to the start.
    ASSERT_EQ(stream->write("slide", 5, &written), S_OK);
    // The old content shows that the result replaces the caller's bytes and is not appended to
    // them.
    QByteArray bytes("old");
    ASSERT_TRUE(readWholeStream(stream.get(), bytes));
    EXPECT_EQ(bytes, "slide");
    // If the read fails, the bytes from the previous call stay in place. The clearing seen in the
    // save test therefore belongs to savePresentationToMemory().
    KYexHostControl::failCall("IKFastStream::read", E_FAIL, 1);
    EXPECT_FALSE(readWholeStream(stream.get(), bytes));
    EXPECT_EQ(bytes, "slide");
}

