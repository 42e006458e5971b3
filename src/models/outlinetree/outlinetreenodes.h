/*
 * Reads and writes trees of typed nodes as JSON, once per family F, with ownership running from
 * parent to child. Reading starts at the document, which makes its root through the static child
 * factory; containers use that same factory for each element of "children", while outline nodes
 * replace it with one that makes more outline nodes. The factory picks the class from "node_type",
 * asks F::createNode for an empty node, and lets that node fill itself. Writing walks the same
 * structure down again, and each node looks its type name up by its numeric id. A false from
 * fromJson can leave a partly filled node behind, so callers must decide whether to keep it.
 */
#pragma once
// The node machinery of the outline trees. Both families
// (kaiyex_outline_data and beautify_common_data) are instances of these
// templates over a family description F, which supplies:
//   static constexpr bool beautify;            the family's own JSON keys
//   using SpanExtras, OutLineExtras;           extra fields of spans and outlines
//   using DiagramAttribute;                    the diagram's attribute class
//   static TreeNodeBaseT<F> *createNode(int);  the family's node factory
//   static QString editionGroup();             where the edition rule looks
// A node of one family never enters a tree of the other.
#include "models/outlinetree/outlinetreecommon.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cmath>
#include <memory>
#include <vector>

namespace outline_tree {

// Root of the node classes of one family. Because it is a template over F, the two families have
// unrelated base types, and the compiler rejects a node of one in the child list of the other.
template <class F>
class TreeNodeBaseT
{
public:
    TreeNodeBaseT() = default;
    // Containers hold their children as raw owning pointers, so a memberwise copy would delete
    // every child twice. Deleting the copy operations here disables them for the derived nodes as
    // well; AttachmentT::clone shows the explicit way to copy.
    TreeNodeBaseT(const TreeNodeBaseT &) = delete;
    TreeNodeBaseT &operator=(const TreeNodeBaseT &) = delete;
    // Must stay virtual: children and the document's root node are deleted through pointers to
    // this base.
    virtual ~TreeNodeBaseT() = default;

    virtual int nodeType() const = 0;
    virtual QString text() const { return QString(); }
    // The returned pointer is borrowed from the node. Tables and logos inherit the picture's
    // override, so their stress and attributePro are not reached through here.
    virtual NodeAttributeBase *attribute() const { return nullptr; }
    virtual bool toJson(QJsonObject &object) const = 0;
    virtual bool fromJson(const QJsonObject &object) = 0;
    // The child factory: a new node (owned by the caller) for one child
    // object, chosen by its "node_type"; null when none can be made.
    virtual TreeNodeBaseT *createChild(const QJsonObject &object) const;

    // The base rule, without virtual dispatch (containers and documents use it).
    static TreeNodeBaseT *createChildByType(const QJsonObject &object);
};

// Adds an ordered, owned child list to a node, with shared helpers to read and write it under
// "children".
template <class F>
class ContainerNodeT : public TreeNodeBaseT<F>
{
public:
    using Node = TreeNodeBaseT<F>;
    // Deletes the direct children, whose own destructors take care of the levels below. A node
    // must therefore sit in one parent's list at most.
    ~ContainerNodeT() override
    {
        for (Node *child : children)
            delete child;
    }

    // Takes ownership of the node. Null is dropped, which keeps the list free of null entries for
    // writeChildren, as that calls each child without a check.
    void appendChild(Node *node)
    {
        if (node)
            children.push_back(node);
    }
    // The pointer stays owned by the container. The sign is tested before the cast to size_t,
    // where -1 would turn into a huge index; with 3 children, indexes 0 to 2 give a node, and -1
    // and 3 give null.
    Node *childAt(int index) const
    {
        return index >= 0 && index < int(children.size()) ? children[size_t(index)] : nullptr;
    }
    int childCount() const { return int(children.size()); }
    // Looks at direct children only and compares ids exactly: asking for NT_Span does not return
    // an NT_Title node, although its class derives from SpanT. The pointers are borrowed and keep
    // the child order.
    std::vector<Node *> childrenOfType(int id) const
    {
        std::vector<Node *> out;
        for (Node *child : children) {
            if (child && child->nodeType() == id)
                out.push_back(child);
        }
        return out;
    }

