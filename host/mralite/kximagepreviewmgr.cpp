/*
 * Records what a viewer would see and returns a simple label as the previewer. createPreviewer
 * first walks the navigator to collect its picture files, stores the result for the control
 * functions, then gives the navigator to the widget, which shows the current picture. The walk has
 * to end where it began, because the widget reads the same navigator afterwards.
 */
#include "mralite/kximagepreviewmgr.h"
#include "mralite/kximagepreviewmgrcontrol.h"

#include "vrx/kstandinreset.h"

#include <QLabel>
#include <QPixmap>

#include <memory>

namespace {
struct Store
{
    QList<kximagepreview::control::Preview> previews;
    Store()
    {
        // Registered with the first use of the store; before that there are no previews to clear.
        vrx::standin::addResetHook([] { kximagepreview::control::reset(); });
    }
};
Store &store()
{
    static Store s;
    return s;
}

class PreviewWidget : public QLabel
{
public:
    explicit PreviewWidget(KxImageNavigator *navigator) : m_navigator(navigator)
    {
        // Closing the widget deletes it, and the navigator it holds goes with it.
        setAttribute(Qt::WA_DeleteOnClose);
        KxImageRequest request;
        // The request keeps its default mode 0, which asks for the decoded image; walk asks for
        // file bytes with mode 1.
        if (navigator && navigator->navigateImage(0, &request) && !request.image.isNull())
            setPixmap(QPixmap::fromImage(request.image));
    }

private:
    std::unique_ptr<KxImageNavigator> m_navigator;
};

// What a viewer walks through: back to the first picture, then forth to the
// last, then back to where it started; the files in order and the start.
void walk(KxImageNavigator *navigator, kximagepreview::control::Preview *preview)
{
    KxImageRequest request;
    request.requestMode = 1;
    if (!navigator->navigateImage(0, &request))
        return;
    preview->format = QString::fromUtf8(request.format);
    int steps = 0;
    while (request.hasPrevious && navigator->navigateImage(1, &request))
        ++steps;
    // The steps back to the first picture equal the start's index: starting at the third picture
    // takes two steps, so index is 2.
    preview->index = steps;
    preview->pictures.append(request.data);
    while (request.hasNext && navigator->navigateImage(2, &request))
        preview->pictures.append(request.data);
    // Returns from the last picture to the start. With 5 pictures and start index 2 that is 5 - 1
    // - 2 = 2 steps back; without them the label would show the last picture.
    for (int back = preview->pictures.size() - 1 - steps; back > 0; --back)
        navigator->navigateImage(1, &request);
}
} // namespace

KxImagePreviewMgr *KxImagePreviewMgr::instance()
{
    static KxImagePreviewMgr manager;
    return &manager;
}

KxImageNavigator::KxImageNavigator(bool documentPictures, QObject *parent)
    : QObject(parent), m_documentPictures(documentPictures)
{
}

KxImageNavigator::~KxImageNavigator() = default;

bool KxImageNavigator::navigateImage(int, KxImageRequest *)
{
    return false;
}

int KxImageNavigator::OnFilterNotify(mraNotify *)
{
    return 1;
}

QObject *KxImagePreviewMgr::createPreviewer(const QString &kind, KxImageNavigator *navigator, bool editable)
{
    kximagepreview::control::Preview preview;
    preview.kind = kind;
    preview.editable = editable;
    if (navigator)
        walk(navigator, &preview);
    store().previews.append(preview);
    return new PreviewWidget(navigator);
}

namespace kximagepreview {
namespace control {
QList<Preview> previews() { return store().previews; }
void reset() { store().previews.clear(); }
} // namespace control
} // namespace kximagepreview
