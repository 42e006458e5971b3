// Slide backgrounds: whether a slide follows its master's background, and
// its own background fill (transparency and picture), kept in the slide's
// JSON so that undo and slide files carry them.
#include "yexcore/kyexmodel_p.h"
#include "yexcore/kyexpictureapi.h"

#include <QImage>

namespace yexcore {

// Tells the format from signature bytes and leaves the SVG test, which needs mediaSuffixFor(), for
// last. Bytes that match nothing give kPictureUnknown.
int pictureTypeOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return kPicturePng;
    if (bytes.startsWith("\xFF\xD8"))
        return kPictureJpeg;
    if (bytes.startsWith("BM"))
        return kPictureBmp;
    if (bytes.startsWith("II*") || bytes.startsWith("MM"))
        return kPictureTiff;
    if (bytes.startsWith("GIF8"))
        return kPictureGif;
    if (bytes.startsWith("\xD7\xCD\xC6\x9A"))
        return kPictureWmf;
    // This mark sits at offset 40, not at the start, so the length is checked first and shorter
    // data falls through.
    if (bytes.size() > 44 && bytes.mid(40, 4) == " EMF")
        return kPictureEmf;
    if (mediaSuffixFor(bytes) == QLatin1String("svg"))
        return kPictureSvg;
    return kPictureUnknown;
}

namespace {
class KYexBackgroundFillObj : public KUnknownImpl<KYexBackgroundFillObj, IKBackgroundFill>
{
public:
    explicit KYexBackgroundFillObj(KYexSlideObj *slide) : m_slide(slide) {}

    HRESULT getTransparency(float *transparency) override
    {
        KYEX_ENTER("IKBackgroundFill::getTransparency");
        if (!transparency)
            return E_POINTER;
        *transparency = float(m_slide->backgroundJson().value(QStringLiteral("transparency")).toDouble(0));
        return S_OK;
    }
    HRESULT setTransparency(float transparency) override
    {
        // Edits a copy of the whole background object and writes it back, so the picture and the
        // follow_master value survive a change of transparency.
        QJsonObject background = m_slide->backgroundJson();
        background.insert(QStringLiteral("transparency"), double(transparency));
        return m_slide->editBackground("IKBackgroundFill::setTransparency", background);
    }
    HRESULT setPicture(IKNewObject *picture) override
    {
        KYEX_ENTER("IKBackgroundFill::setPicture");
        int kind = 0;
        const QByteArray bytes = newObjectMediaBytes(picture);
        // Kind 7 and non-empty bytes are both required; otherwise the background stays as it was.
        if (!picture || FAILED(picture->getObjectKind(&kind)) || kind != 7 || bytes.isEmpty())
            return E_INVALIDARG;
        KYexPresentationObj *p = m_slide->presentation();
        if (!p)
            return E_FAIL;
        QJsonObject background = m_slide->backgroundJson();
        // The JSON holds what addMediaBytes() returns, not the picture bytes, so the presentation
        // must be available.
        background.insert(QStringLiteral("picture"), p->addMediaBytes(bytes, mediaSuffixFor(bytes)));
        // A new fill starts opaque; the caller carries a transparency over.
        background.insert(QStringLiteral("transparency"), 0.0);
        return m_slide->editBackground("IKBackgroundFill::setPicture", background);
    }

private:
    // A counted reference, so the slide stays alive while a caller still holds the fill object.
    KComPtr<KYexSlideObj> m_slide;
};
} // namespace

// A slide without a stored background gives an empty object, which the getters read as following
// the master with transparency 0.
QJsonObject KYexSlideObj::backgroundJson() const
{
    return m_extra.value(QStringLiteral("background")).toObject();
}

HRESULT KYexSlideObj::editBackground(const char *call, const QJsonObject &background)
{
    if (!alive())
        return E_FAIL;
    // Opened before m_extra is touched and kept until return, so the write happens inside the
    // scope; if the scope is not ok, its result is returned and nothing changes.
    KYexEditScope edit(presentation(), QLatin1String(call), QString::number(m_id));
    if (!edit.ok())
        return edit.result();
    m_extra.insert(QStringLiteral("background"), background);
    return S_OK;
}

HRESULT KYexSlideObj::getFollowMasterBackground(int *follow)
{
    KYEX_ENTER("IKSlideBackground::getFollowMasterBackground");
    if (!follow)
        return E_POINTER;
    *follow = backgroundJson().value(QStringLiteral("follow_master")).toInt(1);
    return S_OK;
}

// Changes the follow_master entry alone: a stored picture and transparency remain when the slide
// returns to its master's background.
HRESULT KYexSlideObj::setFollowMasterBackground(int follow)
{
    QJsonObject background = backgroundJson();
    background.insert(QStringLiteral("follow_master"), follow);
    return editBackground("IKSlideBackground::setFollowMasterBackground", background);
}

HRESULT KYexSlideObj::getBackgroundFill(IKBackgroundFill **fill)
{
    KYEX_ENTER("IKSlideBackground::getBackgroundFill");
    if (!fill)
        return E_POINTER;
    *fill = new KYexBackgroundFillObj(this);
    return S_OK;
}

} // namespace yexcore
