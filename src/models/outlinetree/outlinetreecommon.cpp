/*
 * Holds the parts of the outline tree that do not depend on a Family: name tables, tolerant JSON
 * readers and the attribute structures built on them. The readers turn a missing or wrongly typed
 * value into zero, false or a null string, so such values rarely stop a read; an enumeration name
 * missing from its table does. toJson and fromJson share the same name lists, one going from index
 * to name and the other back.
 */
#include "models/outlinetree/outlinetreecommon.h"

#include "models/common/kmodelsenvironment.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace outline_tree {

namespace {
struct NameEntry
{
    int id;
    const char *name;
};

// Search order of the names; 601 shares the name of 200 and is never found.
const NameEntry kNames[] = {
    {200, "nt_span"},          {201, "nt_title"},         {202, "nt_subtitle"},
    {203, "nt_text"},          {204, "nt_author"},        {205, "nt_date"},
    {206, "nt_section_num"},   {207, "nt_numeric"},       {208, "nt_item_num"},
    {209, "nt_year"},          {210, "nt_company"},       {211, "nt_contact"},
    {300, "nt_picture"},       {301, "nt_icon"},          {302, "nt_table"},
    {303, "nt_chart"},         {304, "nt_theme"},         {400, "nt_container"},
    {401, "nt_diagram"},       {402, "nt_diagram_item"},  {500, "nt_page"},
    {501, "nt_multi_page"},    {212, "nt_logo"},          {213, "nt_webshape_chart"},
    {214, "nt_formula"},
};
const NameEntry kBeautifyNames[] = {
    {215, "nt_bg_picture"}, {216, "nt_content_ornament"}, {217, "nt_ole"},
    {218, "nt_qrcode"},     {219, "nt_video"},            {220, "nt_audio"},
    {221, "nt_webpage"},
};
} // namespace

// The order of such a list is part of its meaning: readEnum stores the index of a name and
// enumName turns it back. In pageTypeNames "pt_text" is 3, so a name inserted before it would
// shift the values behind it.
const QStringList &dataDescribeTypeNames()
{
    static const QStringList names{"dt_page", "dt_multi_page", "dt_diagram"};
    return names;
}
const QStringList &pageTypeNames()
{
    static const QStringList names{"pt_title", "pt_contents", "pt_section_title", "pt_text", "pt_end"};
    return names;
}
const QStringList &diagramTypeNames()
{
    static const QStringList names{"dt_seq", "dt_stp", "dt_cir", "dt_pyr", "dt_dis",
                                   "dt_cst", "dt_hie", "dt_pic", "dt_mat"};
    return names;
}
const QStringList &attachmentFormatNames()
{
    static const QStringList names{"af_pic", "af_mra_table_clip_bin", "af_mra_table_clip_html",
                                   "af_mra_chart_clip_bin", "af_pptx"};
    return names;
}
const QStringList &stressTypeNames()
{
    static const QStringList names{"st_row", "st_column"};
    return names;
}
const QStringList &stressStyleNames()
{
    static const QStringList names{"ss_bottom_border", "ss_fill_background", "ss_outer_border",
                                   "ss_float"};
    return names;
}

QString dataComment()
{
    return QStringLiteral("fenro美化3.0标准数据格式");
}

// A null string stands for a missing key as well as for a value that is not a string.
QString readString(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}

// Accepts whole numbers only: 12.0 gives 12, while 12.5, "12" and a missing key give 0. Callers
// cannot tell these from a real 0.
int readInt(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d)
        return 0;
    // Checked before the cast, because converting a double outside the range of int is undefined
    // in C++. 3000000000 gives 0.
    if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
        return 0;
    return int(d);
}

double readNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isDouble() ? v.toDouble() : 0.0;
}

bool readBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isBool() ? v.toBool() : false;
}

