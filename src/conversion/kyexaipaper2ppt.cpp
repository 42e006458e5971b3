#include "conversion/kyexaipaper2ppt.h"

#include "support/kyexidentifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

KYexAiPaper2Ppt::KYexAiPaper2Ppt(QObject *parent) : QObject(parent)
{
}

KYexAiPaper2Ppt::~KYexAiPaper2Ppt() = default;

void KYexAiPaper2Ppt::setParams(const QJsonObject &paper, const QVariantMap &params)
{
    m_paper = paper;
    m_shapeFiles = params.value(QStringLiteral("shapeFileNameList")).toStringList();
    m_authorName = params.value(QStringLiteral("authorName")).toString();
    m_matchPicture = params.value(QStringLiteral("isMatchPicture"), true).toBool();
    m_outlineSlides.clear();
    m_mergeOutline = QJsonObject();
}

namespace {

QString firstText(const QJsonObject &node)
{
    const QString own = node.value(QStringLiteral("text")).toString();
    if (!own.isEmpty())
        return own;
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray()) {
        const QString text = firstText(child.toObject());
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

} // namespace

void KYexAiPaper2Ppt::readOutlineTree(const QJsonObject &outline)
{
    m_outlineSlides.clear();
    const QJsonArray pages =
        outline.value(QStringLiteral("root_node")).toObject().value(QStringLiteral("children")).toArray();
    for (const QJsonValue &value : pages) {
        const QJsonObject page = value.toObject();
        m_outlineSlides.append({firstText(page), page.value(QStringLiteral("page_type")).toString(),
                                page.value(QStringLiteral("node_type")).toString()});
    }
}

void KYexAiPaper2Ppt::startMergeSlides(const QJsonObject &outline)
{
    m_mergeOutline = outline;
    // No match service yet: nothing is requested, so the generation end
    // does not wait for a reply.
    m_matchRequested = false;
}

int KYexAiPaper2Ppt::insertMatchedPictures(IKPresentation *)
{
    return 0;
}

void KYexAiPaper2Ppt::cancel()
{
    m_matchRequested = false;
    m_finishedToastPending = false;
    removeTempFiles();
}

void KYexAiPaper2Ppt::removeTempFiles()
{
    const QString base = generatePptTempDir();
    const QString folder = base.isEmpty() ? QString() : QFileInfo(base).canonicalFilePath();
    QStringList kept;
    for (const QString &name : qAsConst(m_shapeFiles)) {
        const QString path = QFileInfo(name).canonicalFilePath();
        if (path.isEmpty())
            continue; // already gone
        if (folder.isEmpty() || !path.startsWith(folder + QLatin1Char('/'))) {
            kept.append(name);
            continue;
        }
        QFile::remove(path);
    }
    m_shapeFiles = kept;
}
