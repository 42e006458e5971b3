/*
 * Binds the shared outline tree code to its own Family, which has no node classes beyond those of
 * the shared factory.
 */
#include "models/outlinetree/kaiyexoutlinedata.h"

namespace kaiyex_outline_data {

TreeNodeBase *Family::createNode(int id)
{
    return outline_tree::createCommonNode<Family>(id);
}

QString Family::editionGroup()
{
    return QStringLiteral("VOVARIvaredavOdi");
}

TreeNodeBase *createNode(int id)
{
    return Family::createNode(id);
}

// false leaves out the beautify names: "nt_qrcode" gives -1 here but 218 in the beautify lookup.
int nodeTypeFromName(const QString &name)
{
    return outline_tree::nodeTypeFromName(name, false);
}

QString nodeTypeName(int id)
{
    return outline_tree::nodeTypeName(id, false);
}

bool containsSpanNode(const QJsonObject &object)
{
    return outline_tree::containsSpanNode(object);
}

} // namespace kaiyex_outline_data

template class outline_tree::SpanT<kaiyex_outline_data::Family>;
template class outline_tree::PictureT<kaiyex_outline_data::Family>;
template class outline_tree::DocumentT<kaiyex_outline_data::Family>;
template class outline_tree::OutLineT<kaiyex_outline_data::Family>;
