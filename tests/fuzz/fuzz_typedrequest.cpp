// Any bytes as a request typed into the assistant panel, read by the service
// emulator by its parts (slides, count, deck in hand, subject, kind of wish).
// No crash; the slides read are in order, once each, a reading that names
// words it cannot read places no intention, no slide left out is named, and
// a new slide goes after a slide of the deck (or first), or nowhere.
#include "requestreading.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString request = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const kyextest::RequestReading reading = kyextest::readRequest(request);
    for (int i = 1; i < reading.slides.size(); ++i) {
        if (reading.slides.at(i - 1) >= reading.slides.at(i))
            std::abort();
    }
    if (!reading.unread.isEmpty() && !reading.code.isEmpty())
        std::abort();
    const QList<int> inDeck = reading.slidesIn(12);
    for (int n : inDeck) {
        if (n < 1 || n > 12)
            std::abort();
    }
    // A slide left out is never named; a wish for the whole deck's look that
    // names slides places no intention.
    for (int n : reading.leftOut) {
        if (reading.names(n, 12) || reading.names(n, 0) || inDeck.contains(n))
            std::abort();
    }
    if (!reading.wholeDeckOnly.isEmpty() && !reading.code.isEmpty())
        std::abort();
    const int after = reading.newSlideAfter(12, 2);
    if (after < -1 || after > 12 || (reading.place == kyextest::RequestReading::Place::Unsaid && after != -1))
        std::abort();
    return 0;
}
