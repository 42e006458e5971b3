/*
 * Walks the node tree of a page description and builds two parallel lists, one of slide objects
 * and one of single-page documents. load hands each page to loadPage, where collectShapes goes
 * down the tree and addShape writes a shape for each leaf it knows. The slide, diagram and picture
 * list under construction are members shared by these methods, so they have to be emptied between
 * pages and diagrams. buildSlideShapes works on the finished lists and therefore comes after load,
 * while collectPageTexts reads a document without touching any of this state.
 */
#include "models/beautify/beautifypagedescription.h"

#include "models/outlinetree/outlinetreecommon.h"

#include <QHash>

namespace {
const QString kChildren = QStringLiteral("children");
const QString kNodeType = QStringLiteral("node_type");
const QString kSlideShapes = QStringLiteral("slideShapes");

// Authors and plain texts share the code "f" in nodeTypeCode; this sub type is what tells an
// author's shape apart.
QString subTypeOf(const QString &nodeType)
{
    return nodeType == QLatin1String("nt_author") ? QStringLiteral("b") : QString();
}
} // namespace

QString BeautifyPageDescription::nodeTypeCode(const QString &nodeType)
{
    // A type missing here gives an empty code, by which collectShapes drops a leaf. "nt_diagram"
    // is not listed because diagrams get their code from diagramTypeCode.
    static const QHash<QString, QString> table{
        {"nt_title", "a"},       {"nt_text", "f"},    {"nt_diagram_item", "h"},
        {"nt_section_num", "e"}, {"nt_picture", "d"}, {"nt_item_num", "i"},
        {"nt_author", "f"},
    };
    return table.value(nodeType);
}

QString BeautifyPageDescription::diagramTypeCode(const QString &diagramType)
{
    // These codes are the letters addShape looks for in "lmnopqr", so a new diagram type needs its
    // letter in both places.
    static const QHash<QString, QString> table{
        {"dt_seq", "l"}, {"dt_stp", "m"}, {"dt_dis", "n"}, {"dt_pyr", "o"},
        {"dt_hie", "p"}, {"dt_cir", "q"}, {"dt_cst", "r"},
    };
    return table.value(diagramType);
}

void BeautifyPageDescription::clear()
{
    // load only adds to the lists, so without this call the pages of a second description would
    // follow those of the first.
    m_pages.clear();
    m_documents.clear();
    m_slide = QJsonObject();
    m_diagram = QJsonObject();
    // Ids of an earlier description must not resolve in the next one.
    m_attachments.clear();
    m_pictureUrls = QJsonArray();
}

bool BeautifyPageDescription::load(const QJsonObject &description)
{
    const QJsonArray attachments = description.value(QLatin1String("attachment")).toArray();
    // The map has to be filled before the pages are read, because addShape looks up picture URLs
    // in it. If an id occurs twice, the later URL wins.
    for (const QJsonValue &e : attachments) {
        const QJsonObject o = e.toObject();
        m_attachments.insert(o.value(QLatin1String("attachment_id")).toString(),
                             o.value(QLatin1String("url")).toString());
    }
    const QJsonValue root = description.value(QLatin1String("root_node"));
    if (root.isUndefined())
        return false;
    const QJsonValue pages = root.toObject().value(kChildren);
    if (pages.isUndefined())
        return false;
    // A "children" value that is not an array becomes an empty one here, and load then returns
    // true without adding pages.
    const QJsonArray pageArray = pages.toArray();
    for (const QJsonValue &e : pageArray) {
        const QJsonObject page = e.toObject();
        // Pages without a type are skipped. The result of loadPage is not used, so a page without
        // children leaves no entry and does not make load fail.
        if (!page.value(QLatin1String("page_type")).toString().isEmpty())
            loadPage(page);
    }
    return true;
}

bool BeautifyPageDescription::loadPage(const QJsonObject &page)
{
    if (page.value(kChildren).toArray().isEmpty())
        return false;
    // The paths start empty, so the page itself adds no segment to the template unit ids.
    collectShapes(page, QString(), QString());
    if (!m_pictureUrls.isEmpty())
        m_slide.insert(QStringLiteral("imgUrls"), m_pictureUrls);
    m_pages.append(PageEntry{page.value(QLatin1String("page_type")).toString(), m_slide});
    // The finished slide was copied into its entry; without this reset the next page would go on
    // adding to the same shapes and pictures.
    m_slide = QJsonObject();
    m_pictureUrls = QJsonArray();

    QJsonObject copy = page;
    // Done on a copy and after the shapes were collected: pictures stay in the slide object and
    // its "imgUrls" but are left out of the document.
    removePictureNodes(copy);
    copy.insert(QStringLiteral("radio"), QStringLiteral("16:9"));
    QJsonObject document;
    document.insert(QStringLiteral("data_comment"), outline_tree::dataComment());
    document.insert(QStringLiteral("data_describe_type"), QStringLiteral("dt_page"));
    document.insert(QStringLiteral("data_version"), QStringLiteral("1.0"));
    document.insert(QStringLiteral("root_node"), copy);
    m_documents.append(document);
    return true;
}

