// What the presentation core gives the slide check: character runs and
// paragraph formats in the layout, lines and bounds in twips, duplicates,
// effect shapes, the read-only state and the text and bounds changes of a
// batch.
#include "yexcore/abstractshape.h"
#include "yexcore/kyexcheckapi.h"
#include "yexcore/kyexdatachange.h"
#include "yexcore/kyexhostcontrol.h"

#include "mra/kunknownimpl.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Writes down what a batch reports as plain strings, in arrival order, so a test can compare the
// whole sequence at once. Property changes, removals and transaction ends are recorded; the other
// callbacks answer S_OK and leave no trace.
class Sink : public KUnknownImpl<Sink, IYexDataChangeNotify>
{
public:
    QStringList events;
    QVector<KComPtr<IKShape>> shapes;
    HRESULT onModelChanged(IKYexModel *) override { return S_OK; }
    HRESULT onChildInserted(IKYexModel *, IKYexModel *, int) override { return S_OK; }
    HRESULT onChildRemoved(IKYexModel *, IKYexModel *child, int) override
    {
        events << QStringLiteral("removed");
        keep(child);
        return S_OK;
    }
    HRESULT onChildMoved(IKYexModel *, IKYexModel *, int, int) override { return S_OK; }
    HRESULT onTransactionNotify(int code) override
    {
        events << QStringLiteral("end %1").arg(code);
        return S_OK;
    }
    HRESULT onModelDeleting(IKYexModel *) override { return S_OK; }
    HRESULT onPropertyChanged(IKYexModel *model, int property) override
    {
        uint32_t kind = 0;
        model->getModelKind(&kind);
        // Both numbers are written in hexadecimal without a prefix: kind 0x20002 with property
        // 0x80000 reads "property 20002 80000".
        events << QStringLiteral("property %1 %2").arg(kind, 0, 16).arg(property, 0, 16);
        keep(model);
        return S_OK;
    }

private:
    // Holds a reference to the shape behind a model. A model that offers no shape interface, or
    // fails to hand one out, is skipped, so shapes can be shorter than events.
    void keep(IKYexModel *model)
    {
        const KComPtr<IKYexShapeModel> m = KComPtr<IKYexModel>(model).query<IKYexShapeModel>();
        KComPtr<IKShape> shape;
        if (m && SUCCEEDED(m->getShape(shape.put())))
            shapes.append(shape);
    }
};

const QString kText = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");

class CheckTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYexHostControl::reset();
        // Twelve words at 18 points do not fit one line of a 200 point box; the layout test relies
        // on at least three lines.
        const QJsonObject box{{"id", 3}, {"kind", 17}, {"left", 100}, {"top", 100}, {"width", 200}, {"height", 200},
                              {"text", kText}, {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 18}}}};
        // Shape 4 in the interactive list is on no slide of this deck. The effect test expects the
        // id back all the same.
        presentation = KYexHostControl::openPresentation(QJsonObject{
            {"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray{box}},
                                              {"timeline", QJsonObject{{"main_shapes", QJsonArray{3}},
                                                                       {"interactive_shapes", QJsonArray{QJsonArray{3, 4}}}}}}}}});
        ASSERT_TRUE(presentation);
        KComPtr<IKSlides> slides;
        presentation->getSlides(slides.put());
        slides->getItem(VARIANT::fromI4(1), slide.put());
        KComPtr<IKShapes> shapes;
        slide->getShapes(shapes.put());
        shapes->getItem(VARIANT::fromI4(1), shape.put());
        drawing = shape.query<IKDrawingShape>()->drawingShape();
    }
    KComPtr<IKPresentation> presentation;
    KComPtr<IKSlide> slide;
    KComPtr<IKShape> shape;
    drawing::AbstractShape *drawing = nullptr;
};

