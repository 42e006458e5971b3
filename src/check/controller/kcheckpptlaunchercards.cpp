// The numbered cards of the launcher: result messages of the check types,
// cards filed from the check card's own data, shape positions for previews
// and the updates while the user edits.
#include "check/controller/kcheckpptlauncher.h"

#include "check/rules/kcheckgeometry.h"
#include "check/rules/kcheckpptelementbase.h"
#include "transport/shared/kyexjsonutils.h"

#include <QJsonArray>

namespace kyexnavimocheckppt {

namespace {

void appendIndex(QJsonArray &list, int index, int &lowest)
{
    list.append(index);
    if (index > 0 && (lowest == 0 || index < lowest))
        lowest = index;
}

} // namespace

int KCheckPptLauncher::firstSlideIndexOfResults(const CheckResultList &results) const
{
    int lowest = 0;
    for (const CheckResultPtr &r : results) {
        int index = 0;
        if (!r || r->targetDeleted || !slideIndexOfSlideId(m_presentation.get(), r->slideId(), index))
            continue;
        if (index > 0 && (lowest == 0 || index < lowest))
            lowest = index;
    }
    return lowest;
}

QJsonObject KCheckPptLauncher::titleCardCommand(int number, CheckCard &card, int &baseIndex) const
{
    QJsonArray all;
    int lowest = 0;
    baseIndex = 0;
    for (const CheckResultPtr &r : card.results) {
        if (!r || r->targetDeleted)
            continue;
        int index = 0;
        slideIndexOfSlideId(m_presentation.get(), r->slideId(), index);
        const auto *title = dynamic_cast<const CheckTitlePosResult *>(r.get());
        if (title && title->isBase)
            baseIndex = index;
        else
            appendIndex(all, index, lowest);
    }
    card.slideIndex = lowest;
    return QJsonObject{{"cmdId", number}, {"allIndex", all}, {"index", lowest}};
}

void KCheckPptLauncher::buildCardCommands(bool success, int type)
{
    --m_pendingTypes;
    QJsonObject message{{"hint", QString()}, {"proposalType", cardCommandTypeName(type)}, {"cmdType", type}};
    const CheckResultList results = m_resultTable.value(type);
    if (success && !results.isEmpty()) {
        QJsonArray cmds;
        if (type == CheckTitlePosition) {
            const int number = ++m_lastCmdId;
            CheckCard card;
            card.type = type;
            card.results = results;
            card.fixable = true;
            int base = 0;
            QJsonObject cmd = titleCardCommand(number, card, base);
            cmd.insert(QStringLiteral("cmdType"), type);
            cmd.insert(QStringLiteral("baseIndex"), base);
            m_cardTable.insert(number, card);
            cmds.append(cmd);
        } else {
            for (const CheckResultPtr &r : results) {
                const int number = ++m_lastCmdId;
                CheckCard card;
                card.type = type;
                card.results = CheckResultList{r};
                card.fixable = type != CheckTextOverlap;
                card.slideIndex = firstSlideIndexOfResults(card.results);
                m_cardTable.insert(number, card);
                cmds.append(QJsonObject{{"cmdId", number}, {"index", card.slideIndex}});
            }
        }
        message.insert(QStringLiteral("cmds"), cmds);
    }
    emit sigCheckPptResult(message);
    finishIfDone();
}

int KCheckPptLauncher::addResultFromCardData(int type, const QJsonObject &data)
{
    CheckResultPtr result;
    bool fixable = true;
    if (type == CheckTextContent) {
        const int slideId = data.value(QStringLiteral("slideId")).toInt(0);
        const int shapeId = data.value(QStringLiteral("shapeId")).toInt(0);
        KComPtr<IKShape> shape;
        if (!findShapeInPresentation(m_presentation.get(), slideId, shapeId, shape))
            return -1;
        auto content = std::make_shared<CheckPptTextContentResult>();
        content->checkType = CheckTextContent;
        content->targets.append(shapeRefOf(slideId, shapeId, shape.get()));
        const QJsonObject c = data.value(QStringLiteral("content")).toObject();
        // A proposal must name the text it replaces: an empty one would match
        // everywhere and change nothing the user could see.
        if (c.value(QStringLiteral("srcText")).toString().isEmpty())
            return -1;
        content->text = c.value(QStringLiteral("text")).toString();
        content->srcText = c.value(QStringLiteral("srcText")).toString();
        content->gcp = c.value(QStringLiteral("gcp")).toInt(0);
        content->ccp = c.value(QStringLiteral("ccp")).toInt(0);
        fixable = c.value(QStringLiteral("contentType")).toInt(0) != 1;
        result = content;
    } else if (type == CheckFont) {
        auto font = std::make_shared<CheckFontCountResult>();
        font->checkType = CheckFont;
        const QJsonObject f = data.value(QStringLiteral("font")).toObject();
        font->id = jsonTruncatedInt64(f.value(QStringLiteral("id")));
        font->rid = jsonTruncatedInt64(f.value(QStringLiteral("rid")));
        font->name = f.value(QStringLiteral("name")).toString();
        result = font;
    } else {
        // Type 4 has no record: nothing is filed for it.
        return -1;
    }
    const int number = ++m_lastCmdId;
    m_resultTable[type].append(result);
    CheckCard card;
    card.type = type;
    card.results = CheckResultList{result};
    card.fixable = fixable;
    card.slideIndex = firstSlideIndexOfResults(card.results);
    m_cardTable.insert(number, card);
    return number;
}

bool KCheckPptLauncher::findCard(int cardNumber, CheckCard **card, bool forFix)
{
    auto it = m_cardTable.find(cardNumber);
    if (it == m_cardTable.end() || it->type == -1)
        return false;
    if (forFix ? it->status != 0 : it->status == 3)
        return false;
    if (card)
        *card = &it.value();
    return true;
}

bool KCheckPptLauncher::cardShapesJson(int cardNumber, float scale, QJsonObject &out)
{
    auto it = m_cardTable.find(cardNumber);
    if (it == m_cardTable.end() || it->status != 0)
        return false;
    QJsonArray shapes;
    for (const CheckResultPtr &r : it->results) {
        if (!r || r->targetDeleted)
            continue;
        QJsonObject item;
        int index = 0;
        if (shapePositionJson(item, *r, m_presentation.get(), scale)
            && slideIndexOfSlideId(m_presentation.get(), r->slideId(), index)) {
            item.insert(QStringLiteral("index"), index);
            shapes.append(item);
        }
    }
    out.insert(QStringLiteral("shapes"), shapes);
    return true;
}

bool KCheckPptLauncher::isTargetShapePresent(int slideId, int shapeId, quintptr shapeKey) const
{
    KComPtr<IKShape> shape;
    return findShapeInPresentation(m_presentation.get(), slideId, shapeId, shape)
           && drawingShapeOf(shape.get()) == shapeKey;
}

void KCheckPptLauncher::updateCardStatus()
{
    if (m_cardTable.isEmpty())
        return;
    QJsonArray cmds;
    for (auto it = m_cardTable.begin(); it != m_cardTable.end(); ++it) {
        CheckCard &card = it.value();
        if (card.status == 3)
            continue;
        switch (card.type) {
        case CheckTitlePosition: {
            bool anyPresent = false;
            for (const CheckResultPtr &r : card.results) {
                if (r->targetDeleted)
                    continue;
                if (isTargetShapePresent(r->slideId(), r->shapeId(), r->shapeKey()))
                    anyPresent = true;
                else
                    r->targetDeleted = true;
            }
            if (!anyPresent)
                card.status = 3;
            break;
        }
        case CheckTitleFontSize:
        case CheckLineSpacing:
        case CheckTextContent:
            for (const CheckResultPtr &r : card.results) {
                if (!isTargetShapePresent(r->slideId(), r->shapeId(), r->shapeKey())) {
                    r->targetDeleted = true;
                    card.status = 3;
                }
            }
            break;
        case CheckTextOverlap:
            for (const CheckResultPtr &r : card.results) {
                int present = 0;
                for (const CheckShapeRef &t : r->targets)
                    present += isTargetShapePresent(r->slideId(), t.shapeId, t.shapeKey) ? 1 : 0;
                if (present < 2) {
                    r->targetDeleted = true;
                    card.status = 3;
                }
            }
            break;
        default:
            break;
        }
        if (card.status == 3)
            cmds.append(QJsonObject{{"cmdId", it.key()}, {"status", 3}});
    }
    if (!cmds.isEmpty())
        emit sigUpdateCardInfo(QJsonObject{{"cmds", cmds}}, QStringLiteral("UpdateCardStatus"));
}

void KCheckPptLauncher::updateCardsForChanges(const QMap<int, QSet<quintptr>> &changes)
{
    if (m_cardTable.isEmpty())
        return;
    QJsonArray cmds;
    for (auto it = m_cardTable.begin(); it != m_cardTable.end(); ++it) {
        CheckCard &card = it.value();
        if (card.status != 0 || !card.fixable || !changes.contains(card.type))
            continue;
        const QSet<quintptr> keys = changes.value(card.type);
        if (card.type == CheckTitlePosition) {
            const bool hit = std::any_of(card.results.cbegin(), card.results.cend(), [&](const CheckResultPtr &r) {
                return !r->targetDeleted && keys.contains(r->shapeKey());
            });
            if (hit) {
                if (auto rule = createCheckElement(card.type, m_presentation.get(), m_recognizer))
                    rule->revalidateResult(card);
            }
        } else if (card.type == CheckTitleFontSize || card.type == CheckLineSpacing
                   || card.type == CheckTextContent) {
            for (const CheckResultPtr &r : card.results) {
                if (!keys.contains(r->shapeKey()))
                    continue;
                if (auto rule = createCheckElement(card.type, m_presentation.get(), m_recognizer))
                    rule->revalidateResult(card);
            }
        } else {
            continue;
        }
        if (card.status != 0)
            cmds.append(QJsonObject{{"cmdId", it.key()}, {"status", card.status}});
    }
    if (!cmds.isEmpty())
        emit sigUpdateCardInfo(QJsonObject{{"cmds", cmds}}, QStringLiteral("UpdateCardStatus"));
}

void KCheckPptLauncher::updateSlideIndex()
{
    if (m_cardTable.isEmpty())
        return;
    QJsonArray cmds;
    QList<int> removed;
    for (auto it = m_cardTable.begin(); it != m_cardTable.end(); ++it) {
        CheckCard &card = it.value();
        if (card.status == 3)
            continue;
        if (card.type == CheckTitlePosition) {
            int base = 0;
            QJsonObject cmd = titleCardCommand(it.key(), card, base);
            if (base != 0)
                cmd.insert(QStringLiteral("baseIndex"), base);
            cmds.append(cmd);
            if (cmd.value(QStringLiteral("allIndex")).toArray().isEmpty())
                removed.append(it.key());
            continue;
        }
        const int index = firstSlideIndexOfResults(card.results);
        if (index == card.slideIndex)
            continue;
        card.slideIndex = index;
        cmds.append(QJsonObject{{"cmdId", it.key()}, {"index", index}});
        if (index == 0)
            removed.append(it.key());
    }
    for (int number : removed)
        m_cardTable.remove(number);
    if (!cmds.isEmpty())
        emit sigUpdateCardInfo(QJsonObject{{"cmds", cmds}}, QStringLiteral("UpdateSlideIndex"));
}

} // namespace kyexnavimocheckppt
