#pragma once
// The reading of one JSON tree family, shared by the two tree targets: the
// input read as a whole document and as a single node of the type its
// "node_type" names; what was read is written again, read back and written
// once more.
#include "fuzzsupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace kyexfuzz {

template <class Document, class Node>
void readTree(const uint8_t *data, size_t size)
{
    ensureApp();
    const QJsonObject object = QJsonDocument::fromJson(bytes(data, size)).object();

    Document document;
    if (document.fromJson(object)) {
        QJsonObject written;
        document.toJson(written);
        Document again;
        again.fromJson(written);
        QJsonObject rewritten;
        again.toJson(rewritten); // not always equal: a diagram of spans is read back as an outline
    }

    std::unique_ptr<Node> node(Node::createChildByType(object));
    if (node) {
        QJsonObject written;
        node->toJson(written);
        (void)node->text();
        std::unique_ptr<Node> child(node->createChild(written));
        if (child)
            child->fromJson(written);
    }
}

} // namespace kyexfuzz
