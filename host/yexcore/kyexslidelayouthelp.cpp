#include "yexcore/kyexslidelayouthelp.h"

#include "yexcore/kyexmodel_p.h"

#include <QPainter>

namespace yexcore {
namespace {
class KYexSlideLayoutHelpObj : public KUnknownImpl<KYexSlideLayoutHelpObj, IKSlideLayoutHelp>
{
public:
    explicit KYexSlideLayoutHelpObj(KYexPresentationObj *p) : m_p(p) {}

    HRESULT bindView(IUnknown *viewObject) override
    {
        KYEX_ENTER("IKSlideLayoutHelp::bindView");
        m_bound = viewObject != nullptr;
        return m_bound ? S_OK : E_POINTER;
    }
    HRESULT getMasterGroups(QList<KSlideLayoutHelpGroup> *groups) override
    {
        KYEX_ENTER("IKSlideLayoutHelp::getMasterGroups");
        if (!groups)
            return E_POINTER;
        groups->clear();
        if (!m_bound || m_p->closed())
            return E_FAIL;
        int id = kFirstHostLayoutId;
        for (int d = 0; d < m_p->designs.size(); ++d) {
            KSlideLayoutHelpGroup group;
            group.name = m_p->designs[d]->name;
            group.designIndex = d + 1;
            const auto &layouts = m_p->designs[d]->layouts;
            for (int l = 0; l < layouts.size(); ++l, ++id)
                group.layouts.append({l + 1, id, layouts[l]->name});
            groups->append(group);
        }
        return S_OK;
    }
    HRESULT getThumbnailSize(QSize *size) override
    {
        KYEX_ENTER("IKSlideLayoutHelp::getThumbnailSize");
        if (!size)
            return E_POINTER;
        *size = QSize(150, 83);
        return S_OK;
    }
    HRESULT renderLayout(IKCustomLayout *layout, QImage *image) override
    {
        KYEX_ENTER("IKSlideLayoutHelp::renderLayout");
        if (!layout || !image)
            return E_POINTER;
        BSTR name;
        int type = 0;
        layout->getName(&name);
        layout->getLayoutType(&type);
        KYexHostControl::record(QStringLiteral("IKSlideLayoutHelp::renderLayout"), name);
        QImage out(150, 83, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.setPen(QColor(160, 160, 170));
        // The title box, then a body box for layouts that have one (not blank or title-only).
        painter.drawRect(QRect(12, 8, 126, 16));
        if (type != 12 && type != 11)
            painter.drawRect(QRect(12, 30, 126, 44));
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        painter.drawText(QRect(12, 8, 126, 16), Qt::AlignCenter, name);
        painter.end();
        *image = out;
        return S_OK;
    }

private:
    KComPtr<KYexPresentationObj> m_p;
    bool m_bound = false;
};
} // namespace
} // namespace yexcore

HRESULT CreateSlideLayoutHelp(IKPresentation *presentation, IKSlideLayoutHelp **help)
{
    if (!help)
        return E_POINTER;
    *help = nullptr;
    const HRESULT hr = KYexHostControl::checkCall(QStringLiteral("CreateSlideLayoutHelp"));
    if (FAILED(hr))
        return hr;
    auto *p = dynamic_cast<yexcore::KYexPresentationObj *>(presentation);
    if (!p)
        return E_INVALIDARG;
    *help = new yexcore::KYexSlideLayoutHelpObj(p);
    return S_OK;
}
