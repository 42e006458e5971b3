/*
 * Supplies the beautify edition of the outline tree: createNode makes this family's own node
 * classes and leaves the other ids to the shared factory. The name functions pass true to the
 * shared lookup, which adds the beautify names to the common ones.
 */
#include "models/outlinetree/beautifycommondata.h"

namespace beautify_common_data {

TreeNodeBase *Family::createNode(int id)
{
    switch (id) {
    case outline_tree::NT_BgPicture: return new BgPicture;
    case outline_tree::NT_ContentOrnament: return new ContentOrnament;
    case outline_tree::NT_Ole: return new Ole;
    case outline_tree::NT_Qrcode: return new Qrcode;
    case outline_tree::NT_Video: return new Video;
    case outline_tree::NT_Audio: return new Audio;
    case outline_tree::NT_Webpage: return new Webpage;
    default: return outline_tree::createCommonNode<Family>(id);
    }
}

QString Family::editionGroup()
{
    return QStringLiteral("YEXBeautify");
}

TreeNodeBase *createNode(int id)
{
    return Family::createNode(id);
}

int nodeTypeFromName(const QString &name)
{
    return outline_tree::nodeTypeFromName(name, true);
}

QString nodeTypeName(int id)
{
    return outline_tree::nodeTypeName(id, true);
}

bool containsSpanNode(const QJsonObject &object)
{
    return outline_tree::containsSpanNode(object);
}

} // namespace beautify_common_data

// Explicit instantiations put the members of these templates for this Family into this object
// file.
template class outline_tree::SpanT<beautify_common_data::Family>;
template class outline_tree::PictureT<beautify_common_data::Family>;
template class outline_tree::DocumentT<beautify_common_data::Family>;
template class outline_tree::OutLineT<beautify_common_data::Family>;
