#pragma once
// Layout choice on slides: the host id of a layout (above 1024, asked of a
// layout; IKSlideInterface::applyLayout applies it to a slide), and
// the slide list's insertion point when no slide is selected (asked of the
// active view: the number of slides before the caret between thumbnails).
#include "yexcore/kyexcoreapi.h"

struct IKCustomLayoutId : IUnknown
{
    virtual HRESULT getLayoutId(int *id) = 0;
};
MRA_DECLARE_IID(IKCustomLayoutId, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D0302}")

struct IKSlideInsertionPoint : IUnknown
{
    // S_FALSE and 0 when the slide list has no insertion point.
    virtual HRESULT getInsertionPoint(int *position) = 0;
};
MRA_DECLARE_IID(IKSlideInsertionPoint, "{A829DEBC-377F-471A-9C87-7BDBFFDB3D26}")

// The first host layout id; layouts are numbered from it in design order.
constexpr int kFirstHostLayoutId = 1025;
