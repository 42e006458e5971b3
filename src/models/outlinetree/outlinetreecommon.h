#pragma once
// Pieces shared by the two outline tree families (kaiyex_outline_data and
// beautify_common_data): the member reading rules, the enumerations, the
// attribute classes whose JSON is the same in both, and the node type tables.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace outline_tree {

// Node type ids, the "node_type" of the JSON form.
enum NodeTypeId {
    NT_Span = 200,
    NT_Title = 201,
    NT_SubTitle = 202,
    NT_Text = 203,
    NT_Author = 204,
    NT_Date = 205,
    NT_SectionNum = 206,
    NT_Numeric = 207,
    NT_ItemNum = 208,
    NT_Year = 209,
    NT_Company = 210,
    NT_Contact = 211,
    NT_Logo = 212,
    NT_WebShape = 213,
    NT_Formula = 214,
    NT_BgPicture = 215,
    NT_ContentOrnament = 216,
    NT_Ole = 217,
    NT_Qrcode = 218,
    NT_Video = 219,
    NT_Audio = 220,
    NT_Webpage = 221,
    NT_Picture = 300,
    NT_Icon = 301,
    NT_Table = 302,
    NT_Chart = 303,
    NT_Theme = 304,
    NT_Attachment = 305,
    NT_AttachmentItem = 306,
    NT_Container = 400,
    NT_Diagram = 401,
    NT_DiagramItem = 402,
    NT_Page = 500,
    NT_MultiPage = 501,
    NT_Document = 600,
    NT_OutLine = 601,
};

// The enumerations with their enumerators, which the tree families take
// over whole (beautify_common_data::pt_text is outline_tree::pt_text).
namespace kinds {
enum DataDescribeType { dt_page = 0, dt_multi_page = 1, dt_diagram = 2 };
enum PageType { pt_title = 0, pt_contents = 1, pt_section_title = 2, pt_text = 3, pt_end = 4 };
enum DiagramType { dt_seq = 0, dt_stp, dt_cir, dt_pyr, dt_dis, dt_cst, dt_hie, dt_pic, dt_mat };
enum AttachmentFormat {
    af_pic = 0,
    af_mra_table_clip_bin,
    af_mra_table_clip_html,
    af_mra_chart_clip_bin,
    af_pptx
};
enum StressType { st_row = 0, st_column };
enum StressStyle { ss_bottom_border = 0, ss_fill_background, ss_outer_border, ss_float };
} // namespace kinds
using namespace kinds;

// Names of the enumerations, index = value.
const QStringList &dataDescribeTypeNames();
const QStringList &pageTypeNames();
const QStringList &diagramTypeNames();
const QStringList &attachmentFormatNames();
const QStringList &stressTypeNames();
const QStringList &stressStyleNames();

// The fixed comment every document carries.
QString dataComment();

// Member reading rules.
QString readString(const QJsonObject &object, const QString &key);
// A JSON number holding a whole value that fits 32 bits; anything else is 0.
int readInt(const QJsonObject &object, const QString &key);
double readNumber(const QJsonObject &object, const QString &key);
bool readBool(const QJsonObject &object, const QString &key);
// A missing or empty name leaves the field; a known name (ignoring case) sets
// it; any other name returns false.
bool readEnum(const QJsonObject &object, const QString &key, const QStringList &names, int &field);
QString enumName(const QStringList &names, int value);
// Appends each string element of an array member.
void readStringArray(const QJsonObject &object, const QString &key, QStringList &out);

// Whether an "nt_span" leaf lies below the object (exact comparison).
bool containsSpanNode(const QJsonObject &object);

// Node type tables. The beautify family knows the seven extra picture kinds.
int nodeTypeFromName(const QString &name, bool beautify);
QString nodeTypeName(int id, bool beautify);

// Whether pictures are written with "auto_generate_picture": in the special
// edition (read from the host configuration store under group/"version") the
// online parameter "generate_picture" decides, otherwise the node's own flag.
bool pictureAutoGenerateFlag(const QString &editionGroup, bool own);

class NodeAttributeBase
{
public:
    virtual ~NodeAttributeBase() = default;
    virtual bool toJson(QJsonObject &object) const = 0;
    virtual bool fromJson(const QJsonObject &object) = 0;
};

class PictureAttribute : public NodeAttributeBase
{
public:
    int width = 0;
    int height = 0;
    bool toJson(QJsonObject &object) const override;
    bool fromJson(const QJsonObject &object) override;
};

class LogoAttributePro : public PictureAttribute
{
public:
    int top = 0;
    int left = 0;
    // All four members, zeros too.
    bool toJson(QJsonObject &object) const override;
    bool fromJson(const QJsonObject &object) override;
};

class TableStress : public NodeAttributeBase
{
public:
    int stressType = st_row;
    int stressStyle = ss_bottom_border;
    int stressPos = 0;
    bool toJson(QJsonObject &object) const override;
    bool fromJson(const QJsonObject &object) override;
    // The three checks of a stress: a position other than 0 and two known,
    // non-empty names. Fills the out values only when all hold.
    static bool readValid(const QJsonObject &object, int &pos, int &type, int &style);
};

class PageAttribute : public NodeAttributeBase
{
public:
    int pageType = pt_text;
    QString attachmentId;
    int width = 0;
    int height = 0;
    bool toJson(QJsonObject &object) const override;
    bool fromJson(const QJsonObject &object) override;
};

class DiagramAttribute : public NodeAttributeBase
{
public:
    int diagramType = dt_seq;
    int height = 0;
    int width = 0;
    bool toJson(QJsonObject &object) const override;
    bool fromJson(const QJsonObject &object) override;
};

// The beautify family's diagram attribute also names its shape.
class BeautifyDiagramAttribute : public DiagramAttribute
{
public:
    QString shapeGuid;
    QString attachmentId;
    bool toJson(QJsonObject &object) const override;
    bool fromJson(const QJsonObject &object) override;
};

} // namespace outline_tree
