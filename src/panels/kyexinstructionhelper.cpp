#include "panels/kyexinstructionhelper.h"

#include <QJsonDocument>
#include <QMetaObject>

KYexInstructionHelper *KYexInstructionHelper::instance()
{
    static KYexInstructionHelper *helper = new KYexInstructionHelper;
    return helper;
}

KYexInstructionHelper::KYexInstructionHelper()
{
    qRegisterMetaType<InstructionData>("InstructionData");
    qRegisterMetaType<QList<InstructionData>>("QList<InstructionData>");
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(300);
    connect(&m_searchTimer, &QTimer::timeout, this, &KYexInstructionHelper::onSearchTimeout);
}

void KYexInstructionHelper::searchInstruction(QObject *receiver, const QString &keyword, const QString &slotName)
{
    if (!receiver || keyword.isEmpty() || slotName.isEmpty())
        return;
    m_searchReceiver = receiver;
    m_searchKeyword = keyword;
    m_searchSlot = slotName;
    m_searchTimer.start();
}

void KYexInstructionHelper::onSearchTimeout()
{
    if (!m_searchReceiver || m_searchKeyword == m_lastKeyword)
        return;
    m_lastKeyword = m_searchKeyword;
    QList<InstructionData> results;
    for (const InstructionData &d : m_preset + m_collected) {
        if (d.name.contains(m_searchKeyword, Qt::CaseInsensitive))
            results << d;
    }
    QMetaObject::invokeMethod(m_searchReceiver, m_searchSlot.toLatin1().constData(), Qt::QueuedConnection,
                              Q_ARG(QString, m_searchKeyword), Q_ARG(QList<InstructionData>, results));
}

void KYexInstructionHelper::cancelSearchInstruction(QObject *receiver)
{
    if (!receiver || receiver != m_searchReceiver)
        return;
    m_searchTimer.stop();
    m_searchReceiver = nullptr;
    m_searchKeyword.clear();
    m_searchSlot.clear();
}

void KYexInstructionHelper::doRequestUpdateCollectInstruction()
{
    QMetaObject::invokeMethod(
        this, [this] { emit sigUpdateCollectInstruction(m_collected); }, Qt::QueuedConnection);
}

QJsonArray KYexInstructionHelper::parseInstructionContent(const QString &itemContent) const
{
    const QJsonDocument doc = QJsonDocument::fromJson(itemContent.toUtf8());
    if (doc.isArray())
        return doc.array();
    QJsonArray out;
    if (!itemContent.isEmpty())
        out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), itemContent}});
    return out;
}

QList<InstructionData> KYexInstructionHelper::presetInstructions()
{
    return m_preset;
}

InstructionData KYexInstructionHelper::parseInstructionItem(const QJsonObject &item) const
{
    InstructionData d;
    d.id = item.value(QStringLiteral("instruction_id")).toString();
    const QJsonObject base = item.value(QStringLiteral("base_info")).toObject();
    d.name = base.value(QStringLiteral("name")).toString();
    const QJsonObject composition = base.value(QStringLiteral("composition_info")).toObject();
    d.compositionData = composition.value(QStringLiteral("data")).toArray().toVariantList();
    d.containSelectionContent = item.value(QStringLiteral("ContainSelectionContent")).toBool();
    d.itemContent = item.value(QStringLiteral("ext")).toObject().value(QStringLiteral("item_content")).toString();
    d.buttonType = item.value(QStringLiteral("ButtonType")).toInt(0);
    return d;
}

void KYexInstructionHelper::setPresetInstructions(const QList<InstructionData> &list)
{
    m_preset = list;
    emit sigInstructionRequestSuccess();
}

void KYexInstructionHelper::setCollectedInstructions(const QList<InstructionData> &list)
{
    m_collected = list;
}
