// Any bytes as a request typed into the assistant panel, read by the service
// emulator by its parts (slides, count, deck in hand, subject, kind of wish).
// No crash; the slides read are in order, once each, and a reading that
// names words it cannot read places no intention.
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
    return 0;
}
