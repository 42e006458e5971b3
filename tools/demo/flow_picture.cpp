// "picture": the picture page of the assistant panel. The page asks for the
// slide's size, has the prompt optimised, generates two pictures, then puts
// the first one on slide 1 and makes the second the background of slide 2.
// Every message the page receives is printed; pictures of both changed
// slides go to the output folder.
#include "demoflows.h"
#include "demohost.h"
#include "demoslides.h"

#include "yexcore/kyexhostcontrol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// pageCall sends this as the "function_code" of each message, next to the method name.
const char *const kCode = "yex_ai_generate_img_intention";

// Searches from the newest message back, so a repeated method gives its latest answer. Without a
// match the map is empty, and reading nested values from it gives empty strings and zeros instead
// of an error.
QVariantMap lastPageMessage(DemoHost &host, const QString &method)
{
    for (int i = host.pageMessages().size() - 1; i >= 0; --i) {
        if (host.pageMessages().at(i).value(QStringLiteral("method")).toString() == method)
            return host.pageMessages().at(i);
    }
    return QVariantMap();
}

// What a call of the page asks, in words.
QString describeCall(const QString &method, const QVariantMap &params)
{
    // Each known method gets its own sentence; one that is not listed falls through to the last
    // line and is shown by its bare name.
    if (method == QLatin1String("requestShapeInfo"))
        return QStringLiteral("page asks what the picture would go on");
    if (method == QLatin1String("requestPromptOptimize"))
        return QStringLiteral("page asks to improve the prompt \"%1\"").arg(params.value(QStringLiteral("prompt")).toString());
    if (method == QLatin1String("requestGeneratePic")) {
        // Each style is a map from name to description and only the names are shown:
        // {"Watercolour": "soft watercolour"} is printed as Watercolour.
        QStringList styles;
        for (const QVariant &style : params.value(QStringLiteral("style")).toList())
            styles << style.toMap().keys();
        return QStringLiteral("page asks for %1 pictures of \"%2\" (style %3, %4, %5 x %6)")
            .arg(params.value(QStringLiteral("number")).toInt())
            .arg(params.value(QStringLiteral("prompt")).toString(), styles.join(QStringLiteral(", ")),
                 params.value(QStringLiteral("ratioType")).toString())
            .arg(params.value(QStringLiteral("width")).toInt())
            .arg(params.value(QStringLiteral("height")).toInt());
    }
    // The words "first" and "second" fit the order in which runPicture places its pictures. A type
    // other than "setBackGround" is told as a picture put on the slide.
    if (method == QLatin1String("insertPicture"))
        return params.value(QStringLiteral("type")).toString() == QLatin1String("setBackGround")
                   ? QStringLiteral("page makes the second picture the slide's background")
                   : QStringLiteral("page puts the first picture on the slide");
    return QStringLiteral("page calls %1").arg(method);
}

// What the assistant told the page, in words.
QString describeAnswer(const QVariantMap &message)
{
    const QString method = message.value(QStringLiteral("method")).toString();
    const QVariantMap params = message.value(QStringLiteral("params")).toMap();
    if (method == QLatin1String("updateShapeInfo"))
        return QStringLiteral("page: the picture goes on a slide of %1 x %2")
            .arg(params.value(QStringLiteral("slideWidth")).toInt())
            .arg(params.value(QStringLiteral("slideHeight")).toInt());
    // The answer spells its key "Prompt" with a capital, while the requests use "prompt". The
    // lookup is case-sensitive, so the two are not interchangeable.
    if (method == QLatin1String("updatePrompt"))
        return QStringLiteral("page: the improved prompt is \"%1\"").arg(params.value(QStringLiteral("Prompt")).toString());
    if (method == QLatin1String("sendPicData"))
        return QStringLiteral("page: %1 of %2 pictures arrived").arg(params.value(QStringLiteral("actualCount")).toInt())
            .arg(params.value(QStringLiteral("requestCount")).toInt());
    if (method == QLatin1String("sendErrorMsg"))
        return QStringLiteral("page: the assistant reports a failure");
    return QStringLiteral("page: %1").arg(method);
}

