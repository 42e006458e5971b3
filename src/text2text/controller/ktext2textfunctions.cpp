/*
 * Maps function codes to other codes and labels through constant tables, and works out the target
 * length a request carries. The three code lookups each build a table on first use and differ in
 * what an unknown code gives: a general intention code, an empty string, or the code itself. None
 * of them calls another, so a "zep_generate_" code finds a label only after internalFunctionCode
 * has translated it. fillCountParam alone changes its argument, and besides fixed codes it also
 * compares with configured prompt texts.
 */
#include "text2text/controller/ktext2textfunctions.h"

#include "transport/shared/kyexjsonutils.h"

#include <QHash>

#include <cmath>

namespace ktext2text {
namespace {
// Labels live from load to unload.
const QMap<QString, QString> kLabels = {
    {QStringLiteral("yex_generate_text_create_content_prompt"), QString::fromUtf8("主题生成")},
    {QStringLiteral("yex_generate_text_continue_prompt"), QString::fromUtf8("续写")},
    {QStringLiteral("yex_generate_text_expand_content_prompt"), QString::fromUtf8("扩写")},
    {QStringLiteral("yex_generate_text_shorter"), QString::fromUtf8("缩写")},
    {QStringLiteral("yex_generate_text_polishing"), QString::fromUtf8("快速润色")},
    {QStringLiteral("yex_generate_text_modify_formal"), QString::fromUtf8("更正式")},
    {QStringLiteral("yex_generate_text_modify_lively"), QString::fromUtf8("更活泼")},
    {QStringLiteral("yex_generate_text_sceond_session"), QString::fromUtf8("继续问")},
    {QStringLiteral("yex_generate_text_modifygovernmental"), QString::fromUtf8("党政风")},
    {QStringLiteral("yex_generate_text_modifyoral"), QString::fromUtf8("口语化")},
    {QStringLiteral("yex_generate_text_modifyacademic"), QString::fromUtf8("更学术")},
    {QStringLiteral("yex_generate_text_rewrite"), QString::fromUtf8("重写")},
    {QStringLiteral("yex_generate_text_synonymreplace"), QString::fromUtf8("换同义词")},
    {QStringLiteral("yex_generate_text_texttoorderedlist"), QString::fromUtf8("转编号")},
    {QStringLiteral("yex_generate_text_texttounorderedlist"), QString::fromUtf8("转符号")},
};

int ceilTimes(int n, double factor)
{
    return int(std::ceil(n * factor));
}
} // namespace

// An exact, case-sensitive lookup. The "ovs_" codes lead to intention codes without the "zep_"
// prefix, so the two families must stay separate rows even where they stand for the same
// operation.
QString intentionCodeForFunction(const QString &functionCode)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("yex_generate_text_continue_prompt"), QStringLiteral("zep_yex_content_continue")},
        {QStringLiteral("yex_generate_text_expand_content_prompt"), QStringLiteral("zep_yex_content_longer")},
        {QStringLiteral("yex_generate_text_shorter"), QStringLiteral("zep_yex_content_shorter")},
        {QStringLiteral("yex_generate_text_modify_lively"), QStringLiteral("zep_yex_content_lively")},
        {QStringLiteral("yex_generate_text_modify_formal"), QStringLiteral("zep_yex_content_formal")},
        {QStringLiteral("yex_generate_text_polishing"), QStringLiteral("zep_yex_content_polish")},
        {QStringLiteral("yex_normal"), QStringLiteral("zep_yex_content_free")},
        {QStringLiteral("yex_generate_text_create_content_prompt"), QStringLiteral("zep_yex_content_create")},
        {QStringLiteral("yex_generate_text_sceond_session"), QStringLiteral("zep_yex_content_second")},
        {QStringLiteral("ovs_yex_generate_text_continue_prompt"), QStringLiteral("yex_content_continue")},
        {QStringLiteral("ovs_yex_generate_text_expand_content_prompt"), QStringLiteral("yex_content_longer")},
        {QStringLiteral("ovs_yex_generate_text_shorter_prompt"), QStringLiteral("yex_content_shorter")},
        {QStringLiteral("ovs_yex_generate_text_modify_lively_prompt"), QStringLiteral("yex_content_lively")},
        {QStringLiteral("ovs_yex_generate_text_modify_formal_prompt"), QStringLiteral("yex_content_formal")},
        {QStringLiteral("ovs_yex_generate_text_polishing_prompt"), QStringLiteral("yex_content_polish")},
        {QStringLiteral("ovs_yex_generate_text_create_content_prompt"), QStringLiteral("yex_content_create")},
        {QStringLiteral("ovs_yex_generate_text_sceond_session_prompt"), QStringLiteral("yex_content_second")},
    };
    // A code without a row still gets a usable value. For example, "yex_generate_text_rewrite" has
    // a label and a report name but no row here, so it is sent with the general code.
    return table.value(functionCode, QStringLiteral("zep_yex_generate_content"));
}

