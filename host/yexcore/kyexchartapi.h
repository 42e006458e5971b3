#pragma once
// Texts of the presentation core that belong to no shape of the slide: the
// text of a SmartArt node and the title of a chart. Each sits in a text shape
// of its own whose text frame holds it, as a table cell's text does, so that
// character formats (fonts, sizes) apply to it like to any shape's text.
//
// Fixture members: a node of "smartart"."nodes" may carry, beside "text" and
// "level", what a text shape carries ("font", "runs", ...); a chart is a shape
// of type 3 with "chart": {"title": {"text", "font", "runs", ...}} (without
// "title" the chart has none).
#include "yexcore/kyexcoreapi.h"

// Asked of an IKSmartArtNode: the shape holding the node's text.
struct IKSmartArtNodeShape : IUnknown
{
    virtual HRESULT getShape(IKShape **shape) = 0;
};
MRA_DECLARE_IID(IKSmartArtNodeShape, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D4601}")

struct IKChart : IUnknown
{
    virtual HRESULT getHasTitle(int *hasTitle) = 0;
    // The shape holding the title's text; E_FAIL without a title.
    virtual HRESULT getChartTitle(IKShape **title) = 0;
};
MRA_DECLARE_IID(IKChart, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D4602}")

// Asked of an IKShape: its chart (a shape of type 3).
struct IKChartShape : IUnknown
{
    virtual HRESULT getHasChart(int *hasChart) = 0;
    virtual HRESULT getChart(IKChart **chart) = 0;
};
MRA_DECLARE_IID(IKChartShape, "{7E0D1A00-3C5B-4E21-9F40-5A1B2C3D4603}")