// The page calls the intention: it prints the call and the answer as the
// page shows them (the raw messages with --log).
bool pageCall(DemoHost &host, const QString &key, const QString &method, const QVariantMap &params,
              const QString &answer)
{
    // Only this copy is shortened for printing; the full params are still sent. Base64 turns 3
    // bytes into 4 characters, so a picture of 30000 bytes is shown as 40000 characters.
    QVariantMap shown = params;
    if (shown.contains(QStringLiteral("data")))
        shown.insert(QStringLiteral("data"), QStringLiteral("<%1 Base64 characters>").arg(params.value(QStringLiteral("data")).toString().size()));
    DemoHost::print(DemoHost::logging()
                        ? QStringLiteral("page calls %1 %2").arg(method, QString::fromUtf8(QJsonDocument::fromVariant(shown).toJson(QJsonDocument::Compact)))
                        : describeCall(method, params));
    // Noted before sending, so that an answer arriving during sendMessage is found and one left
    // from an earlier call is not. With 5 messages already there, the search starts at index 5.
    const int before = host.pageMessages().size();
    host.sendMessage(key, {{QStringLiteral("function_code"), QLatin1String(kCode)},
                           {QStringLiteral("method"), method},
                           {QStringLiteral("bubble_id"), QStringLiteral("picture-bubble-1")},
                           {QStringLiteral("params"), params}});
    // Without an expected answer the call returns at once, and true then means only that the
    // message was sent.
    if (answer.isEmpty())
        return true;
    // Stays -1 until the wait finds the expected method or "sendErrorMsg", whichever came first.
    // An error thus ends the wait early instead of using up the whole time limit.
    int answered = -1;
    demoWaitUntil([&] {
        for (int i = before; i < host.pageMessages().size(); ++i) {
            const QString m = host.pageMessages().at(i).value(QStringLiteral("method")).toString();
            if (m == answer || m == QLatin1String("sendErrorMsg")) {
                answered = i;
                return true;
            }
        }
        return false;
    }, 20000);
    // Nothing came within the limit, so there is no message to describe or to index.
    if (answered < 0)
        return false;
    if (!DemoHost::logging())
        DemoHost::print(describeAnswer(host.pageMessages().at(answered)));
    // An error message also ends the wait, so the method is compared once more: only the expected
    // answer counts as success.
    return host.pageMessages().at(answered).value(QStringLiteral("method")).toString() == answer;
}

} // namespace

// Plays the page's three requests in order and downloads the results. It returns at least count
// pictures or an empty list, never a partial one, so a caller can check the size once and then
// index. It stands outside the unnamed namespace, which gives it external linkage.
QList<QByteArray> demoMakePictures(DemoHost &host, const QString &key, const QString &prompt, int count)
{
    // The page's messages are told in words (raw with --log).
    host.setPrintPageMessages(false);
    // The result is ignored: the slide's size is shown to the reader, but the later requests do
    // not use it.
    pageCall(host, key, QStringLiteral("requestShapeInfo"), {{QStringLiteral("entry"), QStringLiteral("aipanel")}}, QStringLiteral("updateShapeInfo"));
    if (!pageCall(host, key, QStringLiteral("requestPromptOptimize"),
                  {{QStringLiteral("prompt"), prompt}, {QStringLiteral("entry"), QStringLiteral("aipanel")}},
                  QStringLiteral("updatePrompt"))) {
        DemoHost::print(QStringLiteral("demo: no optimised prompt"));
        return {};
    }
    // The text is read from the stored answer, since pageCall reports only success. This improved
    // prompt, not the one passed in, goes into the generation request.
    const QString optimised =
        lastPageMessage(host, QStringLiteral("updatePrompt")).value(QStringLiteral("params")).toMap().value(QStringLiteral("Prompt")).toString();
    const QVariantMap generate{
        {QStringLiteral("prompt"), optimised},
        {QStringLiteral("number"), count},
        {QStringLiteral("style"), QVariantList{QVariantMap{{QStringLiteral("Watercolour"), QStringLiteral("soft watercolour")}}}},
        {QStringLiteral("ratioType"), QStringLiteral("16:9")},
        {QStringLiteral("width"), 1280},
        {QStringLiteral("height"), 720},
        {QStringLiteral("entry"), QStringLiteral("aipanel")}};
    if (!pageCall(host, key, QStringLiteral("requestGeneratePic"), generate, QStringLiteral("sendPicData"))) {
        DemoHost::print(QStringLiteral("demo: no pictures"));
        return {};
    }
    const QVariantMap data = lastPageMessage(host, QStringLiteral("sendPicData")).value(QStringLiteral("params")).toMap();
    QStringList urls;
    // "urls" is a string that itself holds a JSON array, so it is parsed a second time. Each
    // element is an object whose key is the address: [{"a": 1}, {"b": 1}] gives a and b. An
    // element without keys gives an empty address.
    for (const QJsonValue &v : QJsonDocument::fromJson(data.value(QStringLiteral("urls")).toString().toUtf8()).array())
        urls.append(v.toObject().keys().value(0));
    QList<QByteArray> pictures;
    QStringList got;
    for (const QString &url : qAsConst(urls)) {
        pictures.append(demoDownload(url));
        got << QStringLiteral("%1 (%2 bytes)").arg(url).arg(pictures.last().size());
    }
    DemoHost::print(QStringLiteral("page: downloaded %1").arg(got.join(QStringLiteral(" and "))));
    if (pictures.size() < count) {
        DemoHost::print(QStringLiteral("demo: fewer than %1 pictures").arg(count));
        return {};
    }
    return pictures;
}