// Each level adds one code and one number to the two paths. For the first text in the second item
// of a page's first "dt_seq" diagram, the codes grow from "l_" over "l_h_" to "l_h_f_" and the
// numbers from "1_" over "1_2_" to "1_2_1_". The closing underscores are cut at the leaf, which
// gives the id "*l_h_f*1_2_1".
void BeautifyPageDescription::collectShapes(const QJsonObject &node, const QString &codePath,
                                            const QString &indexPath)
{
    if (node.contains(kChildren)) {
        QHash<QString, int> counts;
        const QJsonArray children = node.value(kChildren).toArray();
        for (const QJsonValue &e : children) {
            const QJsonObject child = e.toObject();
            const QString type = child.value(kNodeType).toString();
            const bool isDiagram = type == QLatin1String("nt_diagram");
            const QString code = isDiagram
                ? diagramTypeCode(child.value(QLatin1String("diagram_type")).toString())
                : nodeTypeCode(type);
            // Counted per code among the children of one node, not per type: a text followed by an
            // author, both "f", get 1 and 2.
            const int count = counts.value(code) + 1;
            counts.insert(code, count);
            const QString countText = QString::number(count);
            // The diagram has to be open before its children are visited, since addShape appends
            // to m_diagram. It is stored and emptied after them, so a diagram without children is
            // still added, with an empty list.
            if (isDiagram)
                beginDiagram(code, countText);
            collectShapes(child, codePath + code + QLatin1Char('_'), indexPath + countText + QLatin1Char('_'));
            if (isDiagram) {
                QJsonArray shapes = m_slide.value(kSlideShapes).toArray();
                shapes.append(m_diagram);
                m_slide.insert(kSlideShapes, shapes);
                m_diagram = QJsonObject();
            }
        }
        // A node that has the "children" key does not become a shape itself, even when the array
        // is empty.
        return;
    }
    const QString type = node.value(kNodeType).toString();
    if (nodeTypeCode(type).isEmpty())
        return;
    addShape(codePath.left(codePath.size() - 1), subTypeOf(type), indexPath.left(indexPath.size() - 1), node);
}

void BeautifyPageDescription::beginDiagram(const QString &code, const QString &count)
{
    m_diagram.insert(QStringLiteral("type"), code);
    m_diagram.insert(QStringLiteral("index"), count);
    m_diagram.insert(QStringLiteral("templateUnitId"), QLatin1Char('*') + code + QLatin1Char('*') + count);
    m_diagram.insert(QStringLiteral("list"), QJsonArray());
}

