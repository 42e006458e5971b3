#pragma once
// What the beautify intention tests share: the generation fixture with a
// three-slide deck, readers of the panel's replies and of the beautify
// service's record.
#include "../generation/generationtestkit.h"

#include "yexcore/kyexbeautifycontrol.h"

namespace templatetest {

class TemplateFixture : public gentest::GenerationFixture
{
protected:
    void SetUp() override;
    // The deck the fixture opens: three slides with titles, two with bodies.
    virtual QJsonArray deckSlides() const;

    void ask(const QString &code, const QString &question = QStringLiteral("make it look fresh"));
    QVariantMap bubbleOf(int i) const;
    QString templateOf(int i) const;
    // Index of the first reply with that template name; -1 when none.
    int findTemplate(const QString &name) const;
    // The requests of one function code.
    QList<kyextest::EmulatorRequest> requestsOf(const QString &functionCode) const;
    // The beautify calls of one name.
    QVector<kyexbeautify::control::Call> beautifyCalls(const QString &name) const;
    bool waitForTemplate(const QString &name);
    // Waits until the assistant has ended its intention.
    bool waitForEnd();
    QJsonObject shapeJson(int slideIndex, uint32_t shapeId) const;
};

} // namespace templatetest
