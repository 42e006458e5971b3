/*
 * Makes a slide appear shape by shape: all its shapes are hidden, then shown one at a time from
 * single-shot timers, and a signal reports the end. The slide is either copied from a file to the
 * end of the document or already in the presentation; both ways meet in hideSlideShapes and
 * startReveal. The list of hidden shapes, the running flag and the reveal number are shared with
 * setStop, which can cut a reveal short.
 */
#include "slides/kfigmaslidecopyhelper.h"

#include "support/edits/ktransactioncontroller.h"
#include "support/slides/kyexslidecopy.h"
#include "support/slides/kyexslidehelpers.h"
#include "transport/bridges/kaiyexdispatcher.h"

#include "mra/mravariant.h"
#include "vrx/ksettings.h"

#include <QPointer>
#include <QTimer>

// Without a file service only revealSlide is usable; copySlidesFromFile returns E_FAIL.
KFigmaSlideCopyHelper::KFigmaSlideCopyHelper(IKPresentation *document,
                                             std::shared_ptr<KTransactionController> transaction, QObject *parent)
    : QObject(parent), m_document(document), m_transaction(std::move(transaction))
{
}

KFigmaSlideCopyHelper::KFigmaSlideCopyHelper(IKPresentation *document,
                                             std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> fileService,
                                             std::shared_ptr<KTransactionController> transaction, QObject *parent)
    : QObject(parent), m_document(document), m_fileService(std::move(fileService)),
      m_transaction(std::move(transaction))
{
}

KFigmaSlideCopyHelper::~KFigmaSlideCopyHelper() = default;

// Read once per process, so a changed setting takes effect after a restart. The value is the delay
// in milliseconds after each shape.
int KFigmaSlideCopyHelper::animationDuration()
{
    static const int value = [] {
        vrx::KPluginsSettings settings;
        settings.beginGroup(QStringLiteral("kyexaigc"));
        return settings.value(QStringLiteral("animationDuration"), 20).toInt();
    }();
    return value;
}

// index counts from 0 within the source file. The file can be closed while the reveal goes on,
// because that works only on shapes of the target document.
HRESULT KFigmaSlideCopyHelper::copySlidesFromFile(const QString &path, int index)
{
    if (path.isEmpty() || index < 0 || !m_document || !m_fileService)
        return E_FAIL;
    quint64 handle = 0;
    int code = 0;
    int sourceCount = 0;
    const KComPtr<IKPresentation> source =
        m_fileService->openYexFileCopy(path, QStringLiteral("-1"), handle, code, sourceCount);
    if (!source) {
        m_fileService->closeYexFile(handle);
        return E_FAIL;
    }
    const HRESULT hr = copyAndReveal(source.get(), index);
    m_fileService->closeYexFile(handle);
    return hr;
}

// On success the transaction stays open during the reveal. At a normal end this class just emits
// the signal, so its receiver has to close the transaction; a stop closes it in setStop.
HRESULT KFigmaSlideCopyHelper::copyAndReveal(IKPresentation *source, int index)
{
    KComPtr<IKSlides> slides;
    KComPtr<IKSlides> sourceSlides;
    if (FAILED(m_document->getSlides(slides.put())) || !slides || FAILED(source->getSlides(sourceSlides.put()))
        || !sourceSlides)
        return E_FAIL;
    if (m_transaction)
        m_transaction->begin(m_transaction->hasSteps() ? 2 : 0);
    // Taken before the copy: with five slides the new one goes in at position 5 and is slide
    // number 6.
    const int count = slideCount(m_document);
    const HRESULT copied = insertSlidesFromPresentation(source, index + 1, m_document, count);
    if (FAILED(copied))
        return copied;
    selectSlideAt(m_document, count + 1);
    const HRESULT hidden = hideSlideShapes(m_document, count);
    if (FAILED(hidden))
        return hidden;
    startReveal();
    return S_OK;
}

HRESULT KFigmaSlideCopyHelper::revealSlide(IKPresentation *presentation, int position)
{
    const HRESULT hr = hideSlideShapes(presentation, position);
    if (FAILED(hr))
        return hr;
    startReveal();
    return S_OK;
}

// position counts from 0. The list is emptied first, so nothing of an earlier slide is shown again
// if this one cannot be read.
HRESULT KFigmaSlideCopyHelper::hideSlideShapes(IKPresentation *presentation, int position)
{
    m_shapes.clear();
    if (!presentation)
        return E_FAIL;
    KComPtr<IKSlides> slides;
    HRESULT hr = presentation->getSlides(slides.put());
    if (FAILED(hr) || !slides)
        return hr;
    KComPtr<IKSlide> slide;
    hr = slides->getItem(VARIANT::fromI4(position + 1), slide.put());
    if (FAILED(hr) || !slide)
        return hr;
    KComPtr<IKShapes> shapes;
    hr = slide->getShapes(shapes.put());
    if (FAILED(hr) || !shapes)
        return hr;
    int count = 0;
    hr = shapes->getCount(&count);
    if (FAILED(hr) || count < 0)
        return hr;
    for (int i = 1; i <= count; ++i) {
        KComPtr<IKShape> shape;
        shapes->getItem(VARIANT::fromI4(i), shape.put());
        if (!shape)
            continue;
        shape->setVisible(0);
        m_shapes.append(shape);
    }
    return S_OK;
}

// The new number makes a step still pending from an earlier reveal do nothing.
void KFigmaSlideCopyHelper::startReveal()
{
    m_running = true;
    ++m_reveal;
    revealNextShape(m_shapes, 0);
}

// Each timer step carries its own copy of the list, so clearing m_shapes does not disturb it.
// Three shapes at 20 ms appear at about 0, 20 and 40 ms, and the end is signalled at about 60. An
// empty list signals the end before this call returns.
void KFigmaSlideCopyHelper::revealNextShape(const ShapeList &shapes, int i)
{
    const quint64 reveal = m_reveal;
    for (;;) {
        if (m_stop || i > shapes.size())
            return;
        if (i == shapes.size()) {
            // Cleared before the signal, so a receiver that calls setStop does not end the
            // transaction a second time.
            m_running = false;
            emit sigSlideCopyFinished();
            return;
        }
        int visible = 0;
        shapes[i]->getVisible(&visible);
        // Shapes that are visible already are passed over without a delay.
        if (visible) {
            ++i;
            continue;
        }
        shapes[i]->setVisible(1);
        updateHostApplication();
        // A reveal ended by a stop never goes on: its pending step would
        // finish a page of the next run.
        QTimer::singleShot(animationDuration(), this, [this, shapes, i, reveal] {
            if (reveal == m_reveal)
                revealNextShape(shapes, i + 1);
        });
        return;
    }
}

// Passing false only lifts the flag. Passing true during a reveal shows the remaining shapes at
// once and keeps the slide, but does not emit the finished signal.
void KFigmaSlideCopyHelper::setStop(bool stop)
{
    m_stop = stop;
    if (!stop || !m_running)
        return;
    ++m_reveal;
    for (const KComPtr<IKShape> &shape : qAsConst(m_shapes)) {
        int visible = 0;
        shape->getVisible(&visible);
        if (!visible)
            shape->setVisible(1);
    }
    if (m_transaction)
        m_transaction->end(true);
    updateHostApplication();
    // A second stop then finds nothing running and leaves the transaction alone.
    m_running = false;
}
