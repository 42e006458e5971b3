#pragma once
// What the emulator's assistant session service reads from a request typed
// in the user's own words, as a recognition service and its models do: the
// request is read by its parts (the slides it names, the number of pages it
// asks for, its subject, and in the words left the kind of wish), with the
// word tables of scenario/requestwords.json. What no reading by parts can say
// (a mail, a question about the assistant, a translation) is in the phrase
// table, scenario/intentionphrases.json. Both are read once.
#include <QList>
#include <QString>

namespace kyextest {

struct RequestReading
{
    // The intention code of the kind of wish; empty when the request names
    // no wish a feature serves, or words it cannot read (see unread).
    QString code;
    // The subject: "Make me a 10-slide deck for the school board about solar
    // panels" is about "solar panels for the school board", "add an image of
    // an owl flying at night on the first slide" about "an owl flying at
    // night", "做一份十页的PPT，主题是垃圾分类" about "垃圾分类". The request
    // itself when nothing is left.
    QString topic;
    // The slides named by their number or place, ascending, once each:
    // "slide 3", "the fourth slide", "2nd", "the cover" → 3, 4, 2, 1;
    // "from the second to the fourth", "第二页到第四页" → 2, 3, 4.
    QList<int> slides;
    // The slides named from the end, 1 being the last: "the last slide",
    // "最后一张" → 1; "the last three", "最后三页" → 1, 2, 3.
    QList<int> slidesFromEnd;
    // "The middle slide", "中间那页": the one in the middle of the deck.
    bool middle = false;
    // The slides it leaves out ("all but the first slide", "every slide
    // except the last two", 除了封面以外, "The cover is fine. Make the rest
    // more formal."), by number and from the end as above. With no other
    // slide named, it names all the others.
    QList<int> leftOut;
    QList<int> leftOutFromEnd;
    // It names every slide of the deck ("every slide", "all the slides",
    // "the whole deck", 所有页, 每一页).
    bool everySlide = false;
    // The number of pages asked for: "a 10-slide deck", "seven slides", "a
    // dozen", "十二页" → 10, 7, 12, 12; 0 when none.
    int pageCount = 0;
    // The words that name slides or a count in a way no one can read ("the
    // umpteenth slide", "a few slides", "第几页", "except the intro slide",
    // "the rest" with no slide left out); empty when there are none.
    QString unread;
    // It asks for a shorter text ("less wordy", "改短一点").
    bool shorter = false;
    // The font family named: "黑体" → "SimHei", "Arial" → "Arial"; empty when none.
    QString font;
    // The colour named, in English: "绿色", "green" → "green"; empty when none.
    QString colour;
    // The words that name slides for a wish that changes every slide (the
    // theme, the colours, the fonts): "the cover" of "change the font of
    // the cover", "except the cover" of "a new theme for every slide except
    // the cover". Such a request places no intention, as no feature can keep
    // to those slides; empty when there are none.
    QString wholeDeckOnly;
    // The app named for a launch: "calculator" of "open the calculator app",
    // "记事本" of "打开记事本"; empty when none.
    QString app;
    // Where a new slide goes: after or before a slide named by its number
    // (placeSlide) or from the end (placeFromEnd, 1 being the last), or the
    // slide shown when both are 0. "at the end", 在最后 → after the last;
    // "at the start", 在开头 → before slide 1; "after slide 2", 第二页后面 →
    // after slide 2; "before the last one" → before the last; "after this
    // one" → after the slide shown. Unsaid when the request does not say;
    // words that place it and cannot be read are unread.
    enum class Place { Unsaid, After, Before };
    Place place = Place::Unsaid;
    int placeSlide = 0;
    int placeFromEnd = 0;

    // It names slides, by number, place, from the end or by leaving some out.
    bool namesSlides() const
    {
        return !slides.isEmpty() || !slidesFromEnd.isEmpty() || middle || !leftOut.isEmpty() || !leftOutFromEnd.isEmpty();
    }
    // It names slides only by leaving some out ("all but the first slide").
    bool allButLeftOut() const
    {
        return slides.isEmpty() && slidesFromEnd.isEmpty() && !middle && (!leftOut.isEmpty() || !leftOutFromEnd.isEmpty());
    }
    // The slides it names in a deck of that many slides, ascending, once
    // each (those beyond the deck and those left out are not among them; the
    // middle of a deck of an even number of slides is no one slide).
    QList<int> slidesIn(int slideCount) const;
    // Whether it names that slide of a deck of slideCount slides; slideCount
    // 0 for a deck of unknown size, where the slides counted from the end or
    // from the middle are placed nowhere (and none is taken for left out).
    bool names(int slide, int slideCount) const;
    // The slide a new slide goes after in a deck of slideCount slides with
    // the slide shown (0: it goes first); -1 when the request does not say
    // where, or names a slide the deck does not have.
    int newSlideAfter(int slideCount, int shown) const;
};

RequestReading readRequest(const QString &request);
// The phrase table and the word tables the emulator reads.
QString intentionPhraseFile();
QString requestWordFile();

} // namespace kyextest
