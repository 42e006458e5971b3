// Answers that reach the transport from outside: the first byte picks the
// reader, the rest is the answer. The host library's dispatch answers give
// nested data only for an answer that succeeded; the body cipher gives back
// what it enciphered and nothing for a text it cannot decipher; the file
// service's upload replies are taken only with the fields each step needs;
// a cloud download's state answer ends the download once, and succeeds
// only for the file this download wrote, under its own plain name (never an
// older file of the folder, nor a name that needs cutting or trimming).
#include "downloadhelperfuzz.h"

#include "transport/shared/kyexidentifiers.h"
#include "transport/bridges/downloadhelper.h"
#include "transport/bridges/kaiyexdispatcher.h"
#include "transport/files/kfileuploader.h"
#include "transport/files/kyexox5uploader.h"
#include "transport/http/kxrequestencrypt.h"

#include "mralite/kclouddocchannelcontrol.h"
#include "vrx/ksettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
void dispatcher(const QByteArray &text)
{
    using namespace kaiyexdispatcher;
    const QString answer = QString::fromUtf8(text);
    const DispatchResult record = parseHandleResult(answer);
    const QJsonArray methods = QJsonDocument::fromJson(text).object().value(QStringLiteral("methodsResult")).toArray();
    QStringList names{QStringLiteral("DispatchService")};
    for (const QJsonValue &item : methods)
        names.append(item.toObject().value(QStringLiteral("method")).toString());
    for (const QString &name : names) {
        const bool data = !methodResultData(record, name).isEmpty();
        kyexfuzz::check(!data || record.result, "only an answer that succeeded has method data");
        const bool service = !dispatchServiceResultData(record, name).isEmpty();
        kyexfuzz::check(!service || record.result, "only an answer that succeeded has service data");
    }
}

void cipher(const QByteArray &text)
{
    bool ok = true;
    const QByteArray plain = decryptBody(text, &ok);
    kyexfuzz::check(ok || plain.isEmpty(), "a text that does not decipher gives nothing");
    const QByteArray sealed = encryptBody(text);
    kyexfuzz::check(!sealed.isEmpty(), "the body cipher enciphers with its settings");
    kyexfuzz::check(decryptBody(sealed, &ok) == text && ok, "the body cipher gives back what it enciphered");
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    kyexfuzz::check(decryptJsonResponse(sealed) == (doc.isObject() ? doc.object() : QJsonObject()),
                    "a deciphered reply is its JSON object or nothing");
}

void uploads(const QByteArray &text)
{
    const QJsonObject reply = QJsonDocument::fromJson(text).object();
    const int code = KFileUploader::replyCode(reply);
    kyexfuzz::check(code != 0 || (reply.contains(QStringLiteral("code")) && reply.contains(QStringLiteral("msg"))
                                    && reply.contains(QStringLiteral("data"))),
                    "an upload reply succeeds only with its code and data");
    Ox5UploadTask task(QStringLiteral("fuzz"), QString(), nullptr);
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QStringList needed[] = {{QStringLiteral("upload_id"), QStringLiteral("chunk_size")},
                                  {QStringLiteral("upload_id")},
                                  {QStringLiteral("upload_file_id")},
                                  {}};
    for (int step = Ox5UploadTask::StepCreate; step <= Ox5UploadTask::StepInfo; ++step) {
        bool complete = true;
        for (const QString &key : needed[step])
            complete = complete && data.contains(key);
        kyexfuzz::check((task.parseReplyData(step, reply) == 0) == complete,
                        "an upload step takes a reply exactly when it has the step's fields");
    }
    kyexfuzz::check(task.parseReplyData(Ox5UploadTask::StepInfo + 1, reply) == -1, "an unknown step takes nothing");
}

void cloudDownload(const QByteArray &text)
{
    using namespace kclouddoc::control;
    reset();
    // An older file of the folder, and the one file the download writes.
    const QString folder = generatePptTempDir();
    QDir().mkpath(folder);
    {
        QFile older(folder + QStringLiteral("older.pptx"));
        if (older.open(QIODevice::WriteOnly))
            older.write("older");
    }
    QFile::remove(folder + QStringLiteral("written.pptx"));
    Reply started;
    started.taskIds = {"task"};
    started.files = {{QStringLiteral("written.pptx"), QByteArray("written")}};
    scriptReply(QStringLiteral("downloadCloudFiles"), started);
    Reply state;
    state.values.insert(QStringLiteral("jsonConten"), QString::fromUtf8(text));
    scriptReply(QStringLiteral("getBatchDownloadCloudFilesState"), state);
    Reply last; // ends a download the answer above keeps polling
    last.values.insert(QStringLiteral("jsonConten"), QStringLiteral("finished|{}"));
    scriptReply(QStringLiteral("getBatchDownloadCloudFilesState"), last);

    DownloadHelper helper;
    const kyexfuzz::DownloadEnd end = kyexfuzz::runDownload(helper, [&] {
        kyexfuzz::check(helper.downloadFile(QStringLiteral("file"), QString()) == DownloadHelper::StartResult::Started,
                        "the download starts");
    });
    if (end.ok) {
        const QFileInfo file(end.path);
        kyexfuzz::check(QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(folder),
                        "the file lies directly in the generation folder");
        kyexfuzz::check(file.fileName() == QLatin1String("written.pptx"), "the file is the one the download wrote");
    }
    kyexfuzz::check(helper.isIdle(), "the helper is free again");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool settled = [] {
        kyexfuzz::ensureApp();
        vrx::KPluginsSettings settings;
        settings.beginGroup(QStringLiteral("kyexaigc"));
        settings.setValue(QLatin1String(kxcipherkeys::bodyCipherKey()),
                          QString::fromLatin1(QByteArray("0123456789abcdef0123456789abcdef").toBase64()));
        settings.setValue(QLatin1String(kxcipherkeys::bodyCipherIv()), QStringLiteral("fedcba9876543210"));
        settings.sync();
        return true;
    }();
    Q_UNUSED(settled)
    if (size == 0)
        return 0;
    const QByteArray text = kyexfuzz::bytes(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0: dispatcher(text); break;
    case 1: cipher(text); break;
    case 2: uploads(text); break;
    default: cloudDownload(text); break;
    }
    return 0;
}