    std::vector<Node *> children; // owned

protected:
    // The container reading: every element of "children" made by the base
    // child factory; stops (false) at the first element that is not an object
    // or cannot be made, keeping what was read before.
    bool readChildren(const QJsonObject &object)
    {
        // A missing "children" member also gives false here, and writeChildren leaves the member
        // out for an empty list. False is therefore the normal result for a leaf, not a sign of
        // damaged input.
        const QJsonValue v = object.value(QLatin1String("children"));
        if (!v.isArray())
            return false;
        const QJsonArray array = v.toArray();
        for (const QJsonValue &e : array) {
            if (!e.isObject())
                return false;
            // This is the static factory, so overriding createChild in a subclass has no effect on
            // this loop. OutLineT has a loop of its own for that reason.
            Node *child = Node::createChildByType(e.toObject());
            if (!child)
                return false;
            appendChild(child);
        }
        return true;
    }
    bool writeChildren(QJsonObject &object) const
    {
        // nodeType() is virtual, so a class built with KindT gets its own name here without
        // overriding toJson.
        object.insert(QStringLiteral("node_type"), nodeTypeName(this->nodeType(), F::beautify));
        if (!children.empty()) {
            QJsonArray array;
            for (Node *child : children) {
                QJsonObject o;
                child->toJson(o);
                array.append(o);
            }
            object.insert(QStringLiteral("children"), array);
        }
        return true;
    }
};

// Gives a class its own node type id.
template <class Base, int Id>
class KindT : public Base
{
public:
    // The id is the one thing that changes: KindT<Span, NT_Title> runs SpanT's reading and writing
    // as it stands, and those reach this override when they look up the "node_type" name.
    int nodeType() const override { return Id; }
};

// A container whose JSON is only its children (DiagramItem, MultiPage).
template <class F, int Id>
class PlainContainerT : public ContainerNodeT<F>
{
public:
    int nodeType() const override { return Id; }
    bool toJson(QJsonObject &object) const override { return this->writeChildren(object); }
    bool fromJson(const QJsonObject &object) override { return this->readChildren(object); }
};

// Empty type that can stand in as F::SpanExtras or F::OutLineExtras when F::beautify is false. The
// code that touches extra fields sits behind if constexpr and is discarded then, so no members are
// needed.
struct NoExtras
{
};

// Text nodes. The beautify family adds its shape references.
template <class F>
class SpanT : public ContainerNodeT<F>, public F::SpanExtras
{
public:
    QString nodeText;

