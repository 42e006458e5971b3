// The style template service's reply of a one-click presentation: any body
// either changes nothing in the outline model or sets the template id, index
// and category of the reply's first template, and reading it twice gives the
// same model.
#include "fuzzsupport.h"

#include "intentions/generation/kgeneratepptintention.h"
#include "models/generation/kgenerationslidesinfo.h"

#include <QJsonArray>
#include <QJsonDocument>

// Runs one reply body through the reader and compares the outcome with a separate parse made here
// with Qt's JSON classes. The model is filled with marker values before the call, so the refused
// branch can notice a partial write. An accepted body is then read into a second model without
// those markers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray body = kyexfuzz::bytes(data, size);
    KGenerationSlidesInfo info(QString(), false, false);
    info.defaultThemeId = 3310791;
    info.styleTdx = 20230911;
    info.styleCat = QStringLiteral("custom");
    const bool taken = KGeneratePPTIntention::readStyleTemplateReply(body, info);
    // A missing key, a wrong type or an empty array yields an empty object here, so no step needs
    // its own test.
    const QJsonObject first = QJsonDocument::fromJson(body)
                                  .object()
                                  .value(QStringLiteral("data"))
                                  .toObject()
                                  .value(QStringLiteral("slides"))
                                  .toArray()
                                  .first()
                                  .toObject();
    if (!taken) {
        kyexfuzz::check(info.defaultThemeId == 3310791 && info.styleTdx == 20230911
                            && info.styleCat == QLatin1String("custom"),
                        "a refused reply changes nothing");
        return 0;
    }
    kyexfuzz::check(first.contains(QStringLiteral("tdx")), "only a first template with an index is taken");
    // Absent or mistyped fields must overwrite the markers too: for {"tdx":7} the model has to
    // hold index 7, id 0 and an empty category.
    kyexfuzz::check(info.styleTdx == first.value(QStringLiteral("tdx")).toInt()
                        && info.defaultThemeId == first.value(QStringLiteral("tid")).toInt()
                        && info.styleCat == first.value(QStringLiteral("cat")).toString(),
                    "the model holds the first template");
    // Left at its constructed values, so a result that depended on the model's earlier contents
    // would differ.
    KGenerationSlidesInfo again(QString(), false, false);
    kyexfuzz::check(KGeneratePPTIntention::readStyleTemplateReply(body, again) && again.styleTdx == info.styleTdx
                        && again.defaultThemeId == info.defaultThemeId && again.styleCat == info.styleCat,
                    "reading twice gives the same model");
    return 0;
}
