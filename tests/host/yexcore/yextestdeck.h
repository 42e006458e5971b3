/*
 * Opens the fixture deck in a freshly reset host and gives short access to its slides, shapes and
 * text by 1-based index. The lookups pass failure on as a null pointer or an empty string, so
 * calls can be nested.
 */
#pragma once
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

inline KComPtr<IKPresentation> openDeck()
{
    /* Clears host state left by an earlier test before the deck opens. */
    KYexHostControl::reset();
    QString error;
    KComPtr<IKPresentation> p =
        KYexHostControl::openFixtureFile(QStringLiteral(KYEX_FIXTURE_DIR "/deck.json"), &error);
    EXPECT_TRUE(p) << error.toStdString();
    return p;
}

inline KComPtr<IKSlide> slideAt(IKPresentation *p, int index)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlide> slide;
    if (p && SUCCEEDED(p->getSlides(slides.put())))
        slides->getItem(VARIANT::fromI4(index), slide.put());
    return slide;
}

inline KComPtr<IKShape> shapeAt(IKSlide *slide, int index)
{
    KComPtr<IKShapes> shapes;
    KComPtr<IKShape> shape;
    if (slide && SUCCEEDED(slide->getShapes(shapes.put())))
        shapes->getItem(VARIANT::fromI4(index), shape.put());
    return shape;
}

inline QString shapeText(IKShape *shape)
{
    KComPtr<IKTextFrame> frame;
    KComPtr<IKTextRange> range;
    QString text;
    if (shape && SUCCEEDED(shape->getTextFrame(frame.put())) && SUCCEEDED(frame->getTextRange(range.put())))
        range->getText(&text);
    return text;
}
