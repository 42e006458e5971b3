// The image service behind the SDK stand-in's generic request route and the
// picture files it hands out: a create call opens a task, the first query
// of a task answers "RUNNING", the next "FINISH" with the pictures, each a
// PNG drawn from the prompt. A prompt holding "fail<code>" makes the create
// call fail with that code; a picture name
// holding "broken" fails to download.
#include "defaultscenario.h"
#include "requestreading.h"
#include "serviceemulator.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>

namespace kyextest {
namespace {
struct Task
{
    QString prompt;
    int num = 0;
    int width = 0;
    int height = 0;
    int queries = 0;
};

struct PictureStore
{
    QMutex mutex;
    QMap<QString, Task> tasks; // by message sequence
    QMap<QString, QString> prompts; // picture name -> prompt
    int counter = 0;
    QString scheme = QStringLiteral("http"); // of the emulator that serves the pictures
};

QByteArray part(const QJsonObject &data, bool finished)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("msg_finished"), finished}})
        .toJson(QJsonDocument::Compact);
}

// Called with the store's lock held.
QString baseOf(const PictureStore &store, const EmulatorRequest &request)
{
    return store.scheme + QStringLiteral("://") + QString::fromLatin1(request.header("Host"));
}

EmulatorReply createTask(PictureStore &store, const EmulatorRequest &request)
{
    const QJsonObject data = request.json().value(QStringLiteral("data")).toObject();
    const QJsonObject biz = data.value(QStringLiteral("biz_body")).toObject().value(QStringLiteral("biz_params")).toObject();
    Task task;
    task.prompt = data.value(QStringLiteral("msg_body")).toObject().value(QStringLiteral("message")).toObject()
                      .value(QStringLiteral("content")).toString();
    task.num = biz.value(QStringLiteral("num")).toInt();
    task.width = biz.value(QStringLiteral("width")).toInt();
    task.height = biz.value(QStringLiteral("height")).toInt();
    const QRegularExpressionMatch failure = QRegularExpression(QStringLiteral("fail(\\d+)")).match(task.prompt);
    if (failure.hasMatch()) {
            return EmulatorReply::json(QJsonObject{{QStringLiteral("error_code"), failure.captured(1).toLongLong()},
                                                   {QStringLiteral("error_message"), QStringLiteral("image service failure")},
                                                   {QStringLiteral("msg_failed"), true},
                                                   {QStringLiteral("msg_finished"), true}});
    }
    QMutexLocker lock(&store.mutex);
    const QString seq = QStringLiteral("img-%1").arg(++store.counter);
    store.tasks.insert(seq, task);
    return EmulatorReply::raw(part(QJsonObject{{QStringLiteral("msg_seq"), seq}}, true), "application/json");
}

EmulatorReply queryTask(PictureStore &store, const EmulatorRequest &request)
{
    const QJsonObject data = request.json().value(QStringLiteral("data")).toObject();
    const QString seq = data.value(QStringLiteral("msg_seq")).toString();
    QMutexLocker lock(&store.mutex);
    if (!store.tasks.contains(seq))
        return EmulatorReply::json(QJsonObject{{QStringLiteral("error_code"), 404},
                                               {QStringLiteral("msg_failed"), true},
                                               {QStringLiteral("msg_finished"), true}});
    Task &task = store.tasks[seq];
    if (task.queries++ == 0)
        return EmulatorReply::raw(part(QJsonObject{{QStringLiteral("msg_seq"), seq},
                                                   {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("task_status"), QStringLiteral("RUNNING")}}}},
                                       true),
                                  "application/json");
    QJsonArray resources;
    for (int i = 0; i < task.num; ++i) {
        const QString name = QStringLiteral("%1-%2").arg(seq).arg(i + 1);
        store.prompts.insert(name, task.prompt);
        resources.append(QJsonObject{
            {QStringLiteral("basic_info"), QJsonObject{{QStringLiteral("image_uri"), baseOf(store, request) + QStringLiteral("/pictures/") + name + QStringLiteral(".png")}}},
            {QStringLiteral("ext_info"), QJsonObject{{QStringLiteral("generate_from"), i % 2 ? QStringLiteral("search") : QStringLiteral("generate")}}}});
    }
    return EmulatorReply::raw(
        part(QJsonObject{{QStringLiteral("msg_seq"), seq + QStringLiteral("-answer")},
                         {QStringLiteral("parent_msg_seq"), seq},
                         {QStringLiteral("biz_body"), QJsonObject{{QStringLiteral("task_status"), QStringLiteral("FINISH")}}},
                         {QStringLiteral("msg_body"), QJsonObject{{QStringLiteral("resources"), resources}}}},
             true),
        "application/json");
}

