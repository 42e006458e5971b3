// What a box page sends to its controller: a JSON object used as the params
// of every page method that needs no window, its "dragAreas" read one by one,
// and the whole text taken as the AI dock's command of a box.
#include "fuzzsupport.h"

#include "panels/box/iyexaigcwebboxcontroller.h"
#include "panels/web/kyexdragarea.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

namespace {
class FuzzBox : public IYexAigcWebBoxController
{
public:
    FuzzBox() : IYexAigcWebBoxController(nullptr) {}
    void showBox(const QVariantMap &) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray text = kyexfuzz::bytes(data, size);
    const QVariantMap params = QJsonDocument::fromJson(text).object().toVariantMap();

    for (const QVariant &element : params.value(QStringLiteral("dragAreas")).toList()) {
        bool valid = true;
        const QRect rect = readDragAreaRects(valid, element);
        if (!valid)
            kyexfuzz::check(rect.isNull(), "an invalid drag area gives an empty rectangle");
        else
            kyexfuzz::check(rect.x() == element.toMap().value(QStringLiteral("x")).toInt(), "x is read");
    }

    FuzzBox box;
    for (const char *method : {"resize", "addDragArea", "setCurPageIndex", "setCefFocus", "getSlideNum",
                               "getIntegrityCheckValue", "getActiveFileInfo", "closeDocument", "getTheme",
                               "showAiToast", "sendOsmariMessage", "moveWidget", "show", "hide",
                               "getParentViewIDWindowID", "setGradientBorder", "setBorderRadius",
                               "modalWidget", "unModalWidget", "notAMethod"}) {
        KJSVariant result;
        const HRESULT hr = box.callJsApi(QString::fromLatin1(method), params, result);
        kyexfuzz::check(hr == S_OK || hr == E_FAIL, "a page method answers 0 or 0x80004005");
    }
    // The command is the text up to the first NUL byte, as QString reads it.
    const QString command = QString::fromUtf8(text);
    box.applyOsmariCommand({{QStringLiteral("osmariData"), command},
                            {QStringLiteral("intentionCode"), params.value(QStringLiteral("intentionCode"))}});
    if (!command.isEmpty())
        kyexfuzz::check(box.osmariParams().value(QStringLiteral("dataSource")).toString() == QLatin1String("osmari"),
                        "a dock command marks the box as opened from the dock");
    return 0;
}