// Takes internal and "zep_generate_" codes alike. Each external row repeats the value of its
// internal counterpart, so the result is the same before and after internalFunctionCode; a change
// to one of the two rows has to be made in the other as well.
QString reportNameForFunction(const QString &code)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("yex_generate_text_expand_content_prompt"), QStringLiteral("zep_yex_selection_longer")},
        {QStringLiteral("yex_generate_text_shorter"), QStringLiteral("zep_yex_selection_shorter")},
        {QStringLiteral("yex_generate_text_continue_prompt"), QStringLiteral("zep_yex_selection_continue")},
        {QStringLiteral("yex_generate_text_modify_lively"), QStringLiteral("zep_yex_selection_modifyhappy")},
        {QStringLiteral("yex_generate_text_modify_formal"), QStringLiteral("zep_yex_selection_modifyformal")},
        {QStringLiteral("yex_generate_text_polishing"), QStringLiteral("zep_yex_selection_modifynew")},
        {QStringLiteral("yex_generate_text_modifygovernmental"), QStringLiteral("zep_yex_selection_modifygovt")},
        {QStringLiteral("yex_generate_text_modifyoral"), QStringLiteral("zep_yex_selection_modifyoral")},
        {QStringLiteral("yex_generate_text_modifyacademic"), QStringLiteral("zep_yex_selection_modifyacademic")},
        {QStringLiteral("yex_generate_text_rewrite"), QStringLiteral("zep_yex_selection_rewrite")},
        {QStringLiteral("yex_generate_text_synonymreplace"), QStringLiteral("zep_yex_selection_synonym")},
        {QStringLiteral("yex_generate_text_texttoorderedlist"), QStringLiteral("zep_yex_selection_toorderedlist")},
        {QStringLiteral("yex_generate_text_texttounorderedlist"), QStringLiteral("zep_yex_selection_tounorderedlist")},
        {QStringLiteral("yex_generate_text_sceond_session"), QStringLiteral("zep_yex_selection_content_second")},
        {QStringLiteral("zep_generate_modifygovernmental"), QStringLiteral("zep_yex_selection_modifygovt")},
        {QStringLiteral("zep_generate_modifyoral"), QStringLiteral("zep_yex_selection_modifyoral")},
        {QStringLiteral("zep_generate_modifyacademic"), QStringLiteral("zep_yex_selection_modifyacademic")},
        {QStringLiteral("zep_generate_rewrite"), QStringLiteral("zep_yex_selection_rewrite")},
        {QStringLiteral("zep_generate_synonym"), QStringLiteral("zep_yex_selection_synonym")},
        {QStringLiteral("zep_generate_toorderedlist"), QStringLiteral("zep_yex_selection_toorderedlist")},
        {QStringLiteral("zep_generate_tounorderedlist"), QStringLiteral("zep_yex_selection_tounorderedlist")},
    };
    // Codes such as "yex_normal" and "yex_generate_text_create_content_prompt" have no row and
    // give an empty string, which the caller has to tell apart from a real name.
    return table.value(code);
}

// Applying this twice does no harm: no value in the table is also a key, so an internal code
// passes through unchanged.
QString internalFunctionCode(const QString &code)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("zep_generate_modifygovernmental"), QStringLiteral("yex_generate_text_modifygovernmental")},
        {QStringLiteral("zep_generate_modifyoral"), QStringLiteral("yex_generate_text_modifyoral")},
        {QStringLiteral("zep_generate_modifyacademic"), QStringLiteral("yex_generate_text_modifyacademic")},
        {QStringLiteral("zep_generate_rewrite"), QStringLiteral("yex_generate_text_rewrite")},
        {QStringLiteral("zep_generate_synonym"), QStringLiteral("yex_generate_text_synonymreplace")},
        {QStringLiteral("zep_generate_toorderedlist"), QStringLiteral("yex_generate_text_texttoorderedlist")},
        {QStringLiteral("zep_generate_tounorderedlist"), QStringLiteral("yex_generate_text_texttounorderedlist")},
    };
    return table.value(code, code);
}

// Hands out the map itself, not a copy. A QMap iterates in key order, so a caller that lists the
// labels gets them sorted by function code and not in the order written above.
const QMap<QString, QString> &textFunctionLabels()
{
    return kLabels;
}

// The target length depends on the operation. Rewording keeps the length; expanding adds half up
// to 99 characters and a flat 50 from 100 on; continuing asks for 0.4 of the text, with 40 as the
// ceiling. The two formulas meet at the limit: for 99 characters they give 149 and 40, for 100
// characters 150 and 40.
void fillCountParam(QVariantMap &params, const QString &functionCode)
{
    const QString fc = functionCode.isEmpty() ? params[QStringLiteral("function_code")].toString() : functionCode;
    // QString::size counts UTF-16 units, so a Chinese character in the basic plane counts as 1,
    // most emoji count as 2, and blanks and line breaks count too.
    const int n = params[QStringLiteral("text")].toString().size();
    // Leaves before any rule is tried, so a "count" that the caller had already set stays as it
    // was.
    if (n < 1)
        return;
    // Marks that no rule has matched. Zero would not be needed as a result, because each rule
    // gives at least 1 for a text of length 1 or more.
    int count = -1;
    // The fixed codes are tested before the configured prompt texts, so they win if both are
    // equal. The isEmpty tests in the last two branches keep an empty code from matching an empty
    // configuration text. With 30 characters those branches give 60 and 45.
    if (fc == QLatin1String("yex_generate_text_modify_lively") || fc == QLatin1String("yex_generate_text_polishing")
        || fc == QLatin1String("yex_generate_text_modify_formal"))
        count = n;
    else if (fc == QLatin1String("yex_generate_text_expand_content_prompt"))
        count = n < 100 ? ceilTimes(n, 1.5) : n + 50;
    else if (fc == QLatin1String("yex_generate_text_continue_prompt"))
        count = n < 100 ? ceilTimes(n, 0.4) : 40;
    else if (!fc.isEmpty() && fc == promptConfigText(QStringLiteral("expand")))
        count = 2 * n;
    else if (!fc.isEmpty() && fc == promptConfigText(QStringLiteral("continue")))
        count = ceilTimes(n, 1.5);
    // Replaces an earlier "count" when a rule matched; for a code without a rule the earlier value
    // is kept.
    if (count >= 0)
        params.insert(QStringLiteral("count"), count);
}
} // namespace ktext2text
