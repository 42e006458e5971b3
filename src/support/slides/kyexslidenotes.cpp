/*
 * Writes text into the notes page of a slide and then tells the presentation's window that the
 * notes changed. writeSlideNotes finds and selects the slide, and writeNotesText walks the shapes
 * of its notes page until a body placeholder has been tried. The option map works both ways: it
 * brings in the switches and takes back the place of highlighted text.
 */
#include "support/slides/kyexslidenotes.h"

#include "support/selection/kyexshapetext.h"
#include "support/slides/kyexslidehelpers.h"

#include "yexcore/abstractshape.h"
#include "yexcore/kyexselectionapi.h"

#include "mra/kcomptr.h"

namespace {

// 0xRRGGBB becomes the host's 0xBBGGRR.
int hostColor(qint64 rgb)
{
    // Bits above the lower 24 are dropped, then red and blue change places and green stays.
    // 0xFF8000 becomes 0x0080FF.
    const int v = int(rgb & 0xFFFFFF);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

} // namespace

bool sendNotesChangedNotification(IKPresentation *presentation)
{
    KComPtr<IKDocumentWindows> windows;
    KComPtr<IKDocumentWindow> window;
    if (!presentation || FAILED(presentation->getWindows(windows.put())) || !windows
        || FAILED(windows->getItem(1, window.put())) || !window)
        return false;
    KComPtr<IKDocumentWindowEx> ex = window.query<IKDocumentWindowEx>();
    if (!ex)
        return false;
    // The result of the call is not looked at: true means a window was there to receive the
    // notification.
    ex->sendNotification(kNotesChangedNotification);
    return true;
}

// Missing options read as false, so an empty map appends the text without a highlight. A null
// presentation is allowed and only leaves out the notification.
bool writeNotesText(IKPresentation *presentation, IKSlide *slide, const QString &text, QVariantMap &options)
{
    if (!slide || text.isEmpty())
        return false;
    KComPtr<IKNotesPage> notes;
    KComPtr<IKShapes> shapes;
    if (FAILED(slide->getNotesPage(notes.put())) || !notes || FAILED(notes->getShapes(shapes.put())) || !shapes)
        return false;
    HRESULT last = S_OK;
    KComPtr<IKSlideInterface> internal = KComPtr<IKSlide>(slide).query<IKSlideInterface>();
    if (KComPtr<IKNotesPagePreparer> preparer = internal.query<IKNotesPagePreparer>())
        last = preparer->prepareNotesPage();
    int count = 0;
    last = shapes->getCount(&count);
    if (FAILED(last) || count == 0)
        return false;
    const bool replaceOld = options.value(QStringLiteral("replaceOldText")).toBool();
    // The key has to be spelled exactly like this by callers; with any other spelling the
    // highlight stays off.
    const bool highlight = options.value(QStringLiteral("hightLight")).toBool();
    bool written = false;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        last = shapes->getItem(VARIANT::fromI4(i), shape.put());
        if (FAILED(last) || !shape)
            continue;
        // Both views of the shape must agree before it is written to: the drawing shape has to
        // accept notes text, and the placeholder has to be of the body kind. This keeps the text
        // out of other shapes on the notes page.
        const drawing::AbstractShape *d = drawingShapeOf(shape.get());
        KComPtr<IKPlaceholderFormat> format;
        int type = 0;
        if (!d || !d->acceptsNotesText() || FAILED(shape->getPlaceholderFormat(format.put())) || !format
            || FAILED(format->getType(&type)) || type != kPhBody)
            continue;
        KComPtr<IKShapeEx> ex = shape.query<IKShapeEx>();
        KComPtr<IKTextFrame> frame;
        KComPtr<IKTextRange> range;
        if (!ex || FAILED(last = ex->getTextFrame2(frame.put())) || !frame
            || FAILED(last = frame->getTextRange(range.put())) || !range)
            continue;
        KComPtr<IKTextRangeEx> rangeEx = range.query<IKTextRangeEx>();
        int hasText = KFALSE;
        frame->getHasText(&hasText);
        int begin = 0;
        // Empty notes are filled by setText even when replacing was not asked for, so the text
        // doesn't start with a blank line. begin then stays 0.
        if (replaceOld || hasText != KTRUE) {
            last = range->setText(text);
        } else if (rangeEx) {
            // The old length has to be read before the insertion, as it marks where the added part
            // starts. With "abc" in the notes begin is 3, and the line break put before the new
            // text lies inside the marked part.
            range->getLength(&begin);
            KComPtr<IKTextRange> inserted;
            last = rangeEx->insertAfter(QStringLiteral("\n") + text, inserted.put());
        } else {
            last = E_NOINTERFACE;
        }
        if (FAILED(last))
            break; // the notes' body refused the text: no other body gets it
        // Set as soon as the text is in, so a highlight that fails later doesn't change the
        // answer.
        written = true;
        int end = 0;
        range->getLength(&end);
        KComPtr<IKTextRange> part;
        if (rangeEx)
            rangeEx->getCharacters(begin, end, part.put());
        if (part && highlight) {
            // Reported only if the written part could be fetched again. Callers should therefore
            // check that the keys are present before they read them.
            options.insert(QStringLiteral("begin"), begin);
            options.insert(QStringLiteral("end"), end);
            options.insert(QStringLiteral("shapeIndex"), i);
            // The new text is marked with the colour behind it: the text keeps
            // its own colour, and stays readable on the page.
            KComPtr<IKTextRangeEx> partEx = part.query<IKTextRangeEx>();
            KComPtr<IKTextFont> font;
            KComPtr<IKTextColor> color;
            if (partEx && SUCCEEDED(partEx->getFont(font.put())) && font && SUCCEEDED(font->getHighlight(color.put()))
                && color)
                last = color->setRGB(hostColor(options.value(QStringLiteral("brightness")).toLongLong()));
        }
        // The notes get the text once: the first body placeholder written ends the walk.
        break;
    }
    if (SUCCEEDED(last) && presentation)
        sendNotesChangedNotification(presentation);
    return written;
}

bool writeSlideNotes(IKPresentation *presentation, const QString &text, int index, QVariantMap &options)
{
    if (!presentation)
        return false;
    KComPtr<IKSlide> slide;
    getSlideAt(presentation, index, slide.put());
    if (!slide)
        return false;
    // The notification carries no slide number and concerns the slide shown in the window, so the
    // slide is selected before its notes change.
    slide->select();
    return writeNotesText(presentation, slide.get(), text, options);
}
