// The intranet download service's answers to a cloud document download: the
// input is the start answer and then the progress answers, separated by lines
// "--", each a list of "key=value" lines ("!" alone makes the answer not ok).
// The download ends once, a success names a file of the run's own folder
// (the one the start answer gave), the helper is free again
// and the download waiting behind it starts.
#include "downloadhelperfuzz.h"

#include "transport/shared/kyexidentifiers.h"
#include "transport/shared/kyexpageboundary.h"

#include "mralite/kclouddocchannelcontrol.h"
#include "mralite/mralitefeatures.h"

namespace {
using namespace kclouddoc::control;

constexpr int kIntranetFeature = 0x40000;
constexpr int kMostAnswers = 8;

QList<Reply> answersOf(const QByteArray &text)
{
    QList<Reply> answers{Reply()};
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line == QLatin1String("--")) {
            if (answers.size() == kMostAnswers)
                break;
            answers.append(Reply());
        } else if (line == QLatin1String("!")) {
            answers.last().ok = false;
        } else if (!line.isEmpty()) {
            const int equals = line.indexOf(QLatin1Char('='));
            answers.last().values.insert(line.left(equals), equals < 0 ? QString() : line.mid(equals + 1));
        }
    }
    return answers;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    reset();
    mralite::control::setSupported(kIntranetFeature, true);
    const QList<Reply> answers = answersOf(kyexfuzz::bytes(data, size));
    scriptReply(QStringLiteral("startFileDownTask"), answers.first());
    for (int i = 1; i < answers.size(); ++i)
        scriptReply(QStringLiteral("getAllDowningFileProgress"), answers.at(i));
    // Ends a download that the answers above keep polling: no error code is a failure.
    scriptReply(QStringLiteral("getAllDowningFileProgress"), Reply());

    DownloadHelper helper;
    const kyexfuzz::DownloadEnd end = kyexfuzz::runDownload(helper, [&] {
        kyexfuzz::check(helper.downloadFile(QStringLiteral("file"), QString())
                            == DownloadHelper::StartResult::Started,
                        "the download starts");
        kyexfuzz::check(helper.downloadFile(QStringLiteral("next"), QString())
                            == DownloadHelper::StartResult::Queued,
                        "a second download waits");
    });
    if (end.ok) {
        kyexfuzz::check(end.path == answers.first().values.value(QStringLiteral("fileCachePath")),
                        "the path is the one the start answer gave");
        kyexfuzz::check(KYexPageBoundary::isOwnTargetPath(end.path, generatePptTempDir()),
                        "a downloaded file lies in the run's own folder");
    }
    kyexfuzz::check(callsOf(QStringLiteral("startFileDownTask")).size() == 2, "the waiting download starts");
    kyexfuzz::check(callsOf(QStringLiteral("getAllDowningFileProgress")).size() <= answers.size(),
                    "polling stops at the end");
    return 0;
}