    int nodeType() const override { return NT_Span; }
    QString text() const override { return nodeText; }
    bool toJson(QJsonObject &object) const override
    {
        object.insert(QStringLiteral("node_type"), nodeTypeName(this->nodeType(), F::beautify));
        if (!nodeText.isEmpty())
            object.insert(QStringLiteral("text"), nodeText);
        writeExtras(object);
        writeNumber(object);
        return this->writeChildren(object);
    }
    bool fromJson(const QJsonObject &object) override
    {
        // Number, text and extras are read before the children because a leaf span returns false
        // from readChildren. By then its own fields are already in place.
        readNumber(object);
        nodeText = readString(object, QStringLiteral("text"));
        readExtras(object);
        return this->readChildren(object);
    }

protected:
    // Hooks for the numbered spans: fromJson and toJson call them, and a plain span has no number,
    // so they do nothing here.
    virtual void readNumber(const QJsonObject &) {}
    virtual void writeNumber(QJsonObject &) const {}

private:
    void writeExtras(QJsonObject &object) const
    {
        if constexpr (F::beautify) {
            if (!this->attachmentId.isEmpty())
                object.insert(QStringLiteral("attachment_id"), this->attachmentId);
            // The list wins over the single reference, and at most one of the two is written. With
            // shapeGuids holding "a" and "b" and shapeGuid "c", the output has "shape_guids" with
            // both entries and no "shape_guid", so "c" is gone after a round trip.
            if (this->shapeGuids.isEmpty()) {
                if (!this->shapeGuid.isEmpty())
                    object.insert(QStringLiteral("shape_guid"), this->shapeGuid);
            } else {
                object.insert(QStringLiteral("shape_guids"), QJsonArray::fromStringList(this->shapeGuids));
            }
            // Written even when false, unlike "copy_user_textbox" below, which appears only when
            // set.
            object.insert(QStringLiteral("ignore_matched"), this->ignoreMatched);
            if (this->copyUserTextbox)
                object.insert(QStringLiteral("copy_user_textbox"), true);
        } else {
            (void)object;
        }
    }
    void readExtras(const QJsonObject &object)
    {
        if constexpr (F::beautify) {
            this->attachmentId = readString(object, QStringLiteral("attachment_id"));
            this->shapeGuid = readString(object, QStringLiteral("shape_guid"));
            // readStringArray appends, so reading into a span that was already filled adds to the
            // old list, while the other fields are overwritten.
            readStringArray(object, QStringLiteral("shape_guids"), this->shapeGuids);
            this->ignoreMatched = readBool(object, QStringLiteral("ignore_matched"));
            this->copyUserTextbox = readBool(object, QStringLiteral("copy_user_textbox"));
        } else {
            (void)object;
        }
    }
};

// A span with a whole number in "num". createCommonNode also uses it for NT_ItemNum, by wrapping
// it in KindT.
template <class F, int Id = NT_SectionNum>
class SectionNumT : public SpanT<F>
{
public:
    int num = 0;
    int nodeType() const override { return Id; }

protected:
    // The rule of readInt applies: 3 gives 3, while 2.5, a string or a value beyond 32 bits gives
    // 0, which writeNumber then leaves out.
    void readNumber(const QJsonObject &object) override { num = readInt(object, QStringLiteral("num")); }
    void writeNumber(QJsonObject &object) const override
    {
        if (num != 0)
            object.insert(QStringLiteral("num"), num);
    }
};

// A span with a fractional "num", kept as a double where SectionNumT would turn 2.5 into 0.
template <class F>
class NumericT : public SpanT<F>
{
public:
    double num = 0.0;
    int nodeType() const override { return NT_Numeric; }

protected:
    // The namespace qualifier is required: inside this class the plain name finds the member
    // readNumber, which takes one argument and hides the free function.
    void readNumber(const QJsonObject &object) override { num = outline_tree::readNumber(object, QStringLiteral("num")); }
    void writeNumber(QJsonObject &object) const override
    {
        // Values within 1e-12 of zero count as zero and are left out: 0.001 is written, 5e-13 is
        // not. NaN fails the comparison too and is not written.
        if (std::fabs(num) > 1e-12)
            object.insert(QStringLiteral("num"), num);
    }
};

// Pictures and the kinds derived from them.
template <class F>
class PictureT : public TreeNodeBaseT<F>
{
public:
    using Attribute = PictureAttribute;

    QString attachmentId;
    QString shapeGuid;
    QString shapeId;
    bool autoGeneratePicture = false;
    bool ignoreMatched = false;
    // Null until the first read, so writePicture tests it. A picture built in code without an
    // attribute is written without the members the attribute would supply.
    std::unique_ptr<PictureAttribute> pictureAttribute;