PictureStore &pictureStore()
{
    static PictureStore store;
    return store;
}
} // namespace

QByteArray picturePng(const QString &prompt, int width, int height)
{
    const QByteArray hash = QCryptographicHash::hash(prompt.toUtf8(), QCryptographicHash::Md5);
    auto byte = [&hash](int i) { return int(quint8(hash.at(i))); };
    const QColor from = QColor(byte(0), byte(1), byte(2));
    const QColor to = QColor(byte(3), byte(4), byte(5));
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double t = double(x + y) / double(width + height);
            const bool stripe = ((x / 16 + y / 16 + byte(6)) % 7) == 0;
            image.setPixel(x, y, qRgb(int(from.red() * (1 - t) + to.red() * t), int(from.green() * (1 - t) + to.green() * t),
                                      stripe ? 255 : int(from.blue() * (1 - t) + to.blue() * t)));
        }
    }
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool isPictureServicePath(const QString &apiPath)
{
    return apiPath.startsWith(QLatin1String("/api/v2/images/generate/"));
}

EmulatorReply pictureServiceReply(const EmulatorRequest &request)
{
    const QString path = request.json().value(QStringLiteral("ext")).toObject().value(QStringLiteral("api_path")).toString();
    if (path == QLatin1String("/api/v2/images/generate/create"))
        return createTask(pictureStore(), request);
    return queryTask(pictureStore(), request);
}

bool pictureFeatureAnswer(const QString &functionCode, const QJsonObject &parameters, QString *answer)
{
    const QString input = parameters.value(QStringLiteral("input")).toString();
    if (functionCode == QLatin1String("yex_generate_picture_optimize")
        || functionCode == QLatin1String("yex_generate_background_picture_optimize")) {
        // A request typed in the panel ("add an image of an owl flying at
        // night on the first slide") gives its subject; a prompt is kept whole.
        const RequestReading reading = readRequest(input);
        *answer = QStringLiteral("%1, rich detail, soft light").arg(reading.code.isEmpty() ? input : reading.topic);
        return true;
    }
    if (functionCode == QLatin1String("yex_picture_identify_foreigner")) {
        *answer = QStringLiteral("否\n否");
        return true;
    }
    if (functionCode == QLatin1String("yex_recommended_style")) {
        *answer = parameters.value(QStringLiteral("preset_style")).toString().section(QLatin1Char(','), 0, 0);
        return true;
    }
    return false;
}

void addPictureRoutes(ServiceEmulator &emu)
{
    {
        PictureStore &store = pictureStore();
        QMutexLocker lock(&store.mutex);
        store.scheme = emu.baseUrl().scheme();
    }
    emu.on(QStringLiteral("GET"), QRegularExpression(QStringLiteral("^/pictures/([^/]+)\\.png$")),
           [](const EmulatorRequest &request) {
               const QString name = request.captures.value(1);
               if (name.contains(QLatin1String("broken")))
                   return EmulatorReply::code(500);
               PictureStore &store = pictureStore();
               QString prompt;
               {
                   QMutexLocker lock(&store.mutex);
                   prompt = store.prompts.value(name, name);
               }
               return EmulatorReply::raw(picturePng(prompt + name, 320, 180), "image/png");
           });
}

} // namespace kyextest
