/*
 * Finds the two categories of a scene word by scanning a nested map, and judges by the share of
 * letters whether a topic is English. The map is built once, at the first lookup, from UTF-8
 * literals whose words are split at "|". The lookup writes its two results only on a match, so a
 * caller's defaults must be set beforehand. The letter test does not use the map.
 */
#include "generation/kgenerationscenes.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace {
using SceneTable = QMap<QString, QMap<QString, QStringList>>;

const SceneTable &table()
{
    static const SceneTable scenes = [] {
        SceneTable t;
        auto add = [&t](const char *level1, const char *level2, const char *words) {
            // Assignment replaces what the pair held: a second add for the same two levels would
            // drop the first word list, so all words of a pair belong in one call.
            t[QString::fromUtf8(level1)][QString::fromUtf8(level2)] =
                QString::fromUtf8(words).split(QLatin1Char('|'));
        };
        add("财务会计", "财务管理", "财务系统");
        add("供应链", "生产制造", "生产管理");
        add("教育教学", "教育学习", "教学课件|班会家长会|主题教育|教学通用PPT|学习汇报|母婴育儿");
        add("教育教学", "教育管理", "社团活动|实习实践");
        add("教育教学", "论文答辩", "毕业答辩");
        add("教育教学", "资格考试", "培训课件");
        add("人资行政", "招聘与配置", "企业招聘|企业宣传|面试管理|招聘计划");
        add("人资行政", "培训与开发", "企业文化|企业培训");
        add("党政民生", "党建工作", "党政党建");
        add("党政民生", "党政报告", "思想汇报|政府报告");
        add("党政民生", "党政机关", "党政宣传|政策解读");
        add("党政民生", "党政教育", "党课培训|党史教育");
        add("节日庆典", "纪念日庆典", "婚姻爱情PPT|生日祝福PPT");
        add("节日庆典", "节日文化", "节日节气PPT");
        add("节日庆典", "商业庆典", "企业年会PPT|仪式庆典PPT");
        add("面试应聘", "简历", "求职简历");
        add("面试应聘", "职业规划", "职业规划书");
        add("平面设计", "封面画册", "画册相册");
        add("市场营销", "创业融资宣传", "创业计划书|融资计划书|商业计划书");
        add("市场营销", "营销策划", "活动策划|营销计划|营销数据报告");
        add("通用工具", "个人常用", "自我介绍");
        add("通用工具", "图形图表", "PPT图表");
        add("图文刊物", "图文报告", "行业报告");
        add("行业资料", "生活休闲", "餐饮美食|旅游购物|医疗保健");
        add("职场办公", "发布演讲", "产品发布会");
        add("职场办公", "日常办公", "竞聘述职|通用PPT|总结汇报");
        return t;
    }();
    return scenes;
}
} // namespace

void sceneCategoryTable(const QString &scene, QString &level1, QString &level2)
{
    const SceneTable &t = table();
    // The map runs in key order, not in the order of the add calls, and the first exact match ends
    // the search.
    for (auto first = t.cbegin(); first != t.cend(); ++first) {
        for (auto second = first->cbegin(); second != first->cend(); ++second) {
            if (second->contains(scene)) {
                level1 = first.key();
                level2 = second.key();
                return;
            }
        }
    }
}

bool isEnglishLetterText(const QString &topic)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression marks(QStringLiteral("[\\.,']"));
    QString t = topic;
    t.remove(spaces);
    t.remove(marks);
    if (t.isEmpty())
        return false;
    int letters = 0;
    for (const QChar c : qAsConst(t)) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            ++letters;
    }
    // Digits stay in the divisor: "Top 10 tips" leaves 9 characters with 7 letters, about 0.78,
    // and fails. The bound is strict, so 20 letters of 21 pass and 19 of 20 do not.
    return double(letters) / double(t.size()) > 0.95;
}