    int nodeType() const override { return NT_Picture; }
    NodeAttributeBase *attribute() const override { return pictureAttribute.get(); }
    bool toJson(QJsonObject &object) const override { return writePicture(object); }
    bool fromJson(const QJsonObject &object) override { return readPicture(object); }

protected:
    bool writePicture(QJsonObject &object) const
    {
        object.insert(QStringLiteral("node_type"), nodeTypeName(this->nodeType(), F::beautify));
        // The qualified call bypasses virtual dispatch, so even if an object of a derived
        // attribute class is stored here, just the PictureAttribute part is written. readPicture
        // does the same on the way in.
        if (pictureAttribute)
            pictureAttribute->PictureAttribute::toJson(object);
        if (!attachmentId.isEmpty())
            object.insert(QStringLiteral("attachment_id"), attachmentId);
        if (!shapeGuid.isEmpty())
            object.insert(QStringLiteral("shape_guid"), shapeGuid);
        if (!shapeId.isEmpty())
            object.insert(QStringLiteral("shape_id"), shapeId);
        // The written value need not equal the node's field, so saving a picture and reading it
        // back can change autoGeneratePicture.
        object.insert(QStringLiteral("auto_generate_picture"),
                      pictureAutoGenerateFlag(F::editionGroup(), autoGeneratePicture));
        object.insert(QStringLiteral("ignore_matched"), ignoreMatched);
        return true;
    }
    bool readPicture(const QJsonObject &object)
    {
        if (!pictureAttribute)
            pictureAttribute = std::make_unique<PictureAttribute>();
        pictureAttribute->PictureAttribute::fromJson(object);
        attachmentId = readString(object, QStringLiteral("attachment_id"));
        shapeGuid = readString(object, QStringLiteral("shape_guid"));
        shapeId = readString(object, QStringLiteral("shape_id"));
        autoGeneratePicture = readBool(object, QStringLiteral("auto_generate_picture"));
        ignoreMatched = readBool(object, QStringLiteral("ignore_matched"));
        return true;
    }
};

// A picture with an optional stress, the highlighted row or column. A null stress means the table
// has none.
template <class F>
class TableT : public PictureT<F>
{
public:
    using Stress = TableStress;
    std::unique_ptr<TableStress> stress;

    int nodeType() const override { return NT_Table; }
    bool toJson(QJsonObject &object) const override
    {
        if (stress)
            stress->toJson(object);
        return this->writePicture(object);
    }
    bool fromJson(const QJsonObject &object) override
    {
        int pos = 0, type = 0, style = 0;
        // The stress is taken over whole or not at all: when one check fails, for example a
        // position of 0, a fresh table keeps a null stress and an already filled one keeps its old
        // values. The picture members are read in either case.
        if (TableStress::readValid(object, pos, type, style)) {
            if (!stress)
                stress = std::make_unique<TableStress>();
            stress->stressPos = pos;
            stress->stressType = type;
            stress->stressStyle = style;
        }
        return this->readPicture(object);
    }
};

// A picture that also keeps its position. The size exists twice, in attributePro and in the
// inherited pictureAttribute, so code that resizes a logo has to consider both.
template <class F>
class LogoT : public PictureT<F>
{
public:
    using AttributePro = LogoAttributePro;
    std::unique_ptr<LogoAttributePro> attributePro;

    int nodeType() const override { return NT_Logo; }
    bool toJson(QJsonObject &object) const override
    {
        // Written before the picture part on purpose of order: QJsonObject::insert replaces an
        // existing key, so where both parts write the same member, the value from pictureAttribute
        // ends up in the output.
        if (attributePro)
            attributePro->toJson(object);
        return this->writePicture(object);
    }
    bool fromJson(const QJsonObject &object) override
    {
        if (!attributePro)
            attributePro = std::make_unique<LogoAttributePro>();
        attributePro->fromJson(object);
        return this->readPicture(object);
    }
};

template <class F>
class PageT : public ContainerNodeT<F>
{
public:
    using Attribute = PageAttribute;
    // Created with the node because toJson and fromJson use it without a null test; it must not be
    // reset to null.
    std::unique_ptr<PageAttribute> pageAttribute = std::make_unique<PageAttribute>();

    int nodeType() const override { return NT_Page; }
    NodeAttributeBase *attribute() const override { return pageAttribute.get(); }
    bool toJson(QJsonObject &object) const override
    {
        object.insert(QStringLiteral("node_type"), nodeTypeName(NT_Page, F::beautify));
        pageAttribute->toJson(object);
        return this->writeChildren(object);
    }
    bool fromJson(const QJsonObject &object) override
    {
        // When the attribute is refused, the children are not read and the page stays empty.
        // createChildByType still returns such a page.
        if (!pageAttribute->fromJson(object))
            return false;
        return this->readChildren(object);
    }
};

template <class F>
class DiagramT : public ContainerNodeT<F>
{
public:
    using Attribute = typename F::DiagramAttribute;
    // The class comes from the family, so one family can carry more attribute fields while this
    // code stays the same. As with pages, the pointer must stay non-null.
    std::unique_ptr<Attribute> diagramAttribute = std::make_unique<Attribute>();