// Has three outcomes: a missing, empty or non-string value returns true and leaves field as it
// was, a known name in any letter case stores its index, and an unknown name returns false with
// field untouched. A caller that requires the value has to test for the empty string itself.
bool readEnum(const QJsonObject &object, const QString &key, const QStringList &names, int &field)
{
    const QString name = readString(object, key);
    if (name.isEmpty())
        return true;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            field = i;
            return true;
        }
    }
    return false;
}

QString enumName(const QStringList &names, int value)
{
    return value >= 0 && value < names.size() ? names.at(value) : QString();
}

// Adds to out without clearing it and skips elements that are not strings: ["a", 1, "b"] adds two
// entries.
void readStringArray(const QJsonObject &object, const QString &key, QStringList &out)
{
    const QJsonValue v = object.value(key);
    if (!v.isArray())
        return;
    const QJsonArray array = v.toArray();
    for (const QJsonValue &e : array) {
        if (e.isString())
            out.append(e.toString());
    }
}

// Searches depth first and stops at the first hit. Where children is an array, the object's own
// node_type is not looked at, so a node with an empty children array gives false even if it is an
// nt_span.
bool containsSpanNode(const QJsonObject &object)
{
    const QJsonValue children = object.value(QLatin1String("children"));
    if (children.isArray()) {
        const QJsonArray array = children.toArray();
        for (const QJsonValue &e : array) {
            if (e.isObject() && containsSpanNode(e.toObject()))
                return true;
        }
        return false;
    }
    const QJsonValue type = object.value(QLatin1String("node_type"));
    if (type.isUndefined())
        return false;
    return type.isString() && type.toString() == QLatin1String("nt_span");
}

// Compares without regard to case and returns -1 for an unknown name.
int nodeTypeFromName(const QString &name, bool beautify)
{
    for (const NameEntry &e : kNames) {
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.id;
    }
    if (beautify) {
        for (const NameEntry &e : kBeautifyNames) {
            if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
                return e.id;
        }
    }
    return -1;
}

QString nodeTypeName(int id, bool beautify)
{
    // NT_OutLine is written under the span name, so reading that name back gives 200.
    if (id == NT_OutLine)
        return QStringLiteral("nt_span");
    for (const NameEntry &e : kNames) {
        if (e.id == id)
            return QLatin1String(e.name);
    }
    if (beautify) {
        for (const NameEntry &e : kBeautifyNames) {
            if (e.id == id)
                return QLatin1String(e.name);
        }
    }
    return QString();
}

// When the host edition value is "vu", the online parameter decides alone and own is ignored: with
// own true and no parameter set the result is false. For other values own is returned.
bool pictureAutoGenerateFlag(const QString &editionGroup, bool own)
{
    if (kmodels::hostEditionValue(editionGroup) == QLatin1String("vu")) {
        const QVariant param = kmodels::hostOnlineParam(QStringLiteral("pc_yex_ai"),
                                                        QStringLiteral("generate_picture"));
        return param.isValid() && !param.isNull() && param.toString() == QLatin1String("on");
    }
    return own;
}

// Attributes -----------------------------------------------------------------

bool PictureAttribute::toJson(QJsonObject &object) const
{
    // Zero sizes are left out, and readInt gives 0 for a missing key, so they come back unchanged.
    if (width != 0)
        object.insert(QStringLiteral("width"), width);
    if (height != 0)
        object.insert(QStringLiteral("height"), height);
    return true;
}

bool PictureAttribute::fromJson(const QJsonObject &object)
{
    width = readInt(object, QStringLiteral("width"));
    height = readInt(object, QStringLiteral("height"));
    return true;
}

bool LogoAttributePro::toJson(QJsonObject &object) const
{
    // Written even when 0, unlike the sizes in PictureAttribute.
    object.insert(QStringLiteral("width"), width);
    object.insert(QStringLiteral("height"), height);
    object.insert(QStringLiteral("top"), top);
    object.insert(QStringLiteral("left"), left);
    return true;
}

bool LogoAttributePro::fromJson(const QJsonObject &object)
{
    width = readInt(object, QStringLiteral("width"));
    height = readInt(object, QStringLiteral("height"));
    top = readInt(object, QStringLiteral("top"));
    left = readInt(object, QStringLiteral("left"));
    return true;
}

