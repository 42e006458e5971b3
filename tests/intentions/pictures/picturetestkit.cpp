#include "picturetestkit.h"

#include "kyextestutil.h"
#include "mralite/kvivarorcontrol.h"

namespace pictest {

void PictureFixture::SetUp()
{
    GenerationFixture::SetUp();
    kvivaror::control::setListData(61209, QJsonArray{QJsonObject{}});
}

QJsonArray PictureFixture::simpleDeck()
{
    return QJsonArray{gentest::slideJson("Ocean life", "Whales\rCorals"), gentest::slideJson("Forests", "Pines")};
}

void PictureFixture::call(const QString &method, const QVariantMap &params, const QString &bubbleId)
{
    QVariantMap message{{"function_code", "yex_ai_generate_img_intention"}, {"method", method}, {"bubble_id", bubbleId}};
    if (!params.isEmpty())
        message.insert("params", params);
    send(message);
}

QList<QVariantMap> PictureFixture::pageMessages(const QString &method) const
{
    QList<QVariantMap> out;
    for (const QVariantMap &m : panel.replies) {
        if (m.value("method").toString() == method)
            out.append(m);
    }
    return out;
}

bool PictureFixture::waitForPage(const QString &method, int count)
{
    return kyextest::waitFor([&] { return pageMessages(method).size() >= count; });
}

KGenerateImgIntention *PictureFixture::intention() const
{
    return qobject_cast<KGenerateImgIntention *>(current());
}

void PictureFixture::setPictureConfig(const QString &key, const QJsonValue &value)
{
    kvivaror::control::setListItem(61209, key, kvivaror::control::valueFromJson(value));
}

QVariantMap PictureFixture::generateParams(const QString &prompt, int number, const QVariantList &style)
{
    return {{"prompt", prompt}, {"number", number}, {"style", style}, {"ratioType", "16:9"},
            {"entry", "panel"}, {"actionId", "A1"}, {"trackId", "T1"}};
}

} // namespace pictest