    int nodeType() const override { return NT_Diagram; }
    NodeAttributeBase *attribute() const override { return diagramAttribute.get(); }
    bool toJson(QJsonObject &object) const override
    {
        object.insert(QStringLiteral("node_type"), nodeTypeName(NT_Diagram, F::beautify));
        diagramAttribute->toJson(object);
        return this->writeChildren(object);
    }
    bool fromJson(const QJsonObject &object) override
    {
        if (!diagramAttribute->fromJson(object))
            return false;
        return this->readChildren(object);
    }
};

// Colours, fonts and a template id. Reading and writing are not mirror images: toJson adds a
// "theme" member to the enclosing object, whereas fromJson expects the inner object, which
// DocumentT unwraps first.
template <class F>
class ThemeT : public TreeNodeBaseT<F>
{
public:
    std::vector<int> colors;
    std::vector<QString> fonts;
    QString templateId;

    int nodeType() const override { return NT_Theme; }
    // Written as the member "theme" of the given object, only when it holds anything.
    bool toJson(QJsonObject &object) const override
    {
        if (colors.empty() && fonts.empty() && templateId.isEmpty())
            return true;
        QJsonObject theme;
        if (!colors.empty()) {
            QJsonArray array;
            for (int c : colors)
                array.append(c);
            theme.insert(QStringLiteral("color"), array);
        }
        if (!fonts.empty()) {
            QJsonArray array;
            for (const QString &f : fonts)
                array.append(f);
            theme.insert(QStringLiteral("font"), array);
        }
        if (!templateId.isEmpty())
            theme.insert(QStringLiteral("template_id"), templateId);
        object.insert(QStringLiteral("theme"), theme);
        return true;
    }
    // Reads the theme's own object.
    bool fromJson(const QJsonObject &object) override
    {
        const QJsonValue color = object.value(QLatin1String("color"));
        if (color.isArray()) {
            const QJsonArray array = color.toArray();
            for (const QJsonValue &e : array) {
                // readInt works on a member of an object, so the bare array element is wrapped
                // under a temporary key to get the same number rule. An unusable element becomes 0
                // instead of being skipped, so [1, "x", 3] is read as 1, 0, 3 and later colours
                // keep their index.
                QJsonObject holder;
                holder.insert(QStringLiteral("v"), e);
                colors.push_back(readInt(holder, QStringLiteral("v")));
            }
        }
        const QJsonValue font = object.value(QLatin1String("font"));
        if (font.isArray()) {
            const QJsonArray array = font.toArray();
            for (const QJsonValue &e : array)
                fonts.push_back(e.isString() ? e.toString() : QString());
        }
        templateId = readString(object, QStringLiteral("template_id"));
        return true;
    }
};

// One entry of the attachment list. It writes no "node_type", since AttachmentT makes its items
// directly and not through the type factory.
template <class F>
class AttachmentItemT : public TreeNodeBaseT<F>
{
public:
    int attachmentFormat = af_pic;
    QString attachmentId;
    QString url;

    int nodeType() const override { return NT_AttachmentItem; }
    bool toJson(QJsonObject &object) const override
    {
        if (!url.isEmpty())
            object.insert(QStringLiteral("url"), url);
        if (!attachmentId.isEmpty())
            object.insert(QStringLiteral("attachment_id"), attachmentId);
        object.insert(QStringLiteral("attachment_format"), enumName(attachmentFormatNames(), attachmentFormat));
        return true;
    }
    bool fromJson(const QJsonObject &object) override
    {
        // A missing format keeps the current value, af_pic on a new item, and reading goes on. An
        // unknown name stops here, before the url and the id are read.
        if (!readEnum(object, QStringLiteral("attachment_format"), attachmentFormatNames(), attachmentFormat))
            return false;
        url = readString(object, QStringLiteral("url"));
        attachmentId = readString(object, QStringLiteral("attachment_id"));
        return true;
    }
};

// The document's attachment list, a container whose children are stored under "attachment" instead
// of "children".
template <class F>
class AttachmentT : public ContainerNodeT<F>
{
public:
    using Item = AttachmentItemT<F>;

