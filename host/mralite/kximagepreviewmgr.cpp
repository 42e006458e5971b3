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
    explicit PreviewWidget(IKxImageNavigator *navigator) : m_navigator(navigator)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        QPixmap pixmap;
        if (navigator && pixmap.loadFromData(navigator->pictureAt(navigator->currentIndex())))
            setPixmap(pixmap);
    }

private:
    std::unique_ptr<IKxImageNavigator> m_navigator;
};
} // namespace

KxImagePreviewMgr *KxImagePreviewMgr::instance()
{
    static KxImagePreviewMgr manager;
    return &manager;
}

QObject *KxImagePreviewMgr::createPreviewer(const QString &kind, IKxImageNavigator *navigator, bool editable)
{
    kximagepreview::control::Preview preview;
    preview.kind = kind;
    preview.editable = editable;
    if (navigator) {
        preview.index = navigator->currentIndex();
        preview.format = navigator->format();
        for (int i = 0; i < navigator->count(); ++i)
            preview.pictures.append(navigator->pictureAt(i));
    }
    store().previews.append(preview);
    return new PreviewWidget(navigator);
}

namespace kximagepreview {
namespace control {
QList<Preview> previews() { return store().previews; }
void reset() { store().previews.clear(); }
} // namespace control
} // namespace kximagepreview
