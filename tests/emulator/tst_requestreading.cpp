// The emulator's reading of typed requests by their parts: the intention of
// each kind of wish, asked in English and in Chinese, and what it takes from
// the request (subject, slides named in words or from the end, page count,
// font), and the words it cannot read.
#include "requestreading.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

std::string show(const QString &text)
{
    return text.toStdString();
}

TEST(RequestReading, eachCommonWayOfAskingGetsTheIntentionThatServesIt)
{
    struct Case
    {
        const char *request;
        const char *code; // "" : no feature serves it (the not-supported answer)
    };
    const Case cases[] = {
        // Rewriting, shortening, expanding.
        {"make the selected text shorter", "ppt_intention_change_page_nl_onetitle"},
        {"make slide 3 less wordy", "ppt_intention_change_page_nl_onetitle"},
        {"rewrite this paragraph so it sounds more formal", "ppt_intention_change_page_nl_onetitle"},
        {"把选中的文字改短一点", "ppt_intention_change_page_nl_onetitle"},
        {"帮我润色一下这段话", "ppt_intention_change_page_nl_onetitle"},
        {"expand this point with more detail", "ppt_intention_generate_text_nl_title"},
        {"把这段扩写一下", "ppt_intention_generate_text_nl_title"},
        // Whole presentations and single slides.
        {"a presentation about coral reefs", "ppt_generate_ppt_1_click"},
        {"Make me a 10-slide deck for the school board about solar panels", "ppt_generate_ppt_1_click"},
        {"帮我做一个关于太阳能进校园的演示文稿，10页", "ppt_generate_ppt_1_click"},
        {"生成一份年终总结PPT", "ppt_generate_ppt_1_click"},
        {"add a slide about owl eyesight", "ppt_generate_page"},
        {"insert a new slide on migration routes", "ppt_generate_page"},
        {"加一页讲猫头鹰的视力", "ppt_generate_page"},
        // Speaker notes.
        {"write notes for slides 2 to 4", "ppt_generate_note"},
        {"add speaker notes to every slide", "ppt_generate_note"},
        {"给每一页写演讲稿", "ppt_generate_note"},
        // Pictures: made, or found for the slide; icons.
        {"give me a picture for the title slide", "yex_ai_generate_img_intention"},
        {"add a picture of a lighthouse", "yex_ai_generate_img_intention"},
        {"给封面配一张图片", "yex_ai_generate_img_intention"},
        {"find pictures for this slide", "ppt_picture"},
        {"推荐几张图片", "ppt_picture"},
        {"add icons to this slide", "ppt_icon"},
        {"加几个图标", "ppt_icon"},
        {"turn this list into a diagram", "ppt_text_to_smartart"},
        {"把这段文字做成智能图形", "ppt_text_to_smartart"},
        // The look: fonts, colours, the theme, the current slide.
        {"把字体换成黑体", "ppt_change_font"},
        {"use a friendlier font", "ppt_change_font"},
        {"please change the colour scheme", "ppt_change_color"},
        {"换一个蓝色的配色", "ppt_change_color"},
        {"make the whole deck look more modern", "ppt_change_theme"},
        {"换一个更现代的主题", "ppt_change_theme"},
        {"beautify this slide", "ppt_slide_beautify"},
        {"美化一下这一页", "ppt_slide_beautify"},
        // The check, its texts too.
        {"check spelling", "ai_yex_check_ppt_intention"},
        {"check my slides for problems", "ai_yex_check_ppt_intention"},
        {"检查一下有没有错别字", "ai_yex_check_ppt_intention"},
        {"launch an app", "launch_app"},
        // What no feature does.
        {"translate this deck into French", "ppt_translate_presentation"},
        {"把这份演示文稿翻译成英文", "ppt_translate_presentation"},
        {"email this deck to my team", ""},
        {"帮我写一封邮件", ""},
        {"turn my notes into slides", ""},
        {"turn these notes to slides", ""},
        // Notes added to slides the request names are notes, not slides made from notes.
        {"add notes to slide 3", "ppt_generate_note"},
        {"add speaker notes to slides 2 and 3", "ppt_generate_note"},
        {"add notes to slides one and three", "ppt_generate_note"},
        {"what can you do for this deck?", ""},
        {"你能做什么", ""},
        {"the weather tomorrow", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(show(kyextest::readRequest(QString::fromUtf8(c.request)).code), c.code) << c.request;
}

TEST(RequestReading, takesFromTheRequestWhatItNames)
{
    struct Case
    {
        const char *request;
        const char *topic; // nullptr: not looked at
        QList<int> slides;
        int pageCount;
        const char *font;
        bool shorter;
    };
    const Case cases[] = {
        {"Make me a 10-slide deck for the school board about solar panels", "solar panels for the school board", {}, 10, "", false},
        {"a presentation about coral reefs", "coral reefs", {}, 0, "", false},
        {"create a deck on bird migration with 12 slides", "bird migration", {}, 12, "", false},
        {"帮我做一个关于太阳能进校园的演示文稿，10页", "太阳能进校园", {}, 10, "", false},
        {"帮我做一个关于太阳能进校园的演示文稿…10页", "太阳能进校园", {}, 10, "", false},
        {"做一个八页的猫头鹰PPT", nullptr, {}, 8, "", false},
        {"add a slide about owl eyesight", "owl eyesight", {}, 0, "", false},
        {"make slide 3 less wordy", nullptr, {3}, 0, "", true},
        {"write notes for slides 2 to 4", nullptr, {2, 3, 4}, 0, "", false},
        {"shorten slides 1, 3 and 5", nullptr, {1, 3, 5}, 0, "", true},
        {"give me a picture for the title slide", nullptr, {1}, 0, "", false},
        {"rewrite the second slide", nullptr, {2}, 0, "", false},
        {"把第3页改短一点", nullptr, {3}, 0, "", true},
        {"给第2到3页写备注", nullptr, {2, 3}, 0, "", false},
        {"给封面配一张图片", nullptr, {1}, 0, "", false},
        {"把字体换成黑体", nullptr, {}, 0, "SimHei", false},
        {"use 微软雅黑 for all text", nullptr, {}, 0, "Microsoft YaHei", false},
        {"set every title in Arial", nullptr, {}, 0, "Arial", false},
        {"use a friendlier font", nullptr, {}, 0, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(c.request));
        if (c.topic)
            EXPECT_EQ(show(reading.topic), c.topic);
        EXPECT_EQ(reading.slides, c.slides);
        EXPECT_EQ(reading.pageCount, c.pageCount);
        EXPECT_EQ(show(reading.font), c.font);
        EXPECT_EQ(reading.shorter, c.shorter);
    }
}

// The kind of wish is read before its words: the words of a subject, of the
// slides named or of the deck in hand never decide it.
TEST(RequestReading, readsTheKindOfWishBeforeItsWords)
{
    struct Case
    {
        const char *request;
        const char *code;
    };
    const Case cases[] = {
        {"go through my presentation and flag anything that looks off", "ai_yex_check_ppt_intention"},
        {"are there any typos in these slides", "ai_yex_check_ppt_intention"},
        {"请帮我审查一下整个演示文稿", "ai_yex_check_ppt_intention"},
        {"这份课件有没有错字", "ai_yex_check_ppt_intention"},
        {"prepare a deck about common mistakes in chess", "ppt_generate_ppt_1_click"},
        {"做一个十五页的课件，主题是宋代的瓷器", "ppt_generate_ppt_1_click"},
        {"生成关于海洋污染问题的PPT", "ppt_generate_ppt_1_click"},
        {"nine slides introducing the solar system", "ppt_generate_ppt_1_click"},
        {"a presentation about colour theory", "ppt_generate_ppt_1_click"},
        {"make the best slides you can about both owls, with slides on their calls", "ppt_generate_ppt_1_click"},
        {"把这套幻灯片的主题换成深色的", "ppt_change_theme"},
        {"make my slides look more elegant", "ppt_change_theme"},
        {"what should I say on the fourth slide", "ppt_generate_note"},
        {"给最后一页写几句台词", "ppt_generate_note"},
        {"visualise the steps on slide 3", "ppt_text_to_smartart"},
        {"把这些要点做成图示", "ppt_text_to_smartart"},
        {"rearrange the elements of the opening slide", "ppt_slide_beautify"},
        {"这一页的布局太乱了", "ppt_slide_beautify"},
        {"punch up the wording of the second slide", "ppt_intention_change_page_nl_onetitle"},
        {"把第二页写得口语化一点", "ppt_intention_change_page_nl_onetitle"},
        {"say more about each point", "ppt_intention_generate_text_nl_title"},
        {"把这几点再充实一下", "ppt_intention_generate_text_nl_title"},
        {"put a photo of a heron on the cover", "yex_ai_generate_img_intention"},
        {"给第三页画一幅夜空", "yex_ai_generate_img_intention"},
        {"search for photos of old barns", "ppt_picture"},
        {"帮我找几张森林的照片", "ppt_picture"},
        {"a calendar icon for the agenda", "ppt_icon"},
        {"switch the titles to Verdana", "ppt_change_font"},
        {"用冷色调重新配色", "ppt_change_color"},
        {"one more slide on owl calls", "ppt_generate_page"},
        {"再做一页介绍雪鸮", "ppt_generate_page"},
        // No feature serves these: never a wrong road.
        {"how long is my talk", ""},
        {"这套PPT一共几页", ""},
        {"make slide 3 of the deck disappear into thin air, then back", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(show(kyextest::readRequest(QString::fromUtf8(c.request)).code), c.code) << c.request;
}

// Slides and counts named in words: ordinals, numbers in words and digits,
// Chinese numerals, first, last, the cover, ranges; the subject apart from
// the words of the request.
TEST(RequestReading, readsSlidesAndCountsNamedInWords)
{
    struct Case
    {
        const char *request;
        QList<int> slides;
        QList<int> fromEnd;
        int pageCount;
        const char *topic; // nullptr: not looked at
    };
    const Case cases[] = {
        {"tidy up the wording on the fourth slide", {4}, {}, 0, nullptr},
        {"rewrite slide two", {2}, {}, 0, nullptr},
        {"shorten the 3rd slide", {3}, {}, 0, nullptr},
        {"notes for the first slide", {1}, {}, 0, nullptr},
        {"notes for the opening slide and the last slide", {1}, {1}, 0, nullptr},
        {"speaker notes for the last three slides", {}, {1, 2, 3}, 0, nullptr},
        {"write notes for the last three", {}, {1, 2, 3}, 0, nullptr},
        {"polish the first two, please", {1, 2}, {}, 0, nullptr},
        {"expand the first two slides", {1, 2}, {}, 0, nullptr},
        {"a picture for the cover", {1}, {}, 0, nullptr},
        {"notes from the second to the fourth", {2, 3, 4}, {}, 0, nullptr},
        {"rewrite slides three through five", {3, 4, 5}, {}, 0, nullptr},
        {"shorten the second and third slides", {2, 3}, {}, 0, nullptr},
        {"notes for the twenty-first slide", {21}, {}, 0, nullptr},
        {"给第四张配图", {4}, {}, 0, nullptr},
        {"第二页到第四页写备注", {2, 3, 4}, {}, 0, nullptr},
        {"把最后一张改短", {}, {1}, 0, nullptr},
        {"给最后三页写备注", {}, {1, 2, 3}, 0, nullptr},
        {"倒数第二页写得详细些", {}, {2}, 0, nullptr},
        {"给首页配一张图", {1}, {}, 0, nullptr},
        {"封面换个布局", {1}, {}, 0, nullptr},
        {"第十二页改写一下", {12}, {}, 0, nullptr},
        {"seven slides about tide pools", {}, {}, 7, "tide pools"},
        {"a dozen slides on bread baking", {}, {}, 12, "bread baking"},
        {"twenty-five slides on the history of jazz", {}, {}, 25, "the history of jazz"},
        {"做一个七页的演示文稿，讲咖啡的历史", {}, {}, 7, "咖啡的历史"},
        {"十二页的PPT，主题是森林防火", {}, {}, 12, "森林防火"},
        {"做一份二十页的课件，关于古代天文", {}, {}, 20, "古代天文"},
        {"a talk on recycling for the parents' evening, 10 minutes", {}, {}, 0, "recycling for the parents' evening"},
        {"add an image of a red fox in the snow on the second slide", {2}, {}, 0, "a red fox in the snow"},
        {"insert a slide about owl pellets", {}, {}, 0, "owl pellets"},
        {"在第三页放一张灯塔的照片", {3}, {}, 0, "灯塔"},
        // The count between the subject and the deck's noun leaves no 的 behind.
        {"做一份关于长城历史的十五页演示文稿", {}, {}, 15, "长城历史"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(c.request));
        EXPECT_EQ(reading.slides, c.slides);
        EXPECT_EQ(reading.slidesFromEnd, c.fromEnd);
        EXPECT_EQ(reading.pageCount, c.pageCount);
        EXPECT_TRUE(reading.unread.isEmpty()) << show(reading.unread);
        if (c.topic)
            EXPECT_EQ(show(reading.topic), c.topic);
    }
    // The slides from the end are those of the deck at hand.
    const kyextest::RequestReading lastThree = kyextest::readRequest("notes for the last three slides and the cover");
    EXPECT_EQ(lastThree.slidesIn(5), (QList<int>{1, 3, 4, 5}));
    EXPECT_EQ(lastThree.slidesIn(2), (QList<int>{1, 2}));
    EXPECT_EQ(kyextest::readRequest("slide 9").slidesIn(3), QList<int>{});
}

// Words that name a slide or a count no one can read place no intention:
// the assistant answers that it cannot, and no slide is taken for them.
TEST(RequestReading, wordsItCannotReadPlaceNoIntention)
{
    struct Case
    {
        const char *request;
        const char *unread;
    };
    const Case cases[] = {
        {"shorten the nth slide", "nth slide"},
        {"notes for slide number x", "slide number x"},
        {"a deck with several slides on bees", "several slides"},
        {"rewrite the last few slides", "last few slides"},
        {"给第几张加备注", "第几张"},
        {"做一个若干页的PPT", "若干页"},
        {"做个十几页的课件", "十几页"},
        // Slides surely left out, but not which: none is acted on.
        {"notes on all slides save the first", "save the first"},
        {"shorten everything but the opener", "but the opener"},
        {"write notes for all slides except the intro slide", "except the intro slide"},
        {"write notes for all slides except for the intro slide", "except for the intro slide"},
        {"write notes for all slides except the conclusion", "except the conclusion"},
        {"write notes for every slide except the bee hotel one", "except the bee hotel one"},
        {"write speaker notes for all slides excluding the thank-you slide", "excluding the thank-you slide"},
        {"write notes for every slide except the ones that already have notes", "except the ones that already have notes"},
        {"shorten every slide except the intro slide", "except the intro slide"},
        {"make every slide friendlier except the conclusion", "except the conclusion"},
        {"shorten everything except the bee hotel slide", "except the bee hotel slide"},
        {"don't touch the intro slide, shorten the rest", "don't touch the intro slide"},
        {"写备注，引言页除外", "引言页除外"},
        {"除了引言页，其他页都改短", "除了引言页"},
        {"结尾那页不动，其他页都写上备注", "结尾那页不动"},
        // "The rest" with no slide said to be left as it is.
        {"Make the rest more formal.", "the rest"},
        {"The intro is fine. Shorten the others.", "the others"},
        {"I like this slide. Shorten the others.", "the others"},
        {"Slide 1 is done. Shorten slide 3 and the rest.", "the rest"},
        {"给其他页写备注", "其他页"},
        // Halves of a deck of unknown size.
        {"make the second half of the deck more formal", "second half"},
        {"后半部分写上备注", "后半部分"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(c.request));
        EXPECT_EQ(show(reading.unread), c.unread);
        EXPECT_EQ(show(reading.code), "");
        EXPECT_FALSE(reading.namesSlides());
        EXPECT_EQ(reading.pageCount, 0);
    }
}

// What a request names is what it acts on: the slides it leaves out are
// never among those it names (whatever the words that leave them out), the
// slides from the end and the middle are those of the deck at hand, a wish
// for the whole deck's look that names slides places no intention, and the
// wish is read apart from the sentences around it. In a deck of five slides.
TEST(RequestReading, actsOnTheSlidesItNamesAndOnNoOther)
{
    struct Case
    {
        const char *request;
        const char *code;
        QList<int> slides; // in a deck of five
    };
    const Case cases[] = {
        // Slides left out: the others.
        {"rewrite all but the first slide so they sound more formal", "ppt_intention_change_page_nl_onetitle", {2, 3, 4, 5}},
        {"write notes for all but the first slide", "ppt_generate_note", {2, 3, 4, 5}},
        {"write notes for every slide except the cover", "ppt_generate_note", {2, 3, 4, 5}},
        {"notes for everything bar the cover", "ppt_generate_note", {2, 3, 4, 5}},
        {"barring the last slide, make every slide shorter", "ppt_intention_change_page_nl_onetitle", {1, 2, 3, 4}},
        {"shorten all my slides apart from the last slide", "ppt_intention_change_page_nl_onetitle", {1, 2, 3, 4}},
        {"other than slide 2, make them all livelier", "ppt_intention_change_page_nl_onetitle", {1, 3, 4, 5}},
        {"speaker notes everywhere, but leave the cover and the last slide alone", "ppt_generate_note", {2, 3, 4}},
        {"shorten slides 2 to 5 except slide 3", "ppt_intention_change_page_nl_onetitle", {2, 4, 5}},
        {"除了封面，每一页都加上备注", "ppt_generate_note", {2, 3, 4, 5}},
        {"除了第一页以外的幻灯片都写上备注", "ppt_generate_note", {2, 3, 4, 5}},
        {"除封面外都改短一点", "ppt_intention_change_page_nl_onetitle", {2, 3, 4, 5}},
        {"封面不动，其他页都精简一下", "ppt_intention_change_page_nl_onetitle", {2, 3, 4, 5}},
        {"把最后两页以外的页面都写上备注", "ppt_generate_note", {1, 2, 3}},
        {"封面之外的每一页都精简一下", "ppt_intention_change_page_nl_onetitle", {2, 3, 4, 5}},
        {"删除第二页多余的字，精简一下", "ppt_intention_change_page_nl_onetitle", {2}},
        // Left out in a sentence of its own: "the rest", "the others", 其他页.
        {"The cover is fine. Make the rest more formal.", "ppt_intention_change_page_nl_onetitle", {2, 3, 4, 5}},
        {"封面很好，不用改。其他页改得正式一些。", "ppt_intention_change_page_nl_onetitle", {2, 3, 4, 5}},
        {"The cover is fine. Write notes for the rest.", "ppt_generate_note", {2, 3, 4, 5}},
        {"第一页不错。给其他页写备注。", "ppt_generate_note", {2, 3, 4, 5}},
        {"Slides 1 and 5 are done. Please shorten the others.", "ppt_intention_change_page_nl_onetitle", {2, 3, 4}},
        {"I love the first slide. Please don't touch it. Rewrite the rest in a friendlier tone.", "ppt_intention_change_page_nl_onetitle",
         {2, 3, 4, 5}},
        {"第五页很好，别动。把其余几页弄短点。", "ppt_intention_change_page_nl_onetitle", {1, 2, 3, 4}},
        {"Slide 3 is done already. Write notes for the other slides.", "ppt_generate_note", {1, 2, 4, 5}},
        // From the end and the middle.
        {"notes for the one before last", "ppt_generate_note", {4}},
        {"write notes for the penultimate slide", "ppt_generate_note", {4}},
        {"notes on the second to last page", "ppt_generate_note", {4}},
        {"notes for the third from last slide", "ppt_generate_note", {3}},
        {"给后两页写备注", "ppt_generate_note", {4, 5}},
        {"倒数第二张写备注", "ppt_generate_note", {4}},
        {"write notes for the last slide but one", "ppt_generate_note", {4}},
        {"write notes for the second last slide", "ppt_generate_note", {4}},
        {"notes for the final page but one", "ppt_generate_note", {4}},
        {"给最后一页的前一页写备注", "ppt_generate_note", {4}},
        {"notes for the middle slide", "ppt_generate_note", {3}},
        {"中间那页弄成一个SmartArt图", "ppt_text_to_smartart", {3}},
        // Several slides for a feature of one selection.
        {"shorten slides 2 & 3", "ppt_intention_change_page_nl_onetitle", {2, 3}},
        {"后两页的文字改得正式一点", "ppt_intention_change_page_nl_onetitle", {4, 5}},
        {"第二到第四页的文字改得更活泼", "ppt_intention_change_page_nl_onetitle", {2, 3, 4}},
        // The whole deck's look cannot keep to some slides.
        {"change the theme of every slide except the cover", "", {2, 3, 4, 5}},
        {"use Arial on the cover only", "", {1}},
        // The wish, not the words around it.
        {"Our class has thirty kids aged eight to ten who love animals and get bored quickly. Could you make slide 2 friendlier?",
         "ppt_intention_change_page_nl_onetitle", {2}},
        {"我们班有三十个孩子，都很喜欢动物。请把第二页改得亲切一点。", "ppt_intention_change_page_nl_onetitle", {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(c.request));
        EXPECT_EQ(show(reading.code), c.code);
        EXPECT_EQ(reading.slidesIn(5), c.slides);
        EXPECT_TRUE(reading.unread.isEmpty()) << show(reading.unread);
        // Each slide named is named by itself too (as the notes service asks).
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(reading.names(n, 5), c.slides.contains(n)) << n;
    }
    // Every slide: each of them for a feature of one selection, none by number.
    for (const char *request : {"把所有页的文字都改得更有趣", "make every slide less wordy", "shorten all the slides"}) {
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(request));
        EXPECT_TRUE(reading.everySlide) << request;
        EXPECT_FALSE(reading.namesSlides()) << request;
        EXPECT_EQ(show(reading.code), "ppt_intention_change_page_nl_onetitle") << request;
    }
    // A deck of unknown size: slides from the end or the middle are none, and
    // a slide left out from the end keeps every slide out.
    EXPECT_FALSE(kyextest::readRequest("notes for the last two slides").names(3, 0));
    EXPECT_FALSE(kyextest::readRequest("notes for the middle slide").names(2, 0));
    EXPECT_FALSE(kyextest::readRequest("notes for all but the last slide").names(1, 0));
    EXPECT_TRUE(kyextest::readRequest("notes for all but the first slide").names(2, 0));
    // The middle of an even deck is no one slide.
    EXPECT_EQ(kyextest::readRequest("notes for the middle slide").slidesIn(4), QList<int>{});
    // "The rest", halves and the others that name no slides are read as before.
    for (const char *request : {"做一份上半年工作总结PPT", "a deck about the second half of the 20th century",
                                "a presentation about helping the others", "shorten this slide and leave the rest as it is",
                                "shorten slide 2 and leave the rest", "make the rest of the text shorter"}) {
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(request));
        EXPECT_TRUE(reading.unread.isEmpty()) << request << ": " << show(reading.unread);
        EXPECT_FALSE(reading.code.isEmpty()) << request;
    }
    EXPECT_EQ(kyextest::readRequest("shorten slide 2 and leave the rest").slidesIn(5), QList<int>{2});
    // The words of a whole deck's look that name slides are kept to say.
    EXPECT_EQ(show(kyextest::readRequest("change the theme of every slide except the cover").wholeDeckOnly), "except the cover");
}

// Chinese requests with Latin words and plain verbs, the colour named in
// either script, the app a launch names, and subjects without the words
// around them (the length of the talk, where a new slide goes).
TEST(RequestReading, readsBothScriptsInOneRequestAndSubjectsAlone)
{
    struct Case
    {
        const char *request;
        const char *code;
        const char *topic;  // nullptr: not looked at
        const char *colour; // nullptr: not looked at
        const char *app;    // nullptr: not looked at
    };
    const Case cases[] = {
        {"把这一页的要点做成SmartArt", "ppt_text_to_smartart", nullptr, nullptr, nullptr},
        {"用smart art展示第三页的步骤", "ppt_text_to_smartart", nullptr, nullptr, nullptr},
        {"主题换成清新的绿色风格", "ppt_change_theme", nullptr, "green", nullptr},
        {"give the deck a fresh green theme", "ppt_change_theme", nullptr, "green", nullptr},
        {"配色换成蓝色系", "ppt_change_color", nullptr, "blue", nullptr},
        {"给首页重新排个版", "ppt_slide_beautify", nullptr, nullptr, nullptr},
        {"这页排一下版", "ppt_slide_beautify", nullptr, nullptr, nullptr},
        {"弄短点", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"第二页的字写短些", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"把第三页改成PPT常用的流程图", "ppt_text_to_smartart", nullptr, nullptr, nullptr},
        {"use a friendlier font", "ppt_change_font", nullptr, nullptr, nullptr},
        {"open the calculator app", "launch_app", nullptr, nullptr, "calculator"},
        {"open the weather app", "launch_app", nullptr, nullptr, "weather"},
        {"打开记事本", "launch_app", nullptr, nullptr, "记事本"},
        {"帮我启动计算器", "launch_app", nullptr, nullptr, "计算器"},
        {"I need nine slides on urban beekeeping for a garden club, it's a 20 min talk", "ppt_generate_ppt_1_click",
         "urban beekeeping for a garden club", nullptr, nullptr},
        {"add one slide about owl conservation after this one", "ppt_generate_page", "owl conservation", nullptr, nullptr},
        {"insert a slide on nest boxes at the end", "ppt_generate_page", "nest boxes", nullptr, nullptr},
        {"My talk is about hedgehogs in winter. Please make me six slides.", "ppt_generate_ppt_1_click", "hedgehogs in winter", nullptr, nullptr},
        // Latin words in Chinese for the text's features; a theme keeps its own.
        {"把这页的text改得formal一点", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"把第三页的文字改得casual一点", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"把这页的text弄得更informal", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"把这页的text改一下", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"这页的text太长了", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"这页的文字太formal了", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"把第二页的text改得shorter一点", "ppt_intention_change_page_nl_onetitle", nullptr, nullptr, nullptr},
        {"给这页的text加点detail", "ppt_intention_generate_text_nl_title", nullptr, nullptr, nullptr},
        {"把这页的text写longer一点", "ppt_intention_generate_text_nl_title", nullptr, nullptr, nullptr},
        {"换一个formal一点的主题", "ppt_change_theme", nullptr, nullptr, nullptr},
        {"把主题改得formal一点", "ppt_change_theme", nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(c.request));
        EXPECT_EQ(show(reading.code), c.code);
        if (c.topic)
            EXPECT_EQ(show(reading.topic), c.topic);
        if (c.colour)
            EXPECT_EQ(show(reading.colour), c.colour);
        if (c.app)
            EXPECT_EQ(show(reading.app), c.app);
    }
}

// Where a new slide goes is read apart from its subject, in both scripts:
// after or before a slide named, from the end, or the slide shown; words
// that place it by no slide one can read are unread, and a place the deck
// does not have is none.
TEST(RequestReading, placesANewSlideWhereTheRequestPutsIt)
{
    struct Case
    {
        const char *request;
        const char *topic;
        int after; // the slide it goes after in a deck of three with slide 2 shown (0: first; -1: unsaid or none)
    };
    const Case cases[] = {
        {"add a slide about tidal pools at the end", "tidal pools", 3},
        {"insert a slide on nest boxes at the end", "nest boxes", 3},
        {"add a slide about tidal pools at the start", "tidal pools", 0},
        {"add a slide about barn owls at the very beginning of the deck", "barn owls", 0},
        {"add a slide about barn owls as the first slide", "barn owls", 0},
        {"add a slide about barn owls as the last slide, please", "barn owls", 3},
        {"add a slide about owl pellets after slide 1", "owl pellets", 1},
        {"add a slide on owl calls after the cover", "owl calls", 1},
        {"add a slide about owl eyes before the last one", "owl eyes", 2},
        {"add a slide about owl eyes before the last slide", "owl eyes", 2},
        {"add one slide about owl conservation after this one", "owl conservation", 2},
        {"add a slide about owl wings right before this slide", "owl wings", 1},
        {"add a slide about barn owls before slide 3", "barn owls", 2},
        {"add a slide about barn owls after the second one", "barn owls", 2},
        {"add a slide about barn owls between slides 1 and 2", "barn owls", 1},
        {"add a slide about barn owls as slide 2", "barn owls", 1},
        {"在最后加一页关于猫头鹰食丸的幻灯片", "猫头鹰食丸", 3},
        {"在开头插入一页关于猫头鹰的幻灯片", "猫头鹰", 0},
        {"在第二页后面加一页关于猫头鹰的幻灯片", "猫头鹰", 2},
        {"在封面后加一页介绍猫头鹰", "猫头鹰", 1},
        {"在这页之前加一页讲猫头鹰", "猫头鹰", 1},
        {"在最后一页前面插入一页关于猫头鹰的幻灯片", "猫头鹰", 2},
        {"add a slide about barn owls after slide 7", "barn owls", -1},
        // Not a place: the subject keeps its words.
        {"add a slide about what owls ate before humans came", "what owls ate before humans came", -1},
        {"add a slide about owl pellets", "owl pellets", -1},
        {"add a slide about what happened at the end of the war", "what happened at the end of the war", -1},
        {"add a slide about owls at the endangered species fair", "owls at the endangered species fair", -1},
        {"add a slide about owl pellets at the end of the deck", "owl pellets", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request);
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(c.request));
        EXPECT_EQ(show(reading.code), "ppt_generate_page");
        EXPECT_EQ(show(reading.topic), c.topic);
        EXPECT_TRUE(reading.unread.isEmpty()) << show(reading.unread);
        EXPECT_FALSE(reading.namesSlides());
        EXPECT_EQ(reading.newSlideAfter(3, 2), c.after);
    }
    // Words that place it by a slide no one can read: unread, no intention.
    const char *unplaced[][2] = {{"add a slide about barn owls after the umpteenth slide", "after the umpteenth slide"},
                                 {"add a slide about barn owls after the one on hunting", "after the one on hunting"},
                                 {"add a slide about barn owls between slides 1 and 3", "between slides 1 and 3"}};
    for (const auto &c : unplaced) {
        const kyextest::RequestReading reading = kyextest::readRequest(QString::fromUtf8(c[0]));
        EXPECT_EQ(show(reading.unread), c[1]) << c[0];
        EXPECT_TRUE(reading.code.isEmpty()) << c[0];
    }
    // A deck's subject keeps neither the day of the talk nor whose class it is for.
    EXPECT_EQ(show(kyextest::readRequest("make a presentation about solar power for my physics class next Monday").topic), "solar power");
    EXPECT_EQ(show(kyextest::readRequest("a deck about recycling for our school assembly tomorrow").topic), "recycling");
}

// Every intention the assistant registers has a kind with cues in both
// languages, and every pattern of the phrase table is a valid expression.
TEST(RequestReading, theWordTablesCoverEveryIntentionInBothLanguages)
{
    QFile file(kyextest::requestWordFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << show(file.fileName());
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QSet<QString> codes;
    for (const QJsonValue &value : root.value("kinds").toArray()) {
        const QJsonObject row = value.toObject();
        const QString code = row.value("code").toString();
        SCOPED_TRACE(show(code));
        EXPECT_FALSE(row.value("en").toArray().isEmpty());
        EXPECT_FALSE(row.value("zh").toArray().isEmpty());
        codes.insert(code);
    }
    for (const char *code : {"ai_yex_check_ppt_intention", "yex_ai_generate_img_intention", "ppt_generate_ppt_1_click",
                             "ppt_intention_change_page_nl_onetitle", "ppt_intention_generate_text_nl_title",
                             "ppt_generate_note", "ppt_change_color", "ppt_change_font", "ppt_change_theme",
                             "ppt_generate_page", "ppt_slide_beautify", "ppt_text_to_smartart", "ppt_icon",
                             "ppt_picture", "launch_app"})
        EXPECT_TRUE(codes.contains(QLatin1String(code))) << code;
    QFile phrases(kyextest::intentionPhraseFile());
    ASSERT_TRUE(phrases.open(QIODevice::ReadOnly)) << show(phrases.fileName());
    for (const QJsonValue &value : QJsonDocument::fromJson(phrases.readAll()).object().value("intentions").toArray()) {
        const QJsonObject row = value.toObject();
        for (const char *language : {"en", "zh"}) {
            for (const QJsonValue &pattern : row.value(QLatin1String(language)).toArray())
                EXPECT_TRUE(QRegularExpression(pattern.toString()).isValid()) << show(pattern.toString());
        }
    }
}

} // namespace