// Reads all three values or none: they go into locals first and reach the output arguments only
// after the last check, so a failed fromJson leaves the object as it was. A stress_pos of 0 is
// refused, which covers a missing or fractional one.
bool TableStress::readValid(const QJsonObject &object, int &pos, int &type, int &style)
{
    const int p = readInt(object, QStringLiteral("stress_pos"));
    if (p == 0)
        return false;
    int t = -1;
    // The empty test is needed because readEnum returns true for a missing name and would leave t
    // at -1.
    if (readString(object, QStringLiteral("stress_type")).isEmpty()
        || !readEnum(object, QStringLiteral("stress_type"), stressTypeNames(), t))
        return false;
    int s = -1;
    if (readString(object, QStringLiteral("stress_style")).isEmpty()
        || !readEnum(object, QStringLiteral("stress_style"), stressStyleNames(), s))
        return false;
    pos = p;
    type = t;
    style = s;
    return true;
}

bool TableStress::toJson(QJsonObject &object) const
{
    object.insert(QStringLiteral("stress_pos"), stressPos);
    object.insert(QStringLiteral("stress_type"), enumName(stressTypeNames(), stressType));
    object.insert(QStringLiteral("stress_style"), enumName(stressStyleNames(), stressStyle));
    return true;
}

bool TableStress::fromJson(const QJsonObject &object)
{
    return readValid(object, stressPos, stressType, stressStyle);
}

bool PageAttribute::toJson(QJsonObject &object) const
{
    // Written even for a value outside the list, then with an empty name, which readEnum later
    // treats as missing.
    object.insert(QStringLiteral("page_type"), enumName(pageTypeNames(), pageType));
    if (width != 0)
        object.insert(QStringLiteral("width"), width);
    if (height != 0)
        object.insert(QStringLiteral("height"), height);
    if (!attachmentId.isEmpty())
        object.insert(QStringLiteral("attachment_id"), attachmentId);
    return true;
}

// The type is read first, so an unknown name fails before another field changes. A missing
// page_type keeps the current type, while missing sizes and a missing attachment_id reset their
// fields.
bool PageAttribute::fromJson(const QJsonObject &object)
{
    if (!readEnum(object, QStringLiteral("page_type"), pageTypeNames(), pageType))
        return false;
    width = readInt(object, QStringLiteral("width"));
    height = readInt(object, QStringLiteral("height"));
    attachmentId = readString(object, QStringLiteral("attachment_id"));
    return true;
}

bool DiagramAttribute::toJson(QJsonObject &object) const
{
    object.insert(QStringLiteral("diagram_type"), enumName(diagramTypeNames(), diagramType));
    if (width != 0)
        object.insert(QStringLiteral("width"), width);
    if (height != 0)
        object.insert(QStringLiteral("height"), height);
    return true;
}

bool DiagramAttribute::fromJson(const QJsonObject &object)
{
    if (!readEnum(object, QStringLiteral("diagram_type"), diagramTypeNames(), diagramType))
        return false;
    width = readInt(object, QStringLiteral("width"));
    height = readInt(object, QStringLiteral("height"));
    return true;
}

bool BeautifyDiagramAttribute::toJson(QJsonObject &object) const
{
    DiagramAttribute::toJson(object);
    if (!shapeGuid.isEmpty())
        object.insert(QStringLiteral("shape_guid"), shapeGuid);
    if (!attachmentId.isEmpty())
        object.insert(QStringLiteral("attachment_id"), attachmentId);
    return true;
}

bool BeautifyDiagramAttribute::fromJson(const QJsonObject &object)
{
    // The base part goes first; if its type name is unknown, shapeGuid and attachmentId keep their
    // values.
    if (!DiagramAttribute::fromJson(object))
        return false;
    shapeGuid = readString(object, QStringLiteral("shape_guid"));
    attachmentId = readString(object, QStringLiteral("attachment_id"));
    return true;
}

} // namespace outline_tree
