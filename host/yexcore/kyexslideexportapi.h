#pragma once
// Pictures and files of the presentation core's objects: a slide drawn as a
// picture or exported to a picture file, a presentation saved under another
// name, and the size of a document's file.
#include "yexcore/kyexcoreapi.h"

#include <QImage>

// Asked of an IKSlide.
struct IKSlideImage : IUnknown
{
    // The slide drawn at the scale (1.0: 4/3 pixels per point).
    virtual HRESULT renderImage(double scale, QImage *image) = 0;
    // Writes the slide's picture (scale 1.0) to the file in the format the
    // filter names ("PNG", "JPG"); E_INVALIDARG for another filter.
    virtual HRESULT exportAs(const BSTR &path, const BSTR &filter) = 0;
};
MRA_DECLARE_IID(IKSlideImage, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D2701}")

// Asked of an IKPresentation.
struct IKPresentationSaveAs : IUnknown
{
    // Saves the presentation as a presentation file at the path (".pptx" is
    // added when the path has no suffix); the open presentation keeps its name.
    virtual HRESULT saveAs(const BSTR &path) = 0;
};
MRA_DECLARE_IID(IKPresentationSaveAs, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D2702}")

// Asked of an IKDocument.
struct IKDocumentFileSize : IUnknown
{
    // The byte size of the document's file; E_FAIL when it has none.
    virtual HRESULT getFileSize(qint64 *size) = 0;
};
MRA_DECLARE_IID(IKDocumentFileSize, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D2703}")