void BeautifyPageDescription::addShape(const QString &codePath, const QString &subType,
                                       const QString &indexPath, const QJsonObject &leaf)
{
    const QStringList codes = codePath.split(QLatin1Char('_'));
    const QStringList indexes = indexPath.split(QLatin1Char('_'));
    QJsonObject shape;
    shape.insert(QStringLiteral("type"), codes.last());
    shape.insert(QStringLiteral("index"), indexes.first());
    // With the index path "1_2_1", "index" is "1" and "itemIndex" is "2"; with a single number
    // such as "3", both are "3".
    shape.insert(QStringLiteral("itemIndex"), indexes.size() >= 2 ? indexes.at(1) : indexes.first());
    shape.insert(QStringLiteral("templateUnitId"), QLatin1Char('*') + codePath + QLatin1Char('*') + indexPath);

    const QString type = leaf.value(kNodeType).toString();
    if (type == QLatin1String("nt_section_num")) {
        shape.insert(QStringLiteral("data"), leaf.value(QLatin1String("num")));
    } else if (type == QLatin1String("nt_picture")) {
        const QString id = leaf.value(QLatin1String("attachment_id")).toString();
        // A picture without an attachment id gets neither the marks nor a URL. An id unknown to
        // the map adds an empty string to the URLs.
        if (!id.isEmpty()) {
            shape.insert(QStringLiteral("userPicture_yexai"), true);
            shape.insert(QStringLiteral("noCrop"), true);
            m_pictureUrls.append(m_attachments.value(id));
        }
    } else if (leaf.contains(QLatin1String("text"))) {
        shape.insert(QStringLiteral("data"), leaf.value(QLatin1String("text")));
    }
    if (!subType.isEmpty())
        shape.insert(QStringLiteral("subType"), subType);
    // Item numbers are stored as numbers where the text allows it: "03" replaces the text set
    // above with 3, while "A" does not convert and stays text.
    if (codes.last() == QLatin1String("i")) {
        shape.insert(QStringLiteral("subType"), QStringLiteral("d"));
        bool ok = false;
        const int number = leaf.value(QLatin1String("text")).toString().toInt(&ok, 10);
        if (ok)
            shape.insert(QStringLiteral("data"), number);
    }
    if (codes.first() == QLatin1String("n"))
        shape.insert(QStringLiteral("templateUnitId"),
                     codes.size() == 2 ? QStringLiteral("*n_h_a*1_1_1") : QString());
    // An empty first code passes this test too, because every string contains the empty string.
    // Shapes of a diagram with an unknown type therefore also go into the diagram's list and not
    // straight onto the slide.
    if (QStringLiteral("lmnopqr").contains(codes.first())) {
        if (m_diagram.isEmpty())
            beginDiagram(codes.first(), indexes.first());
        // Qt's JSON values are copies, so the list is taken out, extended and put back; appending
        // to the copy alone would change nothing in m_diagram.
        QJsonArray list = m_diagram.value(QLatin1String("list")).toArray();
        list.append(shape);
        m_diagram.insert(QStringLiteral("list"), list);
    } else {
        QJsonArray shapes = m_slide.value(kSlideShapes).toArray();
        shapes.append(shape);
        m_slide.insert(kSlideShapes, shapes);
    }
}

int BeautifyPageDescription::buildSlideShapes(int itemCount)
{
    const int n = qMax(1, itemCount);
    int first = -1;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).pageType == QLatin1String("pt_contents")) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return 0;
    // Only the first unbroken run of contents pages is regrouped; contents pages that come after a
    // page of another type stay as they are.
    int end = first;
    while (end < m_pages.size() && m_pages.at(end).pageType == QLatin1String("pt_contents"))
        ++end;

    QJsonObject templateShape;
    QJsonArray items;
    for (int i = first; i < end; ++i) {
        const QJsonArray shapes = m_pages.at(i).slide.value(kSlideShapes).toArray();
        for (const QJsonValue &e : shapes) {
            // The last shape seen in the run serves as the pattern for all new pages: flush copies
            // its fields and replaces its list. Shapes without a list add no items.
            templateShape = e.toObject();
            const QJsonValue list = templateShape.value(QLatin1String("list"));
            if (list.isArray()) {
                for (const QJsonValue &item : list.toArray())
                    items.append(item);
            }
        }
    }

    QList<PageEntry> newPages;
    QList<QJsonObject> newDocuments;
    const int runLength = end - first;
    QJsonArray chunk;
    auto flush = [&]() {
        QJsonObject shape = templateShape;
        shape.insert(QStringLiteral("list"), chunk);
        QJsonObject slide;
        slide.insert(kSlideShapes, QJsonArray{shape});
        // Each new contents page keeps a document: the one of the page at the
        // same place in the run, or the run's last.
        newDocuments.append(m_documents.value(first + qMin(newPages.size(), runLength - 1)));
        newPages.append(PageEntry{QStringLiteral("pt_contents"), slide});
        chunk = QJsonArray();
    };
    for (int p = 1; p <= items.size(); ++p) {
        QJsonObject item = items.at(p - 1).toObject();
        // Items are numbered in pairs. With n = 3, the positions 1 to 6 get 1, 1, 2, 2, 3, 3, and
        // position 7 gives 4 % 3 = 1, where the next page begins. A remainder of 0 stands for n.
        int number = ((p + 1) / 2) % n;
        if (number == 0)
            number = n;
        QString id = item.value(QLatin1String("templateUnitId")).toString();
        const int last = id.lastIndexOf(QLatin1Char('_'));
        // The guard matters for an underscore at position 0: a start of -1 would make lastIndexOf
        // search from the end and find the same one again.
        const int before = last > 0 ? id.lastIndexOf(QLatin1Char('_'), last - 1) : -1;
        if (last >= 0 && before >= 0) {
            // Replaces the number between the last two underscores: "*l_h_f*1_5_1" with number 2
            // becomes "*l_h_f*1_2_1". Ids with fewer than two underscores keep their text.
            id = id.left(before + 1) + QString::number(number) + id.mid(last);
            item.insert(QStringLiteral("templateUnitId"), id);
        }
        item.insert(QStringLiteral("itemIndex"), QString::number(number));
        chunk.append(item);
        if (chunk.size() == 2 * n)
            flush();
    }
    // Whatever does not fill a page still gets one: with n = 3, 8 items make a page of 6 and a
    // page of 2.
    if (!chunk.isEmpty())
        flush();

    const int oldCount = m_pages.size();
    // Removes at the same index each time, because the rest of the run moves up. Pages and
    // documents change together here and below, which keeps them at equal indexes.
    for (int i = 0; i < runLength; ++i) {
        m_pages.removeAt(first);
        if (first < m_documents.size())
            m_documents.removeAt(first);
    }
    for (int i = 0; i < newPages.size(); ++i) {
        m_pages.insert(first + i, newPages.at(i));
        m_documents.insert(qMin(first + i, m_documents.size()), newDocuments.at(i));
    }
    return m_pages.size() - oldCount;
}

