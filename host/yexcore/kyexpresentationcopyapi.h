#pragma once
// Host-facing interfaces of the presentation core for making presentations
// from others: new presentations of the application, the page setup with its
// size, the design carried by a slide range, deleting layouts, the masters of
// designs, saving a presentation into a stream, and the host's fast memory
// stream.
//
// Call names for failures and the record (KYexHostControl): "IKPresentations::add",
// "IKPresentationEx::getPageSetup", "IKPresentationEx::lockUpdate",
// "IKPresentationEx::unlockUpdate", "IKPresentationEx::saveToStream",
// "IKPresentationEx::setSaved", "IKPageSetup::getSlideWidth", "IKPageSetup::getSlideHeight",
// "IKPageSetupSize::setSizeMode", "IKPageSetupSize::setSize", "IKSlideRangeDesign::getDesign",
// "IKSlideRangeDesign::setDesign", "IKCustomLayoutDelete::deleteLayout",
// "IKDesignMaster::getSlideMaster", "IKSlideMaster::getCustomLayouts",
// "_XCreateFastStreamSpecial", "IKFastStream::write", "IKFastStream::read",
// "IKFastStream::seek", "IKFastStream::stat".
#include "yexcore/kyexcoreapi.h"

#include <cstdint>

// The presentations of the application (asked of the core application).
struct IKPresentations : IUnknown
{
    // A new presentation with one title slide and the host's default design.
    // withWindow non-zero: in a window of its own, among the documents and
    // active; 0: in no window and not among the documents (it goes with its
    // last reference). Gives its document.
    virtual HRESULT add(int withWindow, IKDocument **document) = 0;
};
MRA_DECLARE_IID(IKPresentations, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3501}")

// Page setup of a presentation: the slide size in points.
struct IKPageSetup : IUnknown
{
    virtual HRESULT getSlideWidth(float *width) = 0;
    virtual HRESULT getSlideHeight(float *height) = 0;
};
MRA_DECLARE_IID(IKPageSetup, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3502}")

// Changing the slide size (asked of IKPageSetup). The mode says how the
// slides follow the new size; 0 scales nothing. The size is one edit.
struct IKPageSetupSize : IUnknown
{
    virtual HRESULT setSizeMode(int mode) = 0;
    virtual HRESULT setSize(float width, float height) = 0;
};
MRA_DECLARE_IID(IKPageSetupSize, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3503}")

// Where and how saveToStream writes: target kind 4 is a stream (an
// IKFastStream in `target`); file format 24 is the presentation file
// (the core's slide file, KYexSlideFile). The other fields keep the host's
// defaults.
struct KPresentationSaveOptions
{
    int targetKind = 0;
    IUnknown *target = nullptr;
    int fileFormat = 0;
    int embedFonts = 0;
    int compatibility = 0;
    BSTR password;
};

// Further operations of a presentation (asked of IKPresentation).
struct IKPresentationEx : IUnknown
{
    virtual HRESULT getPageSetup(IKPageSetup **pageSetup) = 0;
    // The paired calls around a batch of edits by a program (they nest;
    // unlockUpdate without lockUpdate is E_FAIL).
    virtual HRESULT lockUpdate() = 0;
    virtual HRESULT unlockUpdate() = 0;
    // E_INVALIDARG for another target kind or file format, or no stream.
    virtual HRESULT saveToStream(const KPresentationSaveOptions &options) = 0;
    // KTRUE: the presentation counts as saved (closing it asks nothing).
    virtual HRESULT setSaved(int saved) = 0;
};
MRA_DECLARE_IID(IKPresentationEx, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3504}")

// The design of a slide range (asked of what IKSlideRanges::getRange and
// IKSlideRangeCopy::copyTo give): the design of its first slide; setting it
// puts every slide of the range on that design (a design of another
// presentation is copied in first, unless an equal one is there), each onto
// the design's layout of its layout's name, else its first layout. A design
// marked "preserved": false (fixture member; the designs of a windowless new
// presentation) that no slide uses any more is dropped then.
struct IKSlideRangeDesign : IUnknown
{
    virtual HRESULT getDesign(IKDesign **design) = 0;
    virtual HRESULT setDesign(IKDesign *design) = 0;
};
MRA_DECLARE_IID(IKSlideRangeDesign, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3505}")

// Deleting a layout (asked of IKCustomLayout): E_FAIL, and the layout stays,
// while a slide is on it.
struct IKCustomLayoutDelete : IUnknown
{
    virtual HRESULT deleteLayout() = 0;
};
MRA_DECLARE_IID(IKCustomLayoutDelete, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3506}")

// The slide master of a design, with the design's layouts.
struct IKSlideMaster : IUnknown
{
    virtual HRESULT getCustomLayouts(IKCustomLayouts **layouts) = 0;
};
MRA_DECLARE_IID(IKSlideMaster, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3507}")

// Asked of IKDesign.
struct IKDesignMaster : IUnknown
{
    virtual HRESULT getSlideMaster(IKSlideMaster **master) = 0;
};
MRA_DECLARE_IID(IKDesignMaster, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3508}")

// What a stream tells of itself; the name is left out with kStatNoName.
struct KStreamStat
{
    BSTR name;
    uint64_t size = 0;
};
enum KStreamStatFlag { kStatDefault = 0, kStatNoName = 1 };
enum KStreamSeekOrigin { kSeekSet = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// A growable stream in memory.
struct IKFastStream : IUnknown
{
    virtual HRESULT write(const char *data, uint32_t size, uint32_t *written) = 0;
    // S_FALSE when fewer than `size` bytes were left.
    virtual HRESULT read(char *buffer, uint32_t size, uint32_t *read) = 0;
    virtual HRESULT seek(int64_t offset, int origin, uint64_t *position) = 0;
    virtual HRESULT stat(KStreamStat *stat, int flag) = 0;
};
MRA_DECLARE_IID(IKFastStream, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D3509}")

// A new empty fast memory stream.
HRESULT _XCreateFastStreamSpecial(IKFastStream **stream);
