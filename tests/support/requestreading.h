#pragma once
// What the emulator's assistant session service reads from a request typed
// in the user's own words, as a recognition service and its models do: the
// intention that serves it, by the phrase table (scenario/
// intentionphrases.json, read once), and what the request names: its
// subject without the words that ask for it, the slides it is about, the
// number of pages it asks for and a font.
#include <QList>
#include <QString>

namespace kyextest {

struct RequestReading
{
    // The intention code of the first row of the table whose phrases match;
    // empty when none matches or the row is one no feature serves.
    QString code;
    // The subject: "Make me a 10-slide deck for the school board about solar
    // panels" is about "solar panels for the school board", "add a slide
    // about owl eyesight" about "owl eyesight", "帮我做一个关于太阳能进校园的演示文稿，10页"
    // about "太阳能进校园". The request itself when nothing is left.
    QString topic;
    // The slides it names, ascending, once each: "slide 3" → 3, "slides 2 to
    // 4" → 2, 3, 4, "the title slide" → 1, "第2到3页" → 2, 3.
    QList<int> slides;
    // The number of pages asked for: "a 10-slide deck", "10页" → 10; 0 when none.
    int pageCount = 0;
    // It asks for a shorter text ("less wordy", "改短一点").
    bool shorter = false;
    // The font family named: "黑体" → "SimHei", "Arial" → "Arial"; empty when none.
    QString font;
};

RequestReading readRequest(const QString &request);
// The phrase table the emulator reads.
QString intentionPhraseFile();

} // namespace kyextest
