// Slide pictures and exports, saving a presentation under another name, and
// the size of a document's file. The parts are tear-offs of their slide or
// presentation: they count references on their owner.
#include "yexcore/kyexslideexportapi.h"

#include "yexcore/kyexhostcontrol.h"
#include "yexcore/kyexmodel_p.h"

#include <QDir>
#include <QFileInfo>

namespace yexcore {
namespace {
// Forwards identity and reference counting to the owner, so a reference on a part keeps the whole
// owner alive, and QueryInterface on a part reaches whatever the owner offers.
template <class Owner, class... Interfaces> class KYexTearOff : public Interfaces...
{
public:
    explicit KYexTearOff(Owner *owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void **ppv) override { return m_owner->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }

protected:
    // Not counted: the owner holds the part through a shared pointer, so a counted reference back
    // would be a cycle that keeps both alive.
    Owner *m_owner;
};

class KYexSlideImagePart : public KYexTearOff<KYexSlideObj, IKSlideImage>
{
public:
    using KYexTearOff::KYexTearOff;

    HRESULT renderImage(double scale, QImage *image) override
    {
        KYEX_ENTER("IKSlideImage::renderImage");
        if (!image)
            return E_POINTER;
        KYexPresentationObj *p = m_owner->presentation();
        // A slide without a presentation or a scale of 0 or less fails before anything is drawn or
        // recorded, and leaves *image untouched.
        if (!p || scale <= 0)
            return E_FAIL;
        *image = KYexHostControl::renderSlide(p, m_owner->index(), scale);
        KYexHostControl::record(QStringLiteral("IKSlideImage::renderImage"), QString::number(scale));
        return image->isNull() ? E_FAIL : S_OK;
    }

    HRESULT exportAs(const BSTR &path, const BSTR &filter) override
    {
        KYEX_ENTER("IKSlideImage::exportAs");
        // Upper-casing accepts "png" as well as "PNG"; "JPEG" is still refused.
        const QString format = QString(filter).toUpper();
        if (format != QLatin1String("PNG") && format != QLatin1String("JPG"))
            return E_INVALIDARG;
        QImage image;
        // Goes through renderImage, so a successful export leaves two records, the rendering at
        // scale 1 and then the export.
        if (FAILED(renderImage(1.0, &image)))
            return E_FAIL;
        KYexHostControl::record(QStringLiteral("IKSlideImage::exportAs"), format + QLatin1Char(' ') + path);
        // The format is passed explicitly, so the filter and not the path's suffix decides the
        // encoding.
        return image.save(path, format.toLatin1().constData()) ? S_OK : E_FAIL;
    }
};

class KYexPresentationFilePart : public KYexTearOff<KYexPresentationObj, IKPresentationSaveAs, IKDocumentFileSize>
{
public:
    using KYexTearOff::KYexTearOff;

    HRESULT saveAs(const BSTR &path) override
    {
        KYEX_ENTER("IKPresentationSaveAs::saveAs");
        QString target = path;
        if (target.isEmpty())
            return E_INVALIDARG;
        // "deck" becomes "deck.pptx", while "deck.v2" counts as having the suffix "v2" and stays
        // as it is.
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".pptx");
        // Recorded with the completed path and before the write, so a failed save shows up as
        // well.
        KYexHostControl::record(QStringLiteral("IKPresentationSaveAs::saveAs"), target);
        return KYexHostControl::saveSlideFile(m_owner, target) ? S_OK : E_FAIL;
    }

    // A "file_size" of the fixture stands for the file's size; else the file
    // at the document's folder and name is measured.
    HRESULT getFileSize(qint64 *size) override
    {
        KYEX_ENTER("IKDocumentFileSize::getFileSize");
        if (!size)
            return E_POINTER;
        // Only a JSON number counts; an absent value or one of another type falls through to the
        // file on disk.
        const QJsonValue scripted = m_owner->extraJson().value(QStringLiteral("file_size"));
        if (scripted.isDouble()) {
            *size = qint64(scripted.toDouble());
            return S_OK;
        }
        BSTR folder, name;
        m_owner->getFolder(&folder);
        m_owner->getFileName(&name);
        const QFileInfo file(QDir(folder).filePath(name));
        // An empty folder would make QDir use the working directory, and a file there with the
        // same name would be measured by mistake.
        if (QString(folder).isEmpty() || !file.isFile())
            return E_FAIL;
        *size = file.size();
        return S_OK;
    }
};
} // namespace

HRESULT KYexSlideObj::queryExtra(REFIID riid, void **ppv)
{
    if (riid != mra_iidof<IKSlideImage>())
        return E_NOINTERFACE;
    // Created on the first request and then reused, so later queries get the same part.
    if (!exportPart)
        exportPart = std::make_shared<KYexSlideImagePart>(this);
    *ppv = static_cast<IKSlideImage *>(static_cast<KYexSlideImagePart *>(exportPart.get()));
    return S_OK;
}

HRESULT queryPresentationFileParts(KYexPresentationObj *presentation, REFIID riid, void **ppv)
{
    if (riid != mra_iidof<IKPresentationSaveAs>() && riid != mra_iidof<IKDocumentFileSize>())
        return E_NOINTERFACE;
    if (!presentation->filePart)
        presentation->filePart = std::make_shared<KYexPresentationFilePart>(presentation);
    auto *part = static_cast<KYexPresentationFilePart *>(presentation->filePart.get());
    // The part has two interface bases at different addresses, so it must be cast to the requested
    // one before it is stored as void*; a plain pointer to the part would not do for both.
    if (riid == mra_iidof<IKPresentationSaveAs>())
        *ppv = static_cast<IKPresentationSaveAs *>(part);
    else
        *ppv = static_cast<IKDocumentFileSize *>(part);
    return S_OK;
}
} // namespace yexcore
