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
    // The number of pages asked for: "a 10-slide deck", "seven slides", "a
    // dozen", "十二页" → 10, 7, 12, 12; 0 when none.
    int pageCount = 0;
    // The words that name slides or a count in a way no one can read ("the
    // umpteenth slide", "a few slides", "第几页"); empty when there are none.
    QString unread;
    // It asks for a shorter text ("less wordy", "改短一点").
    bool shorter = false;
    // The font family named: "黑体" → "SimHei", "Arial" → "Arial"; empty when none.
    QString font;

    // It names slides, by number, place or from the end.
    bool namesSlides() const { return !slides.isEmpty() || !slidesFromEnd.isEmpty(); }
    // The slides it names in a deck of that many slides, ascending, once
    // each (those beyond the deck left out).
    QList<int> slidesIn(int slideCount) const;
};

RequestReading readRequest(const QString &request);
// The phrase table and the word tables the emulator reads.
QString intentionPhraseFile();
QString requestWordFile();

} // namespace kyextest