void BeautifyPageDescription::removePictureNodes(QJsonObject &node)
{
    if (!node.contains(kChildren))
        return;
    QJsonArray children = node.value(kChildren).toArray();
    // The index moves on only when the node stays; after a removal the next node already sits at
    // i.
    for (int i = 0; i < children.size();) {
        QJsonObject child = children.at(i).toObject();
        if (child.contains(kChildren))
            removePictureNodes(child);
        if (child.value(kNodeType).toString() == QLatin1String("nt_picture")) {
            children.removeAt(i);
            continue;
        }
        // child is a copy, so pictures removed deeper down take effect only once it is written
        // back.
        children.replace(i, child);
        ++i;
    }
    node.insert(kChildren, children);
}

void BeautifyPageDescription::collectPageTexts(const QJsonObject &document, QString &title,
                                               QStringList &texts, QJsonArray &paragraphKinds)
{
    const QJsonArray children = document.value(QLatin1String("root_node")).toObject().value(kChildren).toArray();
    // Kept for the whole document: once one diagram has shown a title, the item titles of later
    // diagrams are indented as well.
    bool diagramTitleSeen = false;
    auto tabbed = [](const QString &text) {
        // Every line becomes an entry of its own with a tab in front: "A\nB" gives "\tA" and
        // "\tB".
        QString t = QLatin1Char('\t') + text;
        t.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
        return t.split(QLatin1Char('\n'));
    };
    for (const QJsonValue &e : children) {
        const QJsonObject node = e.toObject();
        const QString type = node.value(kNodeType).toString();
        if (type == QLatin1String("nt_title")) {
            // A later title replaces an earlier one, whereas texts and kinds are appended to what
            // the caller passed in.
            title = node.value(QLatin1String("text")).toString();
        } else if (type == QLatin1String("nt_text")) {
            texts.append(node.value(QLatin1String("text")).toString());
            paragraphKinds.append(QJsonObject{{"para_list_type", 0}});
        } else if (type == QLatin1String("nt_diagram")) {
            const QJsonArray diagramChildren = node.value(kChildren).toArray();
            for (const QJsonValue &d : diagramChildren) {
                const QJsonObject child = d.toObject();
                const QString childType = child.value(kNodeType).toString();
                if (childType == QLatin1String("nt_title")) {
                    texts.append(child.value(QLatin1String("text")).toString());
                    diagramTitleSeen = true;
                } else if (childType == QLatin1String("nt_diagram_item")) {
                    const QJsonArray parts = child.value(kChildren).toArray();
                    for (const QJsonValue &p : parts) {
                        const QJsonObject part = p.toObject();
                        const QString partType = part.value(kNodeType).toString();
                        const QString text = part.value(QLatin1String("text")).toString();
                        // Without a diagram title the item's title takes the upper level; with
                        // one, it goes a level below, next to the item's texts.
                        if (partType == QLatin1String("nt_title") && !diagramTitleSeen)
                            texts.append(text);
                        else if (partType == QLatin1String("nt_title") || partType == QLatin1String("nt_text"))
                            texts.append(tabbed(text));
                    }
                }
                // Added once per child of the diagram, however many texts that child gave, so the
                // kinds do not match the texts one to one.
                paragraphKinds.append(QJsonObject{{"para_list_type", 1}});
            }
        }
    }
}
