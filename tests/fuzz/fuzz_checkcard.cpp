// What the check card sends to the slide check: any JSON object as a card
// message, as the params of every card method, and as card data filed by
// the launcher on a small presentation.
#include "fuzzsupport.h"

#include "check/controller/kcheckpptlauncher.h"
#include "check/intention/kcheckpptintention.h"
#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Drives one JSON input down two paths: as card messages through KCheckPptIntention, then as card
// data filed by KCheckPptLauncher on a small deck. deck() opens the presentation on first use and
// keeps it for the whole process, so later inputs work on the same one.
IKPresentation *deck()
{
    static KComPtr<IKPresentation> presentation = [] {
        const QJsonObject box{{"id", 3}, {"kind", 17}, {"left", 100}, {"top", 100}, {"width", 300},
                              {"height", 60}, {"text", "Alpha beta"}};
        return KYexHostControl::openPresentation(
            QJsonObject{{"name", "fuzz.pptx"}, {"slides", QJsonArray{QJsonObject{{"id", 256}, {"shapes", QJsonArray{box}}}}}});
    }();
    return presentation.get();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QJsonObject object = QJsonDocument::fromJson(kyexfuzz::bytes(data, size)).object();
    const QVariantMap message = object.toVariantMap();

    KCheckPptIntention intention(QStringLiteral("ai_yex_check_ppt_intention"), nullptr);
    intention.dispatchCardCall(message);
    const QVariantMap params = message.value(QStringLiteral("params")).toMap();
    for (const char *method : {"StartCheck", "SetResultData", "ApplyAdjust", "Preview", "GetPptInfo", "CardClick",
                               "GetIndexBySlideId", "CheckLoadFinish", "LockEdit", "UnLockEdit", "PreviewFontChange",
                               "ApplyAdjustFontChange", "IsPresReadOnly", "UpdateCardStatus", "UpdateSlideIndex"}) {
        // Input without params is passed whole as the params, so a plain object still reaches each
        // method.
        intention.dispatchCardCall({{QStringLiteral("method"), QString::fromLatin1(method)},
                                    {QStringLiteral("params"), params.isEmpty() ? message : params}});
    }
    // Lets events posted by the calls run while the intention still exists and before the launcher
    // is set up.
    QCoreApplication::processEvents();

    kyexnavimocheckppt::KCheckPptLauncher launcher(deck());
    int last = 0;
    for (const QJsonValue &item : object.value(QStringLiteral("datas")).toArray()) {
        const QJsonObject o = item.toObject();
        const int number = launcher.addResultFromCardData(o.value(QStringLiteral("type")).toInt(), o);
        // A refused entry gives -1 and uses up no number: filed, refused, filed gives 1, -1, 2.
        kyexfuzz::check(number == -1 || number == last + 1, "card numbers rise one by one");
        if (number != -1) {
            last = number;
            QJsonObject shapes;
            // Starts null, so a lookup that reports success without setting it fails the check
            // before the results are read.
            kyexnavimocheckppt::CheckCard *card = nullptr;
            kyexfuzz::check(launcher.findCard(number, &card, false) && card && card->results.size() == 1,
                            "a filed card holds its one result");
            launcher.cardShapesJson(number, 0.5f, shapes);
        }
    }
    // Both run once after the loop, over the cards accepted so far, and also when there were none.
    launcher.updateCardStatus();
    launcher.updateSlideIndex();
    return 0;
}
