#pragma once
// Host-facing interfaces of the presentation core that the AI dock bridge
// uses: a presentation's event source and its sink, the view kind of a
// document window, selection and notes objects as notification senders,
// slide transitions and the font of text ranges. Slide backgrounds are in
// kyexpictureapi.h.
//
// Conventions as in kyexcoreapi.h.
#include "yexcore/kyexcoreapi.h"

// Kinds a core object reports, beside those of mradocument.h.
enum : uint32_t {
    kCoreKindSelection = 0x80000403u,
    kCoreKindNotesObject = 0x80000419u,
};

// Notification types beside those of mradocument.h.
enum KDockNotifyType : int {
    kNotifyDocumentChanged = 9,
    kNotifyNotesChanged = 47,
    kNotifyCloudFileId = 149,
    kNotifyNotesSlideChanged = 514,
    kNotifyNotesPaneChanged = 8194,
    kNotifySelectionObjectChanged = 8196,
};

// Receives a presentation's events (kind 2: its content changed).
struct IPresentationEvent : IUnknown
{
    virtual HRESULT onPresentationEvent(IUnknown *sender, int kind) = 0;
};
MRA_DECLARE_IID(IPresentationEvent, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0301}")

// The event source of a presentation (asked of its document).
struct IKPresentationEventSource : IUnknown
{
    virtual HRESULT advise(IPresentationEvent *sink, int cookie) = 0;
    virtual HRESULT unadvise(IPresentationEvent *sink) = 0;
    // Sends the event to every advised sink, the document as sender.
    virtual HRESULT raiseEvent(int kind, int argument) = 0;
};
MRA_DECLARE_IID(IKPresentationEventSource, "{E75A8F90-B687-485A-952F-247D1207F407}")

// A window's selection as a notification sender (core kind 0x80000403).
struct IKSelectionObject : IUnknown
{
    // The view of the selection's window (answers IKCoreView).
    virtual HRESULT getView(IKView **view) = 0;
    // Deletes what is selected (the selected shapes).
    virtual HRESULT deleteContents() = 0;
};
MRA_DECLARE_IID(IKSelectionObject, "{44720454-94BF-4940-926D-4F38FECF2A47}")

// The view side of a document window: its view kind (1 the slide is
// edited, 2 its notes are edited, 0 any other view) and its selection object.
struct IKWindowViewKind : IUnknown
{
    virtual HRESULT getViewKind(int *kind) = 0;
    virtual HRESULT getSelectionObject(IKSelectionObject **selection) = 0;
};
MRA_DECLARE_IID(IKWindowViewKind, "{6810C035-CDBE-4D5B-BD31-32D3E8D45572}")

// The notes of a slide as a notification sender (core kind 0x80000419).
struct IKNotesObject : IUnknown
{
    virtual HRESULT getDocument(IKDocument **document) = 0;
    // The 1-based index of the slide; unchanged when unknown.
    virtual HRESULT getSlideIndex(int *index) = 0;
};
MRA_DECLARE_IID(IKNotesObject, "{4472046B-94BF-4940-926D-4F38FECF2A47}")

// The slide transition of a presentation (asked of the presentation).
struct IKTransitionSettings : IUnknown
{
    virtual HRESULT setEntryEffect(int effect) = 0;
    // Gives every slide the effect last set.
    virtual HRESULT applyToAll() = 0;
};
MRA_DECLARE_IID(IKTransitionSettings, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0302}")

// The font of a text range (asked of an IKTextRange); script 0 is Latin text.
struct IKTextFontName : IUnknown
{
    virtual HRESULT setFontName(int script, const BSTR &name) = 0;
};
MRA_DECLARE_IID(IKTextFontName, "{908E9536-3BFD-441D-9266-E251BC070FC9}")