    int nodeType() const override { return NT_Attachment; }
    // Both read and write the member "attachment" of the enclosing object.
    bool toJson(QJsonObject &object) const override
    {
        if (this->children.empty())
            return true;
        QJsonArray array;
        for (auto *child : this->children) {
            if (!child)
                continue;
            QJsonObject o;
            child->toJson(o);
            array.append(o);
        }
        object.insert(QStringLiteral("attachment"), array);
        return true;
    }
    bool fromJson(const QJsonObject &object) override
    {
        const QJsonValue v = object.value(QLatin1String("attachment"));
        if (!v.isArray())
            return false;
        const QJsonArray array = v.toArray();
        for (const QJsonValue &e : array) {
            if (!e.isObject())
                return false;
            auto *item = new Item;
            // The result is not used: an item with an unknown format name stays in the list with
            // its default fields, so there is one entry per object read.
            item->fromJson(e.toObject());
            this->appendChild(item);
        }
        return true;
    }
    // A new list (owned by the caller) with a copy of every item.
    AttachmentT *clone() const
    {
        auto *copy = new AttachmentT;
        for (auto *child : this->children) {
            // The cast gives null both for a null entry and for a node that is not an item, and
            // neither is copied.
            auto *item = dynamic_cast<Item *>(child);
            if (!item)
                continue;
            auto *n = new Item;
            n->attachmentId = item->attachmentId;
            n->url = item->url;
            // Values outside 0 to 4 (af_pic to af_pptx) fall back to af_pic. The unsigned cast
            // covers negatives with the same test: -1 becomes a very large number and fails, while
            // 4 passes and is kept.
            n->attachmentFormat = unsigned(item->attachmentFormat) < 5u ? item->attachmentFormat : int(af_pic);
            copy->appendChild(n);
        }
        return copy;
    }
    // Lets tests and readers reach the raw list (a null entry is skipped by clone).
    void appendRaw(TreeNodeBaseT<F> *node) { this->children.push_back(node); }
};

// The outline node: every descendant is an outline node that takes the text
// of the object it is made from.
template <class F>
class OutLineT : public ContainerNodeT<F>, public F::OutLineExtras
{
public:
    QString nodeText;

    int nodeType() const override { return NT_OutLine; }
    TreeNodeBaseT<F> *createChild(const QJsonObject &object) const override
    {
        // A node type has to be present, but its value does not matter: whatever the object says
        // it is, an outline node is made from it.
        if (readString(object, QStringLiteral("node_type")).isEmpty())
            return nullptr;
        auto *child = new OutLineT;
        child->nodeText = readString(object, QStringLiteral("text"));
        // The result is ignored because a leaf has no "children" array and so returns false; the
        // child with its text is still wanted. fromJson does not read "text", which is why it is
        // set just above.
        child->fromJson(object);
        return child;
    }
    bool fromJson(const QJsonObject &object) override
    {
        const QJsonValue v = object.value(QLatin1String("children"));
        if (!v.isArray())
            return false;
        const QJsonArray array = v.toArray();
        for (const QJsonValue &e : array) {
            if (!e.isObject())
                return false;
            // Uses the virtual createChild, not the static factory, which makes every level below
            // an outline node as well.
            TreeNodeBaseT<F> *child = createChild(e.toObject());
            if (!child)
                return false;
            this->appendChild(child);
        }
        if constexpr (F::beautify) {
            readStringArray(object, QStringLiteral("shape_guids"), this->shapeGuids);
            this->attachmentId = readString(object, QStringLiteral("attachment_id"));
        }
        return true;
    }
    bool toJson(QJsonObject &object) const override
    {
        // An outline is stored as a diagram. createChildByType reverses this when it finds a span
        // leaf below an object whose type name means NT_Diagram.
        object.insert(QStringLiteral("node_type"), QStringLiteral("nt_diagram"));
        if (!nodeText.isEmpty())
            object.insert(QStringLiteral("text"), nodeText);
        if (!this->children.empty()) {
            QJsonArray array;
            for (auto *child : this->children) {
                QJsonObject o;
                child->toJson(o);
                // Replaces the "nt_diagram" the child has just written about itself. After the
                // whole recursion, only the outermost outline node still has that name, so this
                // line has to come after child->toJson.
                o.insert(QStringLiteral("node_type"), nodeTypeName(NT_OutLine, F::beautify));
                array.append(o);
            }
            object.insert(QStringLiteral("children"), array);
        }
        if constexpr (F::beautify) {
            // One reference at most is written, with the list taking precedence over the
            // attachment id, although reading fills both.
            if (!this->shapeGuids.isEmpty())
                object.insert(QStringLiteral("shape_guids"), QJsonArray::fromStringList(this->shapeGuids));
            else if (!this->attachmentId.isEmpty())
                object.insert(QStringLiteral("attachment_id"), this->attachmentId);
        }
        return true;
    }
};

// The root of a tree: its root node, theme and attachment list.
template <class F>
class DocumentT : public TreeNodeBaseT<F>
{
public:
    using Theme = ThemeT<F>;
    using Attachment = AttachmentT<F>;

