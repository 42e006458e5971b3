#include "defaultscenario.h"
#include "serviceemulator.h"

#include "yexcore/kyexslidefile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>

namespace kyextest {

namespace {

QJsonObject textShape(int id, int placeholder, const QString &text, int top)
{
    return QJsonObject{{"id", id},        {"placeholder", placeholder}, {"left", 60}, {"top", top},
                       {"width", 840},    {"height", 80},               {"text", text}};
}

QJsonObject page(int id, const QString &kind, const QString &title, const QString &body)
{
    QJsonArray shapes{textShape(id * 10 + 1, 1, title, 40)};
    if (!body.isEmpty())
        shapes.append(textShape(id * 10 + 2, 2, body, 160));
    return QJsonObject{{"id", id}, {"tags", QJsonObject{{"page_kind", kind}}}, {"shapes", shapes}};
}

} // namespace

qint64 emulatorDefaultTemplateId()
{
    return 3332429;
}

QByteArray emulatorDefaultTemplateFile()
{
    static const QByteArray bytes = [] {
        KYexSlideFile file;
        file.setPresentation(QJsonObject{
            {"slides", QJsonArray{page(256, "title", "Title", "Subtitle"), page(257, "contents", "Contents", "One\nTwo"),
                                  page(258, "section", "Section", QString()), page(259, "text", "Text", "Body"),
                                  page(260, "endPage", "Thank you", QString())}},
            {"theme", QJsonObject{{"colors", QJsonObject{{"dk1", "#1F3A5F"}, {"lt1", "#FFFFFF"}, {"accent1", "#4A90D9"}, {"accent2", "#F5A623"}}}}}});
        QByteArray out;
        file.writeBytes(&out, nullptr);
        return out;
    }();
    return bytes;
}

EmulatorReply defaultTemplateRecordReply(const ServiceEmulator &emu)
{
    const QByteArray md5 = QCryptographicHash::hash(emulatorDefaultTemplateFile(), QCryptographicHash::Md5).toHex();
    return EmulatorReply::json(QJsonObject{
        {"code", 1000000},
        {"msg", "ok"},
        {"data", QJsonObject{{"lists", QJsonArray{QJsonObject{
                                           {"md5", QString::fromLatin1(md5)},
                                           {"storage_url", emu.url(QStringLiteral("/templates/emu-default-template.pptx"))
                                                               .toString()}}}}}}});
}

void addCustomTemplateRoutes(ServiceEmulator &emu)
{
    emu.on(QStringLiteral("GET"), QStringLiteral("/templates/emu-default-template.pptx"), [](const EmulatorRequest &) {
        return EmulatorReply::raw(emulatorDefaultTemplateFile(),
                                  "application/vnd.openxmlformats-officedocument.presentationml.presentation");
    });
}

} // namespace kyextest
