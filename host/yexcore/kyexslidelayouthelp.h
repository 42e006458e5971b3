#pragma once
// The presentation core's layout helper for the slide layout galleries: the
// masters of a presentation with their layouts (bound to a view first), the
// thumbnail size, and a layout drawn as a thumbnail.
#include "yexcore/kyexcoreapi.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

struct KSlideLayoutHelpLayout
{
    int index = 0; // 1-based within its master
    int id = 0;    // host layout id (above 1024)
    QString name;
};

struct KSlideLayoutHelpGroup
{
    QString name;
    int designIndex = 0; // 1-based among the presentation's masters
    QList<KSlideLayoutHelpLayout> layouts;
};

struct IKSlideLayoutHelp : IUnknown
{
    virtual HRESULT bindView(IUnknown *viewObject) = 0;
    // E_FAIL before a view is bound.
    virtual HRESULT getMasterGroups(QList<KSlideLayoutHelpGroup> *groups) = 0;
    virtual HRESULT getThumbnailSize(QSize *size) = 0;
    virtual HRESULT renderLayout(IKCustomLayout *layout, QImage *image) = 0;
};
MRA_DECLARE_IID(IKSlideLayoutHelp, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0303}")

// Failures of "CreateSlideLayoutHelp" can be injected.
HRESULT CreateSlideLayoutHelp(IKPresentation *presentation, IKSlideLayoutHelp **help);