    int dataVersion = 1;
    std::unique_ptr<Theme> theme;
    std::unique_ptr<TreeNodeBaseT<F>> rootNode;
    std::unique_ptr<Attachment> attachmentList;
    int dataDescribeType = dt_page;
    QString docName;

    int nodeType() const override { return NT_Document; }

    // Changing the type drops the root node; an unknown or equal type does nothing.
    void setDataDescribeType(int type)
    {
        // The cast rejects negative values together with those above dt_multi_page's neighbour
        // dt_diagram (2): -1 becomes a very large unsigned number. An equal type returns early, so
        // the existing tree is kept.
        if (unsigned(type) > 2u || type == dataDescribeType)
            return;
        dataDescribeType = type;
        rootNode.reset();
    }
    Attachment *attachment() const { return attachmentList.get(); }
    // Takes ownership and deletes the list held before; null removes it. attachment() hands out a
    // borrowed pointer that is invalid after this call.
    void setAttachment(Attachment *list) { attachmentList.reset(list); }

    bool toJson(QJsonObject &object) const override
    {
        object.insert(QStringLiteral("data_comment"), dataComment());
        object.insert(QStringLiteral("data_describe_type"), enumName(dataDescribeTypeNames(), dataDescribeType));
        if (!docName.isEmpty())
            object.insert(QStringLiteral("doc_name"), docName);
        // fromJson insists on "1.0", so a document whose dataVersion is not 1 is written without
        // the member and cannot be read back.
        if (dataVersion == 1)
            object.insert(QStringLiteral("data_version"), QStringLiteral("1.0"));
        if (rootNode) {
            QJsonObject root;
            rootNode->toJson(root);
            object.insert(QStringLiteral("root_node"), root);
        }
        if (theme)
            theme->toJson(object);
        if (attachmentList)
            attachmentList->toJson(object);
        return true;
    }