void demoPlacePicture(DemoHost &host, const QString &key, const QByteArray &picture, bool background)
{
    // No answer is awaited here. runPicture takes its snapshot straight after, so it relies on the
    // change being in the deck when the message has been sent.
    pageCall(host, key, QStringLiteral("insertPicture"),
             {{QStringLiteral("data"), QString::fromLatin1(picture.toBase64())},
              {QStringLiteral("type"), background ? QStringLiteral("setBackGround") : QStringLiteral("insert")}},
             QString());
}

namespace {
int runPicture(DemoHost &host, const QStringList &args)
{
    const QString prompt = args.value(0, QStringLiteral("a lighthouse on a cliff at dawn"));
    const QString folder = demoOutputFolder(QStringLiteral("picture"));
    const QString key = QStringLiteral("demo-picture");
    QString error;
    if (folder.isEmpty())
        return 1;
    if (!host.openSession(key, &error)) {
        DemoHost::printError(QStringLiteral("demo: %1").arg(error));
        return 1;
    }
    KYexHostControl::setCurrentSlide(host.presentation(), 1);
    const QList<QByteArray> pictures = demoMakePictures(host, key, prompt, 2);
    if (pictures.size() < 2)
        return 1;

    // Taken after the generation, so only the two placements lie between this snapshot and the
    // next.
    const QJsonObject before = demoSnapshot(host.presentation());
    DemoHost::print(QStringLiteral("host: slide 1 shown, nothing selected"));
    demoPlacePicture(host, key, pictures.at(0), false);
    // The insert message names no slide, so the slide shown decides where the picture goes. The
    // switch must therefore come between the two placements.
    KYexHostControl::setCurrentSlide(host.presentation(), 2);
    DemoHost::print(QStringLiteral("host: slide 2 shown"));
    demoPlacePicture(host, key, pictures.at(1), true);
    const QJsonObject after = demoSnapshot(host.presentation());
    printDemoSlides(QStringLiteral("after the picture and the background"), after);
    const int written = writeChangedSlides(host.presentation(), before, after, folder, QStringLiteral("picture"));
    DemoHost::print(QStringLiteral("demo: %1 slide pictures in %2").arg(written).arg(folder));
    host.closeSession(key);
    // Two changed slides are expected, one from each placement; another count gives exit code 1.
    return written == 2 ? 0 : 1;
}

// The constructor of this static object runs during program start-up, so no code in this file has
// to call the flow.
const DemoFlowRegistrar s_picture{{QStringLiteral("picture"), QStringLiteral("[prompt]"),
                                   QStringLiteral("generate pictures, put one on a slide and one as a slide background"),
                                   runPicture}};
} // namespace
