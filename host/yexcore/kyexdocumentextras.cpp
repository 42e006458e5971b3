#include "yexcore/kyexdocumentextras.h"

#include "yexcore/kyexhostcontrol.h"

#include "mra/kunknownimpl.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

namespace {
class KYexAiUsedMarkObj : public KUnknownImpl<KYexAiUsedMarkObj, IKAiUsedMark>
{
public:
    HRESULT getAiUsed(BOOL *used) override
    {
        if (!used)
            return E_POINTER;
        const HRESULT hr = KYexHostControl::checkCall(QStringLiteral("IKAiUsedMark::getAiUsed"));
        if (FAILED(hr))
            return hr;
        *used = m_used ? -1 : 0;
        return S_OK;
    }
    HRESULT setAiUsed(BOOL used) override
    {
        const HRESULT hr = KYexHostControl::checkCall(QStringLiteral("IKAiUsedMark::setAiUsed"));
        if (FAILED(hr))
            return hr;
        KYexHostControl::record(QStringLiteral("IKAiUsedMark::setAiUsed"), used ? QStringLiteral("true")
                                                                             : QStringLiteral("false"));
        m_used = used != 0;
        return S_OK;
    }

private:
    bool m_used = false;
};

struct MarkEntry
{
    KComPtr<IKDocument> doc; // keeps the address from being reused while the mark lives
    KComPtr<KYexAiUsedMarkObj> mark;
};
QMap<IKDocument *, MarkEntry> &marks()
{
    static QMap<IKDocument *, MarkEntry> map;
    return map;
}
} // namespace

namespace yexcore {
KComPtr<IKAiUsedMark> aiUsedMarkOf(IKDocument *doc)
{
    if (!doc)
        return {};
    MarkEntry &e = marks()[doc];
    if (!e.mark) {
        e.doc = KComPtr<IKDocument>(doc);
        e.mark = KComPtr<KYexAiUsedMarkObj>::adopt(new KYexAiUsedMarkObj);
    }
    return KComPtr<IKAiUsedMark>(e.mark.get());
}

KComPtr<IKDocument> newPresentation(IKApplication *app)
{
    if (!app || FAILED(KYexHostControl::checkCall(QStringLiteral("IKYexApplication::newPresentation"))))
        return {};
    KYexHostControl::record(QStringLiteral("IKYexApplication::newPresentation"));
    KComPtr<IKPresentation> p = KYexHostControl::openPresentation(QJsonObject{{QStringLiteral("slides"), QJsonArray()}});
    return p ? KYexHostControl::documentOf(p.get()) : KComPtr<IKDocument>();
}
HRESULT startPictureCommand(IKDrawingShape *drawing)
{
    if (!drawing)
        return E_POINTER;
    const HRESULT hr = KYexHostControl::checkCall(QStringLiteral("IKYexApplication::startPictureCommand"));
    if (FAILED(hr))
        return hr;
    KYexHostControl::record(QStringLiteral("IKYexApplication::startPictureCommand"));
    return S_OK;
}
} // namespace yexcore