    bool fromJson(const QJsonObject &object) override
    {
        // Sets the field directly and not through setDataDescribeType, so the old root node stays
        // until a new one has been made. Each later failure returns false with the fields read so
        // far already changed.
        if (!readEnum(object, QStringLiteral("data_describe_type"), dataDescribeTypeNames(), dataDescribeType))
            return false;
        const QString version = readString(object, QStringLiteral("data_version"));
        if (version.compare(QLatin1String("1.0"), Qt::CaseInsensitive) != 0)
            return false;
        dataVersion = 1;
        docName = readString(object, QStringLiteral("doc_name"));
        const QJsonValue root = object.value(QLatin1String("root_node"));
        if (!root.isObject())
            return false;
        TreeNodeBaseT<F> *node = TreeNodeBaseT<F>::createChildByType(root.toObject());
        if (!node)
            return false;
        rootNode.reset(node);
        const QJsonValue themeValue = object.value(QLatin1String("theme"));
        // Absent and null are different here: a document without "theme" is fine, but "theme":
        // null is a value that is not an object and makes the reading fail. The same holds for
        // "attachment".
        if (!themeValue.isUndefined()) {
            if (!themeValue.isObject())
                return false;
            // An existing theme is reused, and its colours and fonts are appended to, so reading
            // twice into one document accumulates them. The attachment list below behaves alike.
            if (!theme)
                theme = std::make_unique<Theme>();
            if (!theme->fromJson(themeValue.toObject()))
                return false;
        }
        const QJsonValue attachmentValue = object.value(QLatin1String("attachment"));
        if (attachmentValue.isUndefined())
            return true;
        if (!attachmentValue.isArray())
            return false;
        if (!attachmentList)
            attachmentList = std::make_unique<Attachment>();
        // Gets the whole document object, not the array, because AttachmentT looks up its
        // "attachment" member itself.
        return attachmentList->fromJson(object);
    }
};

// Turns one child object into a filled node that the caller owns. Null means that the type name is
// missing or that the family's factory has no class for the id.
template <class F>
TreeNodeBaseT<F> *TreeNodeBaseT<F>::createChildByType(const QJsonObject &object)
{
    const QString name = readString(object, QStringLiteral("node_type"));
    if (name.isEmpty())
        return nullptr;
    int id = nodeTypeFromName(name, F::beautify);
    // Diagrams and outlines share a type name, so the content decides: a diagram object with a
    // span leaf below it becomes an outline. This has to happen before createNode, since the class
    // of a node cannot change afterwards.
    if (id == NT_Diagram && containsSpanNode(object))
        id = NT_OutLine;
    TreeNodeBaseT<F> *node = F::createNode(id);
    if (!node)
        return nullptr;
    // The result is deliberately not passed on, as a leaf span returns false merely for having no
    // children. Callers therefore cannot tell a partly read node from a complete one.
    node->fromJson(object);
    return node;
}

template <class F>
TreeNodeBaseT<F> *TreeNodeBaseT<F>::createChild(const QJsonObject &object) const
{
    return createChildByType(object);
}

// The node classes both families share, by id; null for any other id.
template <class F>
TreeNodeBaseT<F> *createCommonNode(int id)
{
    using Span = SpanT<F>;
    using Picture = PictureT<F>;
    // Ids without a case, such as NT_BgPicture (215) to NT_Webpage (221), give null, so a family
    // that supports them has to make those nodes in its own createNode. A new shared kind needs a
    // case here as well as an entry in the name tables.
    switch (id) {
    case NT_Span: return new Span;
    case NT_Title: return new KindT<Span, NT_Title>;
    case NT_SubTitle: return new KindT<Span, NT_SubTitle>;
    case NT_Text: return new KindT<Span, NT_Text>;
    case NT_Author: return new KindT<Span, NT_Author>;
    case NT_Date: return new KindT<Span, NT_Date>;
    case NT_SectionNum: return new SectionNumT<F>;
    case NT_Numeric: return new NumericT<F>;
    case NT_ItemNum: return new KindT<SectionNumT<F>, NT_ItemNum>;
    case NT_Year: return new KindT<Span, NT_Year>;
    case NT_Company: return new KindT<Span, NT_Company>;
    case NT_Contact: return new KindT<Span, NT_Contact>;
    case NT_Logo: return new LogoT<F>;
    case NT_WebShape: return new KindT<Picture, NT_WebShape>;
    case NT_Formula: return new KindT<Picture, NT_Formula>;
    case NT_Picture: return new Picture;
    case NT_Icon: return new KindT<Picture, NT_Icon>;
    case NT_Table: return new TableT<F>;
    case NT_Chart: return new KindT<Picture, NT_Chart>;
    case NT_Theme: return new ThemeT<F>;
    case NT_Attachment: return new AttachmentT<F>;
    case NT_AttachmentItem: return new AttachmentItemT<F>;
    case NT_Diagram: return new DiagramT<F>;
    case NT_DiagramItem: return new PlainContainerT<F, NT_DiagramItem>;
    case NT_Page: return new PageT<F>;
    case NT_MultiPage: return new PlainContainerT<F, NT_MultiPage>;
    case NT_Document: return new DocumentT<F>;
    case NT_OutLine: return new OutLineT<F>;
    default: return nullptr;
    }
}

} // namespace outline_tree
