/*
 * Opens a small deck on top of the generation fixture and reads back what a run left behind: panel
 * replies, completion requests, beautify calls and the deck's shapes. A test asks first, then
 * waits with waitForTemplate() or waitForEnd(), then reads. The readers look once and give an
 * empty value, an empty list or -1 when nothing matches.
 */
#include "templatetestkit.h"

#include "kyextestutil.h"

namespace templatetest {

void TemplateFixture::SetUp()
{
    // deckSlides() is virtual, so a derived fixture changes the deck by overriding it alone.
    GenerationFixture::SetUp();
    openDeck(deckSlides());
}

QJsonArray TemplateFixture::deckSlides() const
{
    return QJsonArray{gentest::slideJson("Quarterly results", "Revenue up\rCosts down"),
                      gentest::slideJson("Next steps", "Hire\rShip"), gentest::slideJson("Thanks")};
}

void TemplateFixture::ask(const QString &code, const QString &question)
{
    send({{"function_code", code}, {"msg_content", question}, {"bubble_id", "B1"}});
}

QVariantMap TemplateFixture::bubbleOf(int i) const
{
    // value(i) gives an empty map for an index out of range, so the -1 of a failed search reads as
    // an empty bubble.
    return panel.replies.value(i).value("reply_bubble").toMap();
}

QString TemplateFixture::templateOf(int i) const
{
    return bubbleOf(i).value("template").toString();
}

int TemplateFixture::findTemplate(const QString &name) const
{
    for (int i = 0; i < panel.replies.size(); ++i) {
        if (templateOf(i) == name)
            return i;
    }
    return -1;
}

QList<kyextest::EmulatorRequest> TemplateFixture::requestsOf(const QString &functionCode) const
{
    QList<kyextest::EmulatorRequest> out;
    for (const auto &r : completionRequests()) {
        if (functionCodeOf(r) == functionCode)
            out.append(r);
    }
    return out;
}

QVector<kyexbeautify::control::Call> TemplateFixture::beautifyCalls(const QString &name) const
{
    QVector<kyexbeautify::control::Call> out;
    for (const auto &c : kyexbeautify::control::calls()) {
        if (c.name == name)
            out.append(c);
    }
    return out;
}

bool TemplateFixture::waitForTemplate(const QString &name)
{
    return kyextest::waitFor([&] { return findTemplate(name) >= 0; }, 15000);
}

bool TemplateFixture::waitForEnd()
{
    return kyextest::waitFor([&] { return current() == nullptr; }, 15000);
}

QJsonObject TemplateFixture::shapeJson(int slideIndex, uint32_t shapeId) const
{
    // Slides count from 1: shapeJson(1, 2) searches slides.at(0) for the shape with id 2. A
    // missing slide or shape gives an empty object.
    const QJsonArray slides = KYexHostControl::presentationJson(presentation.get()).value("slides").toArray();
    for (const QJsonValue &shape : slides.at(slideIndex - 1).toObject().value("shapes").toArray()) {
        if (uint32_t(shape.toObject().value("id").toInt()) == shapeId)
            return shape.toObject();
    }
    return QJsonObject();
}

} // namespace templatetest