TEST_F(CheckTextTest, runsAndSpacingChangeTheLayout)
{
    const KTextViewHitBase plain(drawing);
    ASSERT_GE(plain.lineCount(), 3);
    EXPECT_EQ(plain.LocateLineFirstGcp(0), 0);
    EXPECT_EQ(plain.LocateLineIndex(plain.LocateLineFirstGcp(1)), 1);
    // A position past the end belongs to the last line: the text has 62 characters and 67 is asked
    // for.
    EXPECT_EQ(plain.LocateLineIndex(kText.size() + 5), plain.lineCount() - 1);
    const QRectF all = plain.rangeBounds(0, kText.size());
    // Twips: the text starts at the frame's inner margin, (100 + 7.2) points.
    EXPECT_DOUBLE_EQ(all.left(), (100 + 7.2) * 20);

    ASSERT_TRUE(drawing::setRunSize(drawing, 0, kText.size(), 9));
    const QVector<drawing::RunFormat> runs = drawing::textRuns(drawing);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].size, 9);
    // A new layout has to be built to see the edit; plain still holds the line count from before
    // it, which is what makes this comparison possible.
    EXPECT_LT(KTextViewHitBase(drawing).lineCount(), plain.lineCount());

    // The split leaves characters 0 to 3, 4 to 6 and 7 to 61, and position 5 below falls in the
    // middle run.
    ASSERT_TRUE(drawing::setRunSize(drawing, 4, 3, 18)); // "two" back to 18 points: three runs
    EXPECT_EQ(drawing::textRuns(drawing).size(), 3);
    drawing::RunFormat run;
    ASSERT_TRUE(drawing::runAt(drawing, 5, &run));
    EXPECT_EQ(run.size, 18);

    // Takes back both size edits, so the text is at 18 points again and its height can be compared
    // with the one measured at the start.
    presentation->undo(2);
    ASSERT_TRUE(drawing::setParagraphLineSpacing(drawing, 0, 1, 2.0));
    EXPECT_DOUBLE_EQ(drawing::paragraphFormat(drawing, 0).lineSpacing, 2.0);
    const QRectF spaced = KTextViewHitBase(drawing).rangeBounds(0, kText.size());
    EXPECT_NEAR(spaced.height(), all.height() * 2, 1);
    // The two undone edits no longer count; the spacing edit is the one entry left.
    EXPECT_EQ(KYexHostControl::undoStack(presentation.get()).size(), 1);
}

TEST_F(CheckTextTest, classesOfLanguagesAndScripts)
{
    EXPECT_EQ(drawing::placeholderKindOf(drawing), -1);
    EXPECT_EQ(_TxGetLanguageType(2052), 0);
    EXPECT_EQ(_TxGetLanguageType(1041), 0);
    EXPECT_EQ(_TxGetLanguageType(1025), 2);
    EXPECT_EQ(_TxGetLanguageType(1033), 1);
    EXPECT_TRUE(_IsCjk(1));
    EXPECT_FALSE(_IsCjk(0));
}

TEST_F(CheckTextTest, duplicatesEffectsAndReadOnly)
{
    KComPtr<IKShape> copy;
    ASSERT_EQ(duplicateShape(shape.get(), copy.put()), S_OK);
    uint32_t id = 0;
    copy->getId(&id);
    EXPECT_GT(id, 3u); // a new id
    EXPECT_EQ(copy.query<IKDrawingShape>()->drawingShape()->text(), kText);

    QVector<uint32_t> main;
    QVector<QVector<uint32_t>> interactive;
    ASSERT_EQ(slideEffectShapeIds(slide.get(), &main, &interactive), S_OK);
    EXPECT_EQ(main, QVector<uint32_t>{3});
    EXPECT_EQ(interactive, (QVector<QVector<uint32_t>>{{3, 4}}));

    // Starting at -1 shows that the call wrote the 0 itself.
    int readOnly = -1;
    ASSERT_EQ(getPresentationReadOnly(presentation.get(), &readOnly), S_OK);
    EXPECT_EQ(readOnly, 0);
    KYexCheckControl::setReadOnly(presentation.get(), 1);
    getPresentationReadOnly(presentation.get(), &readOnly);
    EXPECT_EQ(readOnly, 1);
}

TEST_F(CheckTextTest, batchesReportTextBoundsAndRemovedShapes)
{
    const auto sink = KComPtr<Sink>::adopt(new Sink);
    const KComPtr<IKInternalObject> internal = presentation.query<IKInternalObject>();
    KComPtr<IKYexDocumentLayer> layer;
    ASSERT_EQ(GetYexDocumentLayer(internal.get(), layer.put()), S_OK);
    layer->registerDataChangeNotify(sink.get());

    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    shape->getTextFrame(frame.put());
    frame->getTextRange(range.put());
    // Each of the three edits is a batch of its own and ends with its own "end 1". The text change
    // is reported on a model of another kind (20002) than the move (20001), and deleting reports
    // the removal and no property change.
    range->setText(QStringLiteral("changed"));
    shape->setLeft(120);
    shape->deleteShape();
    EXPECT_EQ(sink->events, (QStringList{"property 20002 80000", "end 1", "property 20001 100", "end 1", "removed",
                                         "end 1"}));
    // One shape was kept per event that names a model: the text change, the move and the removal.
    // All three lead to the same drawing object, even from the text's model.
    ASSERT_EQ(sink->shapes.size(), 3);
    for (const auto &s : sink->shapes)
        EXPECT_EQ(s.query<IKDrawingShape>()->drawingShape(), drawing);
    layer->unregisterDataChangeNotify(sink.get());
}

} // namespace
