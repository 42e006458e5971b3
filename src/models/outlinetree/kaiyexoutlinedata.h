#pragma once
// The outline tree exchanged with the presentation generation services: a
// Document holding a tree of typed nodes, an optional theme and attachment
// list, read from and written to JSON.
#include "models/outlinetree/outlinetreenodes.h"

namespace kaiyex_outline_data {

struct Family;
using TreeNodeBase = outline_tree::TreeNodeBaseT<Family>;
using NodeAttributeBase = outline_tree::NodeAttributeBase;

struct Family
{
    static constexpr bool beautify = false;
    using SpanExtras = outline_tree::NoExtras;
    using OutLineExtras = outline_tree::NoExtras;
    using DiagramAttribute = outline_tree::DiagramAttribute;
    static TreeNodeBase *createNode(int id);
    static QString editionGroup();
};

using NodeType = int;
// The enumerations and their enumerators, so that users write kaiyex_outline_data::pt_text.
using namespace outline_tree::kinds;

using ContainerNode = outline_tree::ContainerNodeT<Family>;
using Span = outline_tree::SpanT<Family>;
using Title = outline_tree::KindT<Span, 201>;
using SubTitle = outline_tree::KindT<Span, 202>;
using Text = outline_tree::KindT<Span, 203>;
using Author = outline_tree::KindT<Span, 204>;
using Date = outline_tree::KindT<Span, 205>;
using SectionNum = outline_tree::SectionNumT<Family>;
using Numeric = outline_tree::NumericT<Family>;
using ItemNum = outline_tree::KindT<SectionNum, 208>;
using Year = outline_tree::KindT<Span, 209>;
using Company = outline_tree::KindT<Span, 210>;
using Contact = outline_tree::KindT<Span, 211>;
using Picture = outline_tree::PictureT<Family>;
using Logo = outline_tree::LogoT<Family>;
using WebShape = outline_tree::KindT<Picture, 213>;
using Formula = outline_tree::KindT<Picture, 214>;
using Icon = outline_tree::KindT<Picture, 301>;
using Table = outline_tree::TableT<Family>;
using Chart = outline_tree::KindT<Picture, 303>;
using Theme = outline_tree::ThemeT<Family>;
using Attachment = outline_tree::AttachmentT<Family>;
using AttachmentItem = outline_tree::AttachmentItemT<Family>;
using Diagram = outline_tree::DiagramT<Family>;
using DiagramItem = outline_tree::PlainContainerT<Family, 402>;
using Page = outline_tree::PageT<Family>;
using MultiPage = outline_tree::PlainContainerT<Family, 501>;
using Document = outline_tree::DocumentT<Family>;
using OutLine = outline_tree::OutLineT<Family>;

// A new node of the id's class (owned by the caller); null for ids without one.
TreeNodeBase *createNode(int id);
int nodeTypeFromName(const QString &name);
QString nodeTypeName(int id);
bool containsSpanNode(const QJsonObject &object);

} // namespace kaiyex_outline_data
